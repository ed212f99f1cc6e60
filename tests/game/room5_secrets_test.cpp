// The free home's (Room5) small secrets played by script on the real program, drawn offscreen: the
// girl's painting tapped for the room's first goal, the radio switched on, a red stroke drawn on
// the drawing board (seen in a screenshot), the piggy bank broken and its key carried into the
// treasure door's hole, the door opened. After leaving the room and after a restart the door is
// open and the radio on and playing, and no goal is paid twice.
#include <cstdlib>

#include "room5_run.h"
#include "fixtures/picture.h"

namespace {

using json = nlohmann::json;

constexpr int kTapGirlPainting = 88;

// A slow swipe along the wall, held still before letting go, moves the view by its length: from
// the first view (x 0) to the bedroom and the bathroom (x 11).
constexpr const char* kToTheBedroom = "down 8 3\nmove -3 3\nwait 20\nup\nwait 20\n";

class Room5Secrets : public pt::test::Room5Run {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_mode = " --offscreen";
  }

  static int Hearts(const json& d) { return State(d, "DataManager", "DataManager")["hearts"].get<int>(); }
  static int GoalsDone(const json& d) { return State(d, "QuestMgr", "QuestMgr")["rooms"]["R5"]["complete"].get<int>(); }

  // The door open with its key in the hole, the radio on and playing.
  static void ExpectAsLeft(const json& d, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(State(d, "R5_Piggy", "PiggyObj")["broken"], true);
    EXPECT_EQ(State(d, "R5_TreasureHole", "SecretKeyObj")["unlocked"], true);
    const json door = State(d, "R5_TreasureDoor", "DoorSecretObj");
    EXPECT_EQ(door["status"], "Open");
    EXPECT_EQ(door["locked"], false);
    const json* treasure = Named(d, "Home_SecretDoor_Treasure");
    ASSERT_NE(treasure, nullptr);
    EXPECT_EQ((*treasure)["activeInHierarchy"], true) << "the treasure shows behind the open door";
    const json radio = State(d, "R5_Radio", "RadioObj");
    EXPECT_EQ(radio["state"], "On");
    EXPECT_EQ(radio["playing"], true);
  }
};

TEST_F(Room5Secrets, TheTreasureDoorTheRadioAndTheDrawingAndNoGoalPaidTwice) {
  // The day is dealt on the map; the room's goals are handed out once it is entered from there.
  const json dealt = Play("", "Map");
  ASSERT_FALSE(dealt.is_discarded());
  const int heartsBefore = Hearts(dealt);
  ASSERT_TRUE(MakeFirstGoal(kTapGirlPainting)) << "no goals dealt for the home";

  const json back = Play(
      "wait 5\ntap -6.3 -1.95         # the home on the map\n"
      "wait 20\n"
      "tap -6.2 1.9                   # the girl's painting, the first goal\n"
      "wait 30\n"
      "tap 6.7 1.9                    # the radio on its shelf\n"
      "wait 20\n"
      "tap 4.65 -2.8                  # the red marker\n"
      "wait 5\n"
      "drag 5.0 -1.3 7.0 -1.3 20      # a stroke across the canvas\n"
      "wait 10\n"
      "screenshot " + File("stroke.png") + "\n"
      "dump " + File("drawn.json") + "\n" +
      kToTheBedroom +
      "tap 10.0 0.55                  # the piggy bank on the shelf\n"
      "wait 30\n"
      "screenshot " + File("broken.png") + "\n"
      "drag 10.0 0.65 13.85 -0.7 20   # its key into the treasure door's hole\n"
      "wait 30\n"
      "tap 13.5 -1.0                  # the door opens\n"
      "wait 30\n"
      "screenshot " + File("open.png") + "\n"
      "dump " + File("played.json") + "\n"
      "scene Map\nwait 20\nscene Room5\nwait 30\n",
      "Map");
  ASSERT_FALSE(back.is_discarded());

  const json drawn = ReadDump("drawn.json");
  ASSERT_FALSE(drawn.is_discarded());
  ASSERT_NEAR(CameraX(drawn), 0.0f, 0.01f) << "the first view";
  const json canvas = State(drawn, "DrawingBoard_Canvas", "Drawable");
  EXPECT_EQ(canvas["penChosen"], true);
  EXPECT_GT(canvas["painted"].get<int>(), 4 * 150) << "a stroke two units (200 pixels) long, four wide";
  EXPECT_EQ(State(drawn, "R5_Radio", "RadioObj")["state"], "On");
  EXPECT_EQ(State(drawn, "R5_Radio", "RadioObj")["playing"], true);
  EXPECT_EQ(GoalsDone(drawn), 1) << "the painting's goal";
  const int heartsPaid = Hearts(drawn);
  EXPECT_GT(heartsPaid, heartsBefore) << "the painting's goal is paid";

  // The view of x 0 on the 1280 x 720 screen, 72 pixels a unit, from the bottom left.
  const pt::test::Picture shot(File("stroke.png"));
  ASSERT_TRUE(shot.Loaded());
  const auto screen = [](float x, float y) { return glm::ivec2(int(640 + x * 72), int(360 + y * 72)); };
  const auto reddish = [](glm::ivec3 c) { return c.r > 180 && c.g < 90 && c.b < 90; };
  for (float x : {5.3f, 6.0f, 6.7f}) {
    const glm::ivec2 s = screen(x, -1.3f);
    EXPECT_TRUE(reddish(shot.At(s.x, s.y))) << "on the stroke at x " << x;
  }
  const glm::ivec2 paper = screen(6.0f, -1.8f);
  EXPECT_GT(shot.At(paper.x, paper.y).g, 200) << "the paper under the stroke stays white";

  const json played = ReadDump("played.json");
  ExpectAsLeft(played, "as played");
  EXPECT_EQ(Hearts(played), heartsPaid) << "nothing else of the home paid";
  ExpectAsLeft(back, "after leaving the room");
  EXPECT_EQ(Hearts(back), heartsPaid);
  EXPECT_EQ(GoalsDone(back), 1);

  const json restarted = Play("wait 5\ntap -6.3 -1.95\nwait 60\n", "Map");
  ExpectAsLeft(restarted, "after a restart, entered from the map");
  EXPECT_EQ(Hearts(restarted), heartsPaid) << "no goal paid twice";
  EXPECT_EQ(GoalsDone(restarted), 1);
  const json handedOut = State(restarted, "QuestGiver", "QuestGiver")["handedOut"];
  ASSERT_TRUE(handedOut.is_object()) << "the next goal";
  EXPECT_NE(handedOut["id"], kTapGirlPainting) << "the painting's goal is not dealt again";
}

}  // namespace
