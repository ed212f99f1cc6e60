// Room records are keyed by name, and things travel between scenes (in the bag, on the bar, worn):
// two saveable things of one name anywhere in the town shadow each other's records. Every scene is
// started in the real program and every thing that keeps a record is listed by name.
#include "cli_fixture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// The behaviours that keep records under their object's name.
const std::set<std::string> kSaving = {"DragStuff", "SwitchableSprite", "PlayableAnim", "CharacterObj"};

class TownNames : public pt::test::GameRun {};

TEST_F(TownNames, NoTwoSaveableThingsInTheTownShareAName) {
  std::map<std::string, std::string> owner;  // name -> the scene it was first seen in
  for (const char* scene : {"Room1", "Room2", "Room3", "Room4", "Room5", "Room6", "Room7", "Room8", "Sandbox",
                            "BagLab", "PopupLab", "HomeLab", "ClinicLab"}) {
    const json d = Play("", scene);
    ASSERT_FALSE(d.is_discarded()) << scene;
    std::set<std::string> here;
    for (const json& s : d["scenes"])
      for (const json& o : s["objects"]) {
        bool saves = false;
        for (const json& c : o["components"]) saves = saves || kSaving.count(c.get<std::string>());
        // Another scene's townspeople wait out of view in this one: they are that scene's.
        if (!saves || o["position"][0].get<float>() < -50.0f) continue;
        const std::string name = o["name"];
        EXPECT_TRUE(here.insert(name).second) << name << " is twice in " << scene;
        const auto [it, added] = owner.emplace(name, scene);
        EXPECT_TRUE(added || it->second == scene) << name << " of " << scene << " is also in " << it->second;
      }
  }
}

}  // namespace
