#pragma once
// The free home (Room5) played by script: what its tests share.
#include "cli_fixture.h"

#include <fstream>
#include <string>

namespace pt::test {

// Slow swipes along the wall and the sky, each held still before letting go, bring the view from
// where the room opens (x 0) to the garden (the camera at x 31).
inline constexpr const char* kRoom5ToTheGarden =
    "wait 10\n"
    "down 4.5 3\nmove -7.5 3\nwait 20\nup\nwait 20\n"
    "down 16.5 3\nmove 4.5 3\nwait 20\nup\nwait 20\n"
    "down 31 3\nmove 24 3\nwait 20\nup\nwait 20\n";
// With the view on the garden: the garden tap turned on and the first can lifted into its stream
// until it is full, still held...
inline constexpr const char* kRoom5FillTheCan =
    "tap 23.2 -0.6\nwait 10\n"
    "down 23.7 -2.7\nmove 23.7 -2.4\nmove 23.7 -2.1\nmove 23.7 -1.8\nmove 23.7 -1.5\nmove 23.7 -1.4\nwait 40\n";
// ...then held over the tree until its spray has played through, and let go.
inline constexpr const char* kRoom5CanOverTheTree =
    "move 24.1 -1.3\nmove 24.5 -1.2\nmove 24.9 -1.1\nmove 25.3 -1.0\nwait 150\nup\nwait 60\n";

class Room5Run : public GameRun {
 protected:
  // The state `component` of the object named `name` in the dump (a copy: what is missing reads
  // as an empty object, and a missing object fails the test).
  static json State(const json& d, const std::string& name, const std::string& component) {
    const json* o = Named(d, name);
    EXPECT_NE(o, nullptr) << name;
    if (!o || !o->contains("state") || !(*o)["state"].contains(component)) return json::object();
    return (*o)["state"][component];
  }
  // The home's goals of the day a first run dealt, put in an order that starts with `quest`: the
  // next run, the same day, keeps them. False when no goals were dealt for the home.
  bool MakeFirstGoal(int quest) const {
    const std::string path = File("data/Quest.save");
    std::ifstream in(path);
    json save = json::parse(in, nullptr, false);
    if (!save.is_object() || !save.contains("QuestGoals") || !save["QuestGoals"].contains("4")) return false;
    json goals = json::array({{{"questId", quest}, {"isCompleted", false}}});
    for (const json& g : save["QuestGoals"]["4"])
      if (g["questId"] != quest) goals.push_back({{"questId", g["questId"]}, {"isCompleted", false}});
    save["QuestGoals"]["4"] = goals;
    std::ofstream(path) << save.dump(1, '\t');
    return true;
  }
  static float CameraX(const json& d) {
    const json* camera = Named(d, "Main Camera");
    return camera ? (*camera)["position"][0].get<float>() : -1000.0f;
  }
};

}  // namespace pt::test
