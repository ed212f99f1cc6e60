// The free home (Room5) played by script on the real program: the child pans to the bedroom, breaks
// the piggy bank on the shelf, carries its key into the hole of the little treasure door and opens
// it, flushes the toilet and takes a towel off its hook. All of it is as left when the room is
// entered again from the map and when the program starts again.
#include "room5_run.h"

namespace {

using json = nlohmann::json;

// Two slow pans of the wall, each held still before letting go, bring the bedroom and the
// bathroom into view (the camera stops at x = 11).
constexpr const char* kToTheBedroom =
    "wait 10\n"
    "down 4 3\nmove 3.9 3\nmove 3.8 3\nmove 3.7 3\nmove 3.6 3\nmove 3.5 3\n"
    "move 3.4 3\nmove 3.3 3\nmove 3.2 3\nmove 3.1 3\nmove 3 3\nwait 20\nup\nwait 60\n"
    "down 9.5 3\nmove 9.4 3\nmove 9.3 3\nmove 9.2 3\nmove 9.1 3\nmove 9 3\n"
    "move 8.9 3\nmove 8.8 3\nmove 8.7 3\nmove 8.6 3\nmove 8.5 3\nwait 20\nup\nwait 60\n";

class Room5Home : public pt::test::Room5Run {
 protected:
  // What the child left: the piggy broken, its key in the door's hole, the door open, the towel
  // off its hook on the floor.
  static void ExpectAsLeft(const json& d, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(State(d, "R5_Piggy", "PiggyObj")["broken"], true);
    const json* key = Named(d, "R5_Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ((*key)["activeInHierarchy"], true) << "the key out of the piggy";
    EXPECT_NEAR((*key)["position"][0].get<double>(), 13.85, 0.05) << "in the door's hole";
    EXPECT_NEAR((*key)["position"][1].get<double>(), -0.7, 0.05);
    EXPECT_EQ(State(d, "R5_TreasureHole", "SecretKeyObj")["unlocked"], true);
    const json door = State(d, "R5_TreasureDoor", "DoorSecretObj");
    EXPECT_EQ(door["status"], "Open");
    EXPECT_EQ(door["locked"], false);
    const json towel = State(d, "R5_Towel_1", "TowelObj");
    EXPECT_EQ(towel["hitSurface"], "") << "off its hook";
    EXPECT_EQ(towel["sprite"], 1) << "loose";
    EXPECT_EQ(State(d, "R5_Towel_2", "TowelObj")["hitSurface"], "R5_Hook_2") << "the others still hang";
  }
};

TEST_F(Room5Home, ThePiggysKeyOpensTheTreasureDoorAndTheHomeStaysAsLeft) {
  const json end = Play(std::string(kToTheBedroom) +
                            "dump " + File("before.json") +
                            "\ntap 10.0 0.55                  # the piggy bank on the shelf\n"
                            "wait 30\n"
                            "dump " + File("broken.json") +
                            "\ndrag 10.0 0.65 13.85 -0.7 20   # its key into the treasure door's hole\n"
                            "wait 30\n"
                            "tap 13.5 -1.0                  # the door opens\n"
                            "wait 30\n"
                            "tap 15.8 -0.6                  # the flush\n"
                            "wait 30\n"
                            "drag 17.0 -0.5 14.8 -4.2 20    # a towel off its hook onto the floor\n"
                            "wait 60\n"
                            "dump " + File("played.json") +
                            "\nscene Map\nwait 20\nscene Room5\nwait 30\n",
                        "Room5");
  const json before = ReadDump("before.json");
  ASSERT_FALSE(before.is_discarded());
  EXPECT_EQ(State(before, "R5_Piggy", "PiggyObj")["broken"], false);
  const json* hiddenKey = Named(before, "R5_Key");
  ASSERT_NE(hiddenKey, nullptr);
  EXPECT_EQ((*hiddenKey)["activeInHierarchy"], false) << "the key hides in the piggy";
  EXPECT_EQ(State(before, "R5_TreasureDoor", "DoorSecretObj")["locked"], true) << "locked without its key";
  EXPECT_EQ(State(before, "R5_Towel_1", "TowelObj")["hitSurface"], "R5_Hook_1");

  const json broken = ReadDump("broken.json");
  ASSERT_FALSE(broken.is_discarded());
  EXPECT_EQ(State(broken, "R5_Piggy", "PiggyObj")["keyShown"], true);

  const json played = ReadDump("played.json");
  ExpectAsLeft(played, "as played");
  EXPECT_EQ(State(played, "R5_Flush", "ToiletSwitchObj")["toilet"], "R5_Toilet");

  ExpectAsLeft(end, "entered again from the map");
  ExpectAsLeft(Play("", "Room5"), "after a restart");
}

// A home quest done the way a child does it, entered from the map with that quest the day's first
// goal: its hearts are paid and the giver moves on.
struct HomeQuest {
  const char* name;
  int quest;
  int hearts;
  bool panFirst;      // the bedroom and bathroom brought into view first
  const char* play;   // then this
};

class Room5Quest : public pt::test::Room5Run, public ::testing::WithParamInterface<HomeQuest> {};

TEST_P(Room5Quest, DoneItPaysItsHearts) {
  const HomeQuest& q = GetParam();
  const json first = Play("", "Map");
  ASSERT_FALSE(first.is_discarded());
  const json* store = Named(first, "DataManager");
  ASSERT_NE(store, nullptr);
  const int before = (*store)["state"]["DataManager"]["hearts"].get<int>();
  ASSERT_TRUE(MakeFirstGoal(q.quest)) << "no goals dealt for the home";

  const json end = Play(std::string("wait 5\ntap -6.3 -1.95\nwait 20\n") + (q.panFirst ? kToTheBedroom : "") + q.play +
                            "wait 600\n",
                        "Map");
  ASSERT_FALSE(end.is_discarded());
  const json* after = Named(end, "DataManager");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ((*after)["state"]["DataManager"]["hearts"], before + q.hearts);
  const json* mgr = Named(end, "QuestMgr");
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ((*mgr)["state"]["QuestMgr"]["rooms"]["R5"]["complete"], 1);
  const json* giver = Named(end, "QuestGiver");
  ASSERT_NE(giver, nullptr);
  EXPECT_NE((*giver)["state"]["QuestGiver"]["handedOut"]["id"], q.quest) << "the giver moved on";
}

// The girl is carried to the garden: held at the screen's right edge the view follows her out to
// the room's right end, and she is let go on the hammock (left of the bag's panel, which would
// send her back).
constexpr const char* kGirlIntoTheHammock =
    "down 1.5 -3.85\nmove 3 -3\nmove 5 -3\nmove 7 -3\nmove 8.3 -3\nwaitsec 12\nmove 43.3 -2.6\nwait 30\nup\n";

// The coffee pack on the counter held over the empty glass beside it for two seconds.
constexpr const char* kCoffee =
    "down -7.4 -0.85\nmove -7.2 -0.8\nmove -7 -0.7\nmove -6.8 -0.6\nmove -6.7 -0.6\nwaitsec 2\nup\n";

// In the garden: the can filled and held over the tree; the bowl's food let go on the cat's mouth,
// and on the bird's on its house.
const std::string kWaterTheTree = std::string(pt::test::kRoom5ToTheGarden) + pt::test::kRoom5FillTheCan +
                                  pt::test::kRoom5CanOverTheTree;
const std::string kFeedTheCat = std::string(pt::test::kRoom5ToTheGarden) + "drag 32.8 -4.55 34.5 -3.65 20\n";
const std::string kFeedTheBird = std::string(pt::test::kRoom5ToTheGarden) + "drag 32.8 -4.55 35.55 0.45 20\n";

INSTANTIATE_TEST_SUITE_P(Home, Room5Quest,
                         ::testing::Values(HomeQuest{"FlushTheToilet", 82, 20, true, "tap 15.8 -0.6\n"},
                                           HomeQuest{"GirlIntoTheHammock", 80, 15, false, kGirlIntoTheHammock},
                                           HomeQuest{"CoffeePackOverTheGlass", 89, 20, false, kCoffee},
                                           HomeQuest{"CanOverTheTree", 81, 15, false, kWaterTheTree.c_str()},
                                           HomeQuest{"BowlFoodToTheCat", 83, 20, false, kFeedTheCat.c_str()},
                                           HomeQuest{"BowlFoodToTheBird", 86, 20, false, kFeedTheBird.c_str()}),
                         [](const ::testing::TestParamInfo<HomeQuest>& info) { return std::string(info.param.name); });

}  // namespace
