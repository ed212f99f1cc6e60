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

// The behaviours that keep records, each of a kind of its own: under their object's name, or (a
// picture or animation step on a part of a thing) under the name of the thing it belongs to, which
// the dump gives as "objName".
const std::set<std::string> kSaving = {"DragStuff", "SwitchableSprite", "PlayableAnim", "CharacterObj"};

// The records an object keeps, as "<behaviour> <key>".
std::set<std::string> RecordsOf(const nlohmann::json& o) {
  std::set<std::string> out;
  for (const nlohmann::json& c : o["components"]) {
    const std::string type = c.get<std::string>();
    if (!kSaving.count(type)) continue;
    std::string key = o["name"];
    if (o.contains("state") && o["state"].contains(type) && o["state"][type].contains("objName"))
      key = o["state"][type]["objName"];
    out.insert(type + " " + key);
  }
  return out;
}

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
        // Another scene's townspeople wait out of view in this one: they are that scene's.
        if (o["position"][0].get<float>() < -50.0f) continue;
        for (const std::string& record : RecordsOf(o)) {
          EXPECT_TRUE(here.insert(record).second) << record << " is twice in " << scene;
          const auto [it, added] = owner.emplace(record, scene);
          EXPECT_TRUE(added || it->second == scene) << record << " of " << scene << " is also in " << it->second;
        }
      }
  }
}

}  // namespace
