// The river bank of Room8 played by script on the real program: a fish caught with the fishing rod,
// hung on the skewer and grilled over the camp fire lit by a tap, then given to the girl; the toy
// boat stopped by a tap, the fisher carried aboard and the boat sailing on with him; the float ring
// set on the water, floating on its wave at once. After leaving the room and after a restart the
// fisher still rides the boat, the ring still floats with its wave, the fire is out again and no
// heart was paid twice. Then the bank's goals: lighting the fire pays nothing, a fish grilled over
// it and eaten pays the grilled fish, and the cane press's glass is no other room's goal.
#include "cli_fixture.h"
#include "core/object/game_types.h"
#include "game/scene_data.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using json = nlohmann::json;

class Room8River : public pt::test::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    // With this seed the first rod's first bite is a fish.
    m_extraArgs += " --seed 1";
  }

  static const json& State(const json& dump, const std::string& name, const char* component) {
    static const json none = json::object();
    const json* o = Named(dump, name);
    EXPECT_NE(o, nullptr) << name;
    return o && (*o)["state"].contains(component) ? (*o)["state"][component] : none;
  }
  static std::string PathOf(const json& dump, const std::string& name) {
    const json* o = Named(dump, name);
    return o ? (*o)["path"].get<std::string>() : std::string();
  }
  // The food hanging on the skewer, or nullptr.
  static const json* OnSkewer(const json& dump) {
    for (const json* o : Matching(dump, "Fish_"))
      if ((*o)["path"].get<std::string>().rfind("R8_Spit/R8_Skewer_2/", 0) == 0) return o;
    return nullptr;
  }
  // The dump the script wrote at one of its steps; an empty object (and a failure) when it is missing.
  json Step(const std::string& name) const {
    const json d = ReadDump(name + ".json");
    EXPECT_FALSE(d.is_discarded()) << "no dump of " << name;
    return d.is_discarded() ? json::object() : d;
  }
  // The fisher rides the toy boat, which sails again when the room opens.
  static void ExpectFisherAboard(const json& d, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(PathOf(d, "R8_Fisher"), "R8_ToyBoat/BoatMini_Seat/R8_Fisher");
    EXPECT_EQ(State(d, "R8_Fisher", "CharacterObj")["seat"], "BoatMini_Seat");
    EXPECT_EQ(State(d, "R8_ToyBoat", "BoatMiniObj")["passenger"], "R8_Fisher");
    EXPECT_EQ(State(d, "R8_ToyBoat", "BoatMiniObj")["sailing"], true);
    // The boat sets out again from its start: he is back at the middle of its seat, not where the
    // boat had carried him.
    EXPECT_NEAR((*Named(d, "R8_Fisher"))["position"][0].get<float>(), (*Named(d, "R8_ToyBoat"))["position"][0].get<float>(),
                0.05f);
  }
  static int Hearts(const json& dump) {
    const json* store = Named(dump, "DataManager");
    return store ? (*store)["state"]["DataManager"]["hearts"].get<int>() : -1;
  }
  // The float ring rests on the water, in its floating look.
  static void ExpectRingAfloat(const json& d, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(PathOf(d, "R8_FloatRing"), "R8_Water/R8_FloatRing");
    EXPECT_EQ(State(d, "R8_FloatRing", "FloaterObj")["onWater"], true);
    EXPECT_EQ(State(d, "R8_FloatRing", "SwitchableSprite")["curId"], 1);
  }
  // ... and the river has put its wave under it.
  static void ExpectRingAfloatOnAWave(const json& d, const char* when) {
    ExpectRingAfloat(d, when);
    SCOPED_TRACE(when);
    const json* wave = Object(d, "R8_Water/R8_FloatRing/River_Wave");
    ASSERT_NE(wave, nullptr) << "the ring has its wave";
    EXPECT_EQ((*wave)["state"]["RiverWaveObj"]["owner"], "R8_FloatRing");
  }
};

TEST_F(Room8River, AFishIsCaughtGrilledAndEatenTheToyBoatSailsAndTheRingFloatsAfterARestart) {
  const std::string script =
      "wait 30\n"
      // A short slow swipe: the view 4.5 to the right, the rods and the camp fire both in sight.
      "down 6 2.5\nmove 1.5 2.5\nwait 20\nup\nwait 20\n"
      "waitsec 10\n"
      "dump " + File("bite.json") + "\n"
      // Touching the biting rod hands its fish to the finger; it is hung on the skewer over the fire.
      "down 11.3 -2.4\nwait 5\nmove 8 -2.5\nmove 4 -2\nmove 0 -1.8\nmove -2.48 -1.7\nwait 10\nup\nwait 30\n"
      "dump " + File("hung.json") + "\n"
      "tap -3.2 -3.35     # the logs: the fire burns\n"
      "waitsec 2.5\n"
      "dump " + File("grilled.json") + "\n"
      // The grilled fish off the skewer to the girl's mouth, held there a moment and let go.
      "down -2.48 -2.25\nwait 3\nmove 0 -2.6\nmove 2 -3.0\nmove 3.9 -3.1\nwait 20\n"
      "dump " + File("held.json") + "\n"
      "up\nwait 60\n"
      "dump " + File("eaten.json") + "\n"
      // On to the river's far end: the toy boat stopped by a tap and the fisher carried aboard.
      "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n"
      "tap 22.9 -4.7\nwait 20\n"
      "dump " + File("stopped.json") + "\n"
      "down 7.8 -1.9\nwait 3\nmove 10 -2.2\nmove 15 -2.5\nmove 18 -3.6\nmove 22.95 -4.3\nwait 10\nup\nwait 60\n"
      "dump " + File("aboard.json") + "\n"
      "tap 22.9 -4.7     # it sails on with him\n"
      "waitsec 2\n"
      "dump " + File("sailing.json") + "\n"
      // The float ring off its stand and onto the water.
      "down 17.3 -3.45\nwait 3\nmove 17.6 -3.8\nmove 17.9 -4.5\nwait 10\nup\nwait 60\n"
      "dump " + File("afloat.json") + "\n"
      "scene Map\nwait 20\nscene Room8\nwait 30\n";
  const json back = Play(script, "Room8");
  ASSERT_FALSE(back.is_discarded());

  const json bite = Step("bite");
  EXPECT_EQ(State(bite, "R8_Rod_1", "FishingRodObj")["state"], "Biting");
  ASSERT_EQ(State(bite, "R8_Rod_1", "FishingRodObj")["bitter"], 1) << "a fish on the line";

  const json hung = Step("hung");
  EXPECT_EQ(State(hung, "R8_Rod_1", "FishingRodObj")["taken"], 1);
  EXPECT_EQ(State(hung, "R8_Rod_1", "FishingRodObj")["state"], "Fishing") << "the rod waits for the next bite";
  const json* raw = OnSkewer(hung);
  ASSERT_NE(raw, nullptr) << "the caught fish hangs on the skewer";
  EXPECT_EQ((*raw)["state"]["RawFoodObj"]["state"], 0) << "raw while the fire is out";
  const std::string fish = (*raw)["name"].get<std::string>();
  // The river's own fish, which is the bank's grilled fish once grilled and eaten.
  EXPECT_EQ(fish.rfind("RiverFish_", 0), 0u) << fish;

  const json grilled = Step("grilled");
  EXPECT_EQ(State(grilled, "R8_CampFire", "CampFireObj")["firing"], true);
  EXPECT_EQ(State(grilled, "R8_Skewer_2", "SkewerObj")["fireBurning"], true);
  EXPECT_EQ(State(grilled, fish, "RawFoodObj")["state"], 1) << "grilled";

  const json held = Step("held");
  EXPECT_EQ(State(held, fish, "RawFoodObj")["character"], "R8_Girl");
  const json eaten = Step("eaten");
  EXPECT_EQ(State(eaten, fish, "RawFoodObj")["resetting"], true) << "eaten";

  const json stopped = Step("stopped");
  EXPECT_EQ(State(stopped, "R8_ToyBoat", "BoatMiniObj")["sailing"], false);
  const json aboard = Step("aboard");
  EXPECT_EQ(PathOf(aboard, "R8_Fisher"), "R8_ToyBoat/BoatMini_Seat/R8_Fisher");
  EXPECT_EQ(State(aboard, "R8_ToyBoat", "BoatMiniObj")["passenger"], "R8_Fisher");
  EXPECT_EQ(State(aboard, "R8_ToyBoat", "BoatMiniObj")["anim"], 1) << "it rocks under him";
  // His feet are on the seat, not a body's height over it.
  const json* seat = Object(aboard, "R8_ToyBoat/BoatMini_Seat");
  ASSERT_NE(seat, nullptr);
  EXPECT_NEAR((*Named(aboard, "R8_Fisher"))["position"][1].get<float>(), (*seat)["position"][1].get<float>() + 0.1f, 0.05f);
  const json sailing = Step("sailing");
  EXPECT_EQ(State(sailing, "R8_ToyBoat", "BoatMiniObj")["sailing"], true);
  EXPECT_GT(std::abs((*Named(sailing, "R8_ToyBoat"))["position"][0].get<float>() -
                     (*Named(aboard, "R8_ToyBoat"))["position"][0].get<float>()),
            0.2f);
  EXPECT_EQ(PathOf(sailing, "R8_Fisher"), "R8_ToyBoat/BoatMini_Seat/R8_Fisher") << "he rides along";

  const json afloat = Step("afloat");
  ExpectRingAfloatOnAWave(afloat, "let go on the water");

  ExpectRingAfloatOnAWave(back, "after leaving the room");
  ExpectFisherAboard(back, "after leaving the room");
  EXPECT_EQ(State(back, "R8_CampFire", "CampFireObj")["firing"], false) << "a fire is not kept";
  const int heartsBack = Hearts(back);
  EXPECT_GE(heartsBack, Hearts(afloat));

  const json restarted = Play("", "Room8");
  ASSERT_FALSE(restarted.is_discarded());
  ExpectRingAfloatOnAWave(restarted, "after a restart");
  ExpectFisherAboard(restarted, "after a restart");
  EXPECT_EQ(State(restarted, "R8_CampFire", "CampFireObj")["firing"], false);
  EXPECT_EQ(State(restarted, "R8_ToyBoat", "BoatMiniObj")["sailing"], true);
  EXPECT_EQ(Hearts(restarted), heartsBack) << "nothing paid again";
}

// The river bank's goals are dealt with the grilled fish first.
class Room8Goals : public Room8River {
 protected:
  static int Completed(const json& dump) {
    const json* mgr = Named(dump, "QuestMgr");
    EXPECT_NE(mgr, nullptr);
    return mgr ? (*mgr)["state"]["QuestMgr"]["rooms"]["R8"]["complete"].get<int>() : -1;
  }
  // A first run deals the day with the river bank open; its goals then start with the grilled fish.
  // Answers the grilled fish's reward.
  int DealGrilledFishFirst() {
    namespace data = pt::test::scene_data;
    const std::map<int, json> catalogue = data::Catalogue();
    std::filesystem::create_directories(File("data"));
    std::ofstream(File("data/SaveFile.kvs")) << R"({"MapRoom": [false, false, false, false, true, false, false, true]})";
    const json first = Play("", "Map");
    EXPECT_FALSE(first.is_discarded());
    json save = data::ReadJson(File("data/Quest.save"));
    EXPECT_TRUE(save.is_object() && save["QuestGoals"].contains("7")) << "no goals dealt for Room8";
    const int grill = int(pt::EQuestId::GrillFish);
    json goals = json::array({{{"questId", grill}, {"isCompleted", false}}});
    for (const auto& [id, info] : catalogue)
      if (info.value("roomId", -1) == 7 && id != grill) goals.push_back({{"questId", id}, {"isCompleted", false}});
    save["QuestGoals"]["7"] = goals;
    std::ofstream(File("data/Quest.save")) << save.dump(1, '\t');
    return catalogue.at(grill)["heartReward"].get<int>();
  }
};

TEST_F(Room8Goals, TheFiresTapPaysNothingAGrilledFishEatenPaysAndThePressGlassIsNoOtherRoomsGoal) {
  const int reward = DealGrilledFishFirst();
  const std::string script =
      "wait 5\ntap 6.3 -1.95           # the river bank's house on the map\n"
      "wait 30\n"
      "tap -3.2 -3.35     # the logs: the fire burns\n"
      "wait 60\n"
      "tap -3.2 -3.35     # and goes out\n"
      "wait 60\n"
      "dump " + File("taps.json") + "\n"
      // The first fish of the basket onto the skewer over the fire, then the fire lit under it.
      "down -1.0 -3.35\nwait 3\nmove -1.8 -2.5\nmove -2.48 -1.7\nwait 10\nup\nwait 30\n"
      "tap -3.2 -3.35\n"
      "waitsec 2.5\n"
      "dump " + File("grilled.json") + "\n"
      "down -2.48 -2.25\nwait 3\nmove 0 -2.6\nmove 2 -3.0\nmove 3.9 -3.1\nwait 20\nup\nwait 60\n"
      "dump " + File("eaten.json") + "\n"
      // On to the press, which makes a glass at a tap.
      "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n"
      "tap 19.8 -2.4\nwaitsec 3\n";
  const json end = Play(script, "Map");
  ASSERT_FALSE(end.is_discarded());

  const json taps = Step("taps");
  EXPECT_EQ(State(taps, "R8_CampFire", "CampFireObj")["firing"], false);
  const json* giver = Named(taps, "QuestGiver");
  ASSERT_NE(giver, nullptr);
  ASSERT_EQ((*giver)["state"]["QuestGiver"]["handedOut"]["id"], int(pt::EQuestId::GrillFish)) << "still the grilled fish: the fire's taps did not do it";
  EXPECT_EQ(Completed(taps), 0) << "lighting and putting out the fire grills nothing";

  const json grilled = Step("grilled");
  const json* fish = OnSkewer(grilled);
  ASSERT_NE(fish, nullptr) << "the basket's fish hangs on the skewer";
  EXPECT_EQ((*fish)["state"]["RawFoodObj"]["state"], 1) << "grilled";
  EXPECT_EQ(Completed(grilled), 0) << "not eaten yet";

  const json eaten = Step("eaten");
  EXPECT_EQ(Completed(eaten), 1) << "the grilled fish eaten";
  // (A thing touched that the day's missions name pays hearts of its own.)
  EXPECT_EQ(Hearts(eaten), Hearts(grilled) + reward);

  const json* glass = nullptr;
  for (const json* o : Matching(end, "CaneJuice"))
    if ((*o)["state"].contains("FastFoodObj")) glass = o;
  ASSERT_NE(glass, nullptr) << "the press made a glass";
  // The cup, whose drink reports nothing (rooms_test checks what each template reports): the cane
  // juice is no goal of the river bank.
  EXPECT_EQ((*glass)["name"].get<std::string>().rfind("CaneJuiceCup_", 0), 0u) << (*glass)["name"];
  EXPECT_EQ((*glass)["parent"], "R8_CanePress") << "waiting on the press";

  const json restarted = Play("wait 5\ntap 6.3 -1.95\nwait 30\n", "Map");
  ASSERT_FALSE(restarted.is_discarded());
  EXPECT_EQ(restarted["activeScene"], "Room8");
  EXPECT_EQ(Completed(restarted), 1);
  EXPECT_EQ(Hearts(restarted), Hearts(end)) << "nothing paid again";
}

}  // namespace
