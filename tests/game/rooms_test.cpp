// The seven rooms past the eatery, Room2 .. Room8, as the program loads and plays them: each loads
// without an error or a warning, has somebody living in it, and every movable thing in it is kept
// under a name no other room uses and can be made again from its template, and every quest the
// room is dealt can be done in it. A few foods and drinks are then played to a townsperson's mouth,
// the way a child feeds them, and a quest is done by a tap and paid.
#include "cli_fixture.h"
#include "game/scene_data.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

using namespace pt::test::scene_data;

// One movable thing of a scene file: its name and the template path it says it is made from.
struct Movable {
  std::string name;
  std::string pathPrefab;
};

// Walks a scene node, templates resolved, and collects everything that carries a DragStuff.
void CollectMovables(const json& node, std::vector<Movable>& out) {
  const Resolved r = Resolve(node);
  if (ComponentOf(r.components, "DragStuff")) {
    std::string path;
    for (const json& c : r.components)
      if (c.contains("m_pathPrefab")) path = c["m_pathPrefab"].get<std::string>();
    out.push_back({r.name, path});
  }
  for (const json& child : r.children) CollectMovables(child, out);
}

std::vector<Movable> MovablesOf(const std::string& room) {
  const json scene = ReadJson(kAssets / "scenes" / (room + ".json"));
  std::vector<Movable> out;
  if (!scene.is_object()) return out;
  for (const json& node : scene["objects"]) CollectMovables(node, out);
  return out;
}

// Every picture a piece of scene data names (drawn, switched to, emitted), through the templates
// it places.
void CollectSprites(const json& v, std::set<std::string>& out, int depth = 0) {
  if (v.is_array()) {
    for (const json& e : v) CollectSprites(e, out, depth);
  } else if (v.is_object()) {
    for (const auto& [key, value] : v.items()) {
      if ((key == "sprite" || key == "spritesToSwitch") && value.is_string()) out.insert(value.get<std::string>());
      CollectSprites(value, out, depth);
    }
    if (v.contains("template") && v["template"].is_string() && depth < 4)
      CollectSprites(ReadJson(kAssets / (v["template"].get<std::string>() + ".json")), out, depth + 1);
  }
}

// The error and warning lines a run left on stderr.
std::vector<std::string> BadLines(const std::string& stderrText) {
  std::vector<std::string> bad;
  std::istringstream in(stderrText);
  for (std::string line; std::getline(in, line);)
    if (line.find("[error]") != std::string::npos || line.find("[warning]") != std::string::npos ||
        line.find("[critical]") != std::string::npos)
      bad.push_back(line);
  return bad;
}

// What can report a quest in a room, quest by quest: the things a child does it with.
using Reporters = std::map<int, std::vector<std::string>>;

// Object classes that report their own quest when the child does the thing: foods when eaten,
// bottles when drunk, the hair machine when its cut is done (raw food only once cooked), the coffee
// ingredients when used on a glass or a maker, the blender when it blends; at home, a blanket when
// spread over a sleeper, the baby's bottle when given, dirt when wiped away, the washing machine
// when its wash is done, the hammock when someone lies down in it, radios and the disco switch when
// switched on, landlines when put down, the camera when it prints, books when opened and the fishing
// rod when a fish bites; in the yard, the see-saw while someone rides it and a paper plane when it
// is flung; by the river, the camp fire when lit, the fish trap when tapped and a boat when someone
// gets aboard; in the garden, a watering can when its spray has watered a tree and an animal when it
// eats; at the clinic, a drip bag when its drip ends and the x-ray screen when its scan ends; at the
// bike shop, a spare wheel when it is fitted.
const std::set<std::string> kReportsByItself = {
    "FoodObj",         "FastFoodObj",       "FruitObj",   "VegetableObj",           "FoodPackObj",
    "RawFoodObj",      "BottledWaterObj",   "HairCuttingMachine", "IngredientCoffeObj", "BlenderObj",
    "BlanketObj",      "BabyMilkObj",       "DirtObj",    "WashingMachineObj",      "HammockObj",
    "RadioObj",        "DiscoBallControllerObj", "PhoneObj", "CameraObj",           "BookObj",
    "BowlObj",         "FishingRodObj",     "SeeSawObj",  "PaperPlaneObj",          "CampFireObj",
    "FishCageObj",     "BoatMiniObj",       "WaterCanObj", "AnimalObj",             "IVBagObj",
    "XrayMachineScreenObj", "BikeWheelObj"};
// What some things report from their own code, whatever their data says: the ladle finishing a
// bun bo bowl, a bike's frame once its new paint is dry and its tank lid closing after the petrol.
const std::map<std::string, std::vector<int>> kReportsInCode = {
    {"LadleObj", {3}}, {"BikeFramePart", {122}}, {"BikeSaddlePart", {125}}};

struct QuestCarriers {
  Reporters reporters;
  std::map<std::string, int> objectQuest;  // object id -> its quest, when nothing of its own reports it
  std::set<std::string> tappedFor;         // objects a touchable TapQuestAction reports for
};

void CollectQuestCarriers(const json& node, QuestCarriers& out) {
  const Resolved r = Resolve(node);
  // A trigger only hears taps that land on a collider of its own object.
  const bool touchable = ComponentOf(r.components, "BoxCollider2D") || ComponentOf(r.components, "CircleCollider2D");
  for (const json& c : r.components) {
    const std::string type = c.value("type", "");
    const int quest = c.value("m_questIdentity", -1);
    if (const auto fixed = kReportsInCode.find(type); fixed != kReportsInCode.end())
      for (int q : fixed->second) out.reporters[q].push_back(r.name + " (" + type + ")");
    // A tray hands out food made from its template: what that food reports, the tray's room can.
    if (type == "FoodTrayObj" && !c.value("_foodPrefabName", "").empty())
      CollectQuestCarriers({{"name", r.name + "/" + c.value("_foodPrefabName", "")},
                            {"template", "Prefabs/Foods/FoodsInTray/" + c.value("_foodPrefabName", "")}},
                           out);
    // So does a cane press with the glass it hands out.
    if (type == "CaneMachineObj" && !c.value("_prefabCaneJuice", "").empty())
      CollectQuestCarriers({{"name", r.name + "/" + c.value("_prefabCaneJuice", "")},
                            {"template", "Prefabs/Foods/FastFoods/" + c.value("_prefabCaneJuice", "")}},
                           out);
    if (type == "QuestOnTap" || type == "QuestOnTouch") {
      if (quest != -1 && touchable) out.reporters[quest].push_back(r.name + " (" + type + ")");
    } else if (type == "TapQuestAction") {
      if (touchable) out.tappedFor.insert(c.value("_keloGameObject", ""));
    } else if (quest != -1) {
      if (kReportsByItself.count(type)) {
        out.reporters[quest].push_back(r.name + " (" + type + ")");
      } else if (type == "MaskObj" && r.name.find("mask_4") != std::string::npos) {
        // A townsperson reports a worn mask only by this name.
        out.reporters[quest].push_back(r.name + " (worn)");
      } else {
        out.objectQuest[r.id] = quest;
      }
    }
  }
  for (const json& child : r.children) CollectQuestCarriers(child, out);
}

// Every quest that something in `room` can report, with what reports it.
Reporters QuestReportersOf(const std::string& room) {
  const json scene = ReadJson(kAssets / "scenes" / (room + ".json"));
  QuestCarriers carriers;
  if (scene.is_object())
    for (const json& node : scene["objects"]) CollectQuestCarriers(node, carriers);
  for (const auto& [id, quest] : carriers.objectQuest)
    if (carriers.tappedFor.count(id)) carriers.reporters[quest].push_back(id + " (TapQuestAction)");
  return carriers.reporters;
}

class RoomScene : public pt::test::GameRun, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string ErrText() const {
    std::stringstream s;
    s << std::ifstream(File("err.txt")).rdbuf();
    return s.str();
  }
};

TEST_P(RoomScene, LoadsCleanWithItsOwnTownspeople) {
  const std::string room = GetParam();
  const json dump = Play("", room);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(BadLines(ErrText()), std::vector<std::string>{}) << room;

  int living = 0;
  for (const json& scene : dump["scenes"])
    for (const json& o : scene["objects"])
      if (o.contains("state") && o["state"].contains("CharacterObj") && o["state"]["CharacterObj"]["place"] == room)
        ++living;
  EXPECT_GE(living, 1) << "nobody lives in " << room;
}

// A name the table lacks is drawn as the magenta placeholder; a headless run never looks it up.
TEST_P(RoomScene, EveryPictureItNamesIsInTheSpriteTable) {
  const std::string room = GetParam();
  const json table = ReadJson(kAssets / "sprites" / "sprites.json");
  ASSERT_TRUE(table.is_object());
  std::set<std::string> names;
  CollectSprites(ReadJson(kAssets / "scenes" / (room + ".json")), names);
  ASSERT_FALSE(names.empty());
  // An empty name is a picture left blank on purpose (an icon filled in at run time).
  for (const std::string& name : names)
    EXPECT_TRUE(name.empty() || table.contains(name)) << room << " draws a missing " << name;
}

TEST_P(RoomScene, MovableThingsHaveTownWideNamesAndTemplates) {
  const std::string room = GetParam();
  const std::vector<Movable> own = MovablesOf(room);
  ASSERT_FALSE(own.empty()) << room << " has nothing to carry";

  // Every name once in the whole town: this room's own, and every other room's.
  std::map<std::string, std::string> seen;  // name -> room
  for (int n = 1; n <= 8; ++n) {
    const std::string other = "Room" + std::to_string(n);
    if (other == room) continue;
    for (const Movable& m : MovablesOf(other)) seen.emplace(m.name, other);
  }
  std::set<std::string> here;
  for (const Movable& m : own) {
    EXPECT_TRUE(here.insert(m.name).second) << m.name << " is twice in " << room;
    const auto it = seen.find(m.name);
    EXPECT_TRUE(it == seen.end()) << m.name << " of " << room << " is also in " << (it == seen.end() ? "" : it->second);
  }
}

// What the bag or a room's lists make again comes from its template: a movable thing without one
// put in the bag could never come out.
class SceneMovables : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneMovables, EveryMovableThingHasATemplateThatExists) {
  const std::vector<Movable> movables = MovablesOf(GetParam());
  ASSERT_FALSE(movables.empty()) << GetParam() << " has nothing to carry";
  for (const Movable& m : movables) {
    EXPECT_FALSE(m.pathPrefab.empty()) << m.name << " has no template path";
    if (!m.pathPrefab.empty()) {
      EXPECT_TRUE(fs::exists(kAssets / (m.pathPrefab + ".json"))) << m.name << ": no template " << m.pathPrefab;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Town, SceneMovables,
                         ::testing::Values("Room1", "Room2", "Room3", "Room4", "Room5", "Room6", "Room7", "Room8",
                                           "Sandbox", "BagLab", "HomeLab", "ClinicLab"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A room's goals are done strictly in order, so a goal nothing in the room can report keeps the
// room on it all day.
TEST_P(RoomScene, EveryQuestItIsDealtCanBeDoneInIt) {
  const std::string room = GetParam();
  const int roomId = room.back() - '1';
  const std::map<int, json> catalogue = Catalogue();
  ASSERT_FALSE(catalogue.empty());
  const Reporters reporters = QuestReportersOf(room);
  int dealt = 0;
  for (const auto& [id, quest] : catalogue) {
    if (quest.value("roomId", -1) != roomId) continue;
    ++dealt;
    EXPECT_TRUE(reporters.count(id)) << room << ": nothing reports " << quest.value("icon", "") << " (" << id << ")";
  }
  EXPECT_GT(dealt, 0) << "the catalogue gives " << room << " no quest";
  // A quest of another room reported here would be refused: no such thing should carry one.
  for (const auto& [id, what] : reporters) {
    const auto it = catalogue.find(id);
    EXPECT_TRUE(it != catalogue.end() && it->second.value("roomId", -1) == roomId)
        << what.front() << " in " << room << " reports quest " << id << " of another room";
  }
}

INSTANTIATE_TEST_SUITE_P(Town, RoomScene,
                         ::testing::Values("Room1", "Room2", "Room3", "Room4", "Room5", "Room6", "Room7", "Room8"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Something to eat or drink taken from where it stands to a townsperson's mouth.
struct Feeding {
  const char* room;
  const char* thing;       // its scene name
  const char* component;   // its object class, as in the dump
  float grab[2];           // where the finger takes it (world units)
  bool tapFirst;           // cut or unwrapped by a tap before
  float mouth[2];          // where the finger holds it so it touches the mouth
  const char* eater;       // whose mouth
};

class RoomFeeding : public pt::test::GameRun, public ::testing::WithParamInterface<Feeding> {};

TEST_P(RoomFeeding, TheRoomsFoodGoesToItsTownsperson) {
  const Feeding& f = GetParam();
  std::ostringstream s;
  s << "wait 10\n";
  if (f.tapFirst) s << "tap " << f.grab[0] << ' ' << f.grab[1] << "\nwait 10\n";
  s << "down " << f.grab[0] << ' ' << f.grab[1] << "\nwait 3\n";
  for (int i = 1; i <= 6; ++i) {
    const float t = float(i) / 6.0f;
    s << "move " << f.grab[0] + (f.mouth[0] - f.grab[0]) * t << ' ' << f.grab[1] + (f.mouth[1] - f.grab[1]) * t << '\n';
  }
  // A drink is drunk while it is held at the mouth (a second); food is eaten when let go there.
  s << "wait 20\ndump " << File("held.json") << "\nwait 60\nup\nwait 10\n";
  const json end = Play(s.str(), f.room);
  ASSERT_FALSE(end.is_discarded());

  const json held = ReadDump("held.json");
  ASSERT_FALSE(held.is_discarded());
  const json* before = Named(held, f.thing);
  ASSERT_NE(before, nullptr) << f.thing;
  const json& was = (*before)["state"][f.component];
  if (std::string(f.component) == "BottledWaterObj") {
    EXPECT_EQ(was["contact"], f.eater);
    EXPECT_EQ(was["action"], 2) << "drinking";
    const json* after = Named(end, f.thing);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*after)["state"][f.component]["state"], 0) << "drunk up";
  } else {
    EXPECT_EQ(was["character"], f.eater);
    if (f.tapFirst) {
      EXPECT_EQ(was["state"], 1) << "cut or unwrapped by the tap";
    }
    const json* after = Named(end, f.thing);
    ASSERT_NE(after, nullptr) << "the room's own food comes back";
    EXPECT_EQ((*after)["state"][f.component]["resetting"], true) << "eaten, away until it comes back";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Town, RoomFeeding,
    ::testing::Values(Feeding{"Room4", "R4_Watermelon_1", "FruitObj", {-6.6f, -1.15f}, true, {0.0f, -1.95f}, "R4_Seller"},
                      Feeding{"Room2", "R2_StickyRice_1", "FoodPackObj", {8.5f, -1.1f}, true, {2.0f, -2.2f}, "R2_Tailor"},
                      Feeding{"Room6", "R6_VitaminC_1", "FoodObj", {-0.3f, -1.5f}, false, {1.0f, -2.2f}, "R6_Mum"},
                      Feeding{"Room8", "R8_Coca_1", "BottledWaterObj", {3.2f, -1.9f}, false, {3.9f, -3.5f},
                              "R8_Girl"}),
    [](const ::testing::TestParamInfo<Feeding>& info) { return std::string(info.param.thing); });

// A quest done by a tap in the free room, entered from the map with that quest dealt first: the
// room's quest giver pays its hearts and hands out the next goal.
struct QuestTap {
  const char* thing;
  int quest;
  float at[2];  // where the finger taps it (world units)
};

class RoomQuestPlay : public pt::test::GameRun, public ::testing::WithParamInterface<QuestTap> {};

TEST_P(RoomQuestPlay, TappingTheFirstQuestsThingPaysItsHearts) {
  const QuestTap& q = GetParam();
  const std::map<int, json> catalogue = Catalogue();
  ASSERT_TRUE(catalogue.count(q.quest));
  const int reward = catalogue.at(q.quest)["heartReward"].get<int>();

  // A first run deals the day; its goals for the free room are then put in an order that starts
  // with this quest, and the next run (the same day) keeps them.
  const json first = Play("", "Map");
  ASSERT_FALSE(first.is_discarded());
  const json* store = Named(first, "DataManager");
  ASSERT_NE(store, nullptr);
  const int heartsBefore = (*store)["state"]["DataManager"]["hearts"].get<int>();
  json save = ReadJson(File("data/Quest.save"));
  ASSERT_TRUE(save.is_object() && save["QuestGoals"].contains("4")) << "no goals dealt for Room5";
  json goals = json::array({{{"questId", q.quest}, {"isCompleted", false}}});
  for (const auto& [id, info] : catalogue)
    if (info.value("roomId", -1) == 4 && id != q.quest) goals.push_back({{"questId", id}, {"isCompleted", false}});
  save["QuestGoals"]["4"] = goals;
  std::ofstream(File("data/Quest.save")) << save.dump(1, '\t');

  std::ostringstream s;
  s << "wait 5\ntap -6.3 -1.95\nwait 20\ndump " << File("entered.json") << "\ntap " << q.at[0] << ' ' << q.at[1]
    << "\nwait 900\n";
  const json end = Play(s.str(), "Map");
  ASSERT_FALSE(end.is_discarded());
  const json entered = ReadDump("entered.json");
  ASSERT_FALSE(entered.is_discarded());
  EXPECT_EQ(entered["activeScene"], "Room5");
  const json* giverBefore = Named(entered, "QuestGiver");
  ASSERT_NE(giverBefore, nullptr);
  ASSERT_EQ((*giverBefore)["state"]["QuestGiver"]["handedOut"]["id"], q.quest) << "the goal to do first";

  const json* storeAfter = Named(end, "DataManager");
  ASSERT_NE(storeAfter, nullptr);
  EXPECT_EQ((*storeAfter)["state"]["DataManager"]["hearts"], heartsBefore + reward) << q.thing;
  const json* giver = Named(end, "QuestGiver");
  ASSERT_NE(giver, nullptr);
  const json& handedOut = (*giver)["state"]["QuestGiver"]["handedOut"];
  ASSERT_TRUE(handedOut.is_object()) << "no next goal";
  EXPECT_NE(handedOut["id"], q.quest) << "the giver moved on";
  const json* mgr = Named(end, "QuestMgr");
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ((*mgr)["state"]["QuestMgr"]["rooms"]["R5"]["complete"], 1);
}

// The tumbler toy answers a tap with its wobble and a TapQuestAction; the newspaper is only drawn
// and reports through its QuestOnTap.
INSTANTIATE_TEST_SUITE_P(Town, RoomQuestPlay,
                         ::testing::Values(QuestTap{"R5_TumblerToy", 87, {3.6f, -4.1f}},
                                           QuestTap{"R5_Newspaper", 85, {0.0f, -1.85f}}),
                         [](const ::testing::TestParamInfo<QuestTap>& info) { return std::string(info.param.thing); });

}  // namespace
