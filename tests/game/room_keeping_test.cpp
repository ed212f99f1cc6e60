// A room comes back as the child left it: things made during play, things thrown away, things
// moved onto carriers, switched lamps and a playing radio, after leaving the room and coming back,
// and after the program is started again.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

// What the child does: pours a cup and puts it on the tray, throws a cup away, switches the lamp
// on, opens the door and turns the radio on.
constexpr const char* kPlay =
    "wait 2\n"
    "tap 3.7 0.3                    # the dispenser pours a cup; it drops to the floor\n"
    "wait 60\n"
    "drag 3.7 -2.3 -4.0 0.5 20      # the new cup into the gap on the tray\n"
    "wait 90\n"
    "drag 2.3 -3.6 -7.8 -4.2 20     # the green cup onto the trash mat\n"
    "wait 90\n"
    "tap -7.3 -1.0                  # the lamp\n"
    "tap 0.6 -1.0                   # the door\n"
    "wait 2\n"
    "tap 7.5 -2.8                   # the radio\n"
    "wait 5\n";

class RoomKeeping : public pt::test::GameRun {
 protected:
  // The room as the child left it.
  static void ExpectAsLeft(const json& d) {
    ASSERT_FALSE(d.is_discarded());
    const auto made = Matching(d, "Cup_created_");
    ASSERT_EQ(made.size(), 1u) << "the poured cup, once";
    const json& cup = *made[0];
    EXPECT_EQ(cup["path"], "Table/Tray/" + cup["name"].get<std::string>()) << "back on the tray";
    EXPECT_NEAR(cup["position"][0].get<float>(), -4.0f, 1e-3f);
    EXPECT_NEAR(cup["position"][1].get<float>(), -0.6f, 1e-3f);
    EXPECT_EQ(Named(d, "Cup_3"), nullptr) << "the cup thrown away stays away";
    ASSERT_NE(Named(d, "Lamp"), nullptr);
    EXPECT_EQ((*Named(d, "Lamp"))["sprite"], "Lamp_On");
    EXPECT_EQ((*Named(d, "Door"))["sprite"], "Door_Open");
    const json& radio = *Named(d, "SB_Radio");
    EXPECT_EQ(radio["state"]["PlayableAnim"]["curId"], 1);
    EXPECT_EQ(radio["state"]["RadioObj"]["state"], "On") << "the radio plays again";
    EXPECT_NE(Named(d, "Cup_4"), nullptr) << "the other cups are untouched";
  }
};

TEST_F(RoomKeeping, LeavingTheRoomAndComingBackFindsItAsItWasLeft) {
  ExpectAsLeft(Play(std::string(kPlay) + "scene Sandbox\nwait 10\n"));
}

TEST_F(RoomKeeping, StartingTheProgramAgainFindsTheRoomAsItWasLeft) {
  const json played = Play(kPlay);
  ASSERT_FALSE(played.is_discarded());
  EXPECT_EQ(Matching(played, "Cup_created_").size(), 1u);
  ExpectAsLeft(Play(""));
  // Twice: the poured cup is not made a second time over the one already there.
  ExpectAsLeft(Play("wait 5\nscene Sandbox\nwait 10\n"));
}

TEST_F(RoomKeeping, AThingMadeDuringPlayAndThrownAwayIsGoneForGood) {
  const json d = Play(
      "wait 2\n"
      "tap 3.7 0.3\n"
      "wait 60\n"
      "drag 3.7 -2.3 -7.8 -4.2 20\n"
      "wait 90\n"
      "scene Sandbox\n"
      "wait 10\n");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_TRUE(Matching(d, "Cup_created_").empty());
  const json* mgr = Named(d, "ObjectSaveMgr");
  ASSERT_NE(mgr, nullptr);
  EXPECT_TRUE((*mgr)["state"]["ObjectSaveMgr"]["created"].empty()) << "dropped from the made list";
  EXPECT_TRUE((*mgr)["state"]["ObjectSaveMgr"]["destroyed"].empty()) << "and not remembered as a scene thing";
}

// A thing let go just before the room is left: how long after the release the child leaves.
struct LeftSoon {
  const char* name;
  int frames;
};

class LeavingJustAfterALetGo : public pt::test::GameRun, public ::testing::WithParamInterface<LeftSoon> {};

// A cup carried onto the tray and the room left while it still falls into its place, or before its
// place was saved a second after it came to rest: it is on the tray after coming back and after a
// restart.
TEST_P(LeavingJustAfterALetGo, FindsTheThingWhereItCameToRest) {
  const std::string play = "wait 2\n"
                           "drag 2.7 -3.0 -4.05 0.6 20     # the cup from the floor onto the tray\n"
                           "wait " + std::to_string(GetParam().frames) + "\n"
                           "scene Sandbox\n"
                           "wait 10\n";
  auto onTheTray = [](const json& d, const char* when) {
    ASSERT_FALSE(d.is_discarded());
    const json* cup = Named(d, "Cup_4");
    ASSERT_NE(cup, nullptr) << when;
    EXPECT_EQ((*cup)["path"], "Table/Tray/Cup_4") << when;
    EXPECT_NEAR((*cup)["position"][1].get<float>(), -0.6f, 1e-3f) << when << ": resting on the tray";
  };
  onTheTray(Play(play), "after coming back");
  onTheTray(Play(""), "after a restart");
}

INSTANTIATE_TEST_SUITE_P(Room, LeavingJustAfterALetGo,
                         ::testing::Values(LeftSoon{"WhileItFalls", 8}, LeftSoon{"BeforeItsSaveIsDue", 40}),
                         [](const ::testing::TestParamInfo<LeftSoon>& i) { return std::string(i.param.name); });

}  // namespace
