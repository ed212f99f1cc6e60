// The school of Room3 played by script on the real program, as a child plays it: a stroke of pink
// chalk on the blackboard, the disco switched on (the pupil on the dance floor dances), the key
// found under a school bag and put in the cabinet's hole, the cabinet opened, a paper plane folded
// and flung across the yard, and two pupils sat on the see-saw. What the room keeps is found so
// after leaving it and after the program starts again. Bought on the map, the school's first quest,
// the blue book read by the teacher, is paid once: given again after a restart, it pays nothing.
#include "cli_fixture.h"
#include "../fixtures/picture.h"

#include <cstdlib>
#include <string>

namespace {

using json = nlohmann::json;

class Room3School : public pt::test::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    // Drawn without a window, so the script's screenshot shows the board.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_mode = " --offscreen --mute";
  }

  static json State(const json& dump, const std::string& name, const char* component) {
    const json* o = Named(dump, name);
    EXPECT_NE(o, nullptr) << name;
    return o && (*o)["state"].contains(component) ? (*o)["state"][component] : json::object();
  }
  static std::string ParentOf(const json& dump, const std::string& name) {
    const json* o = Named(dump, name);
    return o && (*o)["parent"].is_string() ? (*o)["parent"].get<std::string>() : std::string();
  }
  static glm::vec2 At(const json& dump, const std::string& name) {
    const json* o = Named(dump, name);
    return o ? glm::vec2((*o)["position"][0].get<float>(), (*o)["position"][1].get<float>()) : glm::vec2(-1000.0f);
  }
  static int Hearts(const json& dump) {
    const json* store = Named(dump, "DataManager");
    return store ? (*store)["state"]["DataManager"]["hearts"].get<int>() : -1;
  }
  static json SchoolQuests(const json& dump) {
    const json* mgr = Named(dump, "QuestMgr");
    return mgr ? (*mgr)["state"]["QuestMgr"]["rooms"].value("R3", json::object()) : json::object();
  }

  // What the room keeps of the play: the cabinet open with its key in the hole, the disco on,
  // the bag moved off the key, the plane flown off the yard's table, both pupils on the see-saw.
  static void ExpectKept(const json& d, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_FALSE(d.is_discarded());
    const json door = State(d, "R3_Cabinet", "DoorSecretObj");
    EXPECT_EQ(door["status"], "Open");
    EXPECT_EQ(door["locked"], false);
    EXPECT_EQ(State(d, "R3_CabinetHole", "SecretKeyObj")["unlocked"], true);
    EXPECT_NEAR(At(d, "R3_CabinetKey").x, 9.95f, 0.05f) << "the key in the cabinet's hole";
    EXPECT_NEAR(At(d, "R3_CabinetKey").y, 0.4f, 0.05f);
    EXPECT_NEAR(At(d, "R3_Bag_3").x, 8.6f, 0.05f) << "the bag where it was put down";

    EXPECT_EQ(State(d, "DiscoCorner_Switch", "DiscoBallControllerObj")["level"], 1);

    EXPECT_NE(ParentOf(d, "R3_PaperPlane_2"), "R3_YardTable");
    EXPECT_LT(At(d, "R3_PaperPlane_2").x, 18.0f) << "flown to the left, across the yard";
    EXPECT_EQ(State(d, "R3_PaperPlane_2", "PaperPlaneObj")["folded"], true);

    const json saw = State(d, "R3_SeeSaw", "SeeSawObj");
    EXPECT_EQ(saw["left"], "R3_PupilBoy");
    EXPECT_EQ(saw["right"], "R3_PupilGirl");
    EXPECT_EQ(saw["state"], "Balance");
  }
};

TEST_F(Room3School, ChalkDiscoCabinetPlaneAndSeeSawAreFoundAsLeftAfterLeavingAndARestart) {
  const std::string pan = "down 6 2.5\nmove -6 2.5\nwait 20\nup\nwait 20\n";
  const std::string script =
      "wait 30\n"
      "tap -2.5 0.3                     # the pink chalk on the board's ledge\n"
      "wait 5\n"
      "drag -3.8 2.0 -0.6 1.0 20        # a stroke across the blackboard\n"
      "wait 5\n"
      "screenshot " + File("board.png") + "\n"
      "dump " + File("board.json") + "\n" +
      pan +  // on to the disco corner and the cabinet
      "tap 11.6 -1.45                   # the disco switch\n"
      "wait 60\n"
      "dump " + File("disco.json") + "\n"
      "drag 11.2 -4.3 8.6 -4.8 20       # the school bag lifted off the key\n"
      "wait 30\n"
      "dump " + File("locked.json") + "\n"
      "drag 11.2 -4.7 9.95 0.4 20       # the key into the cabinet's hole\n"
      "wait 30\n"
      "tap 9.3 0.9                      # the cabinet opens\n"
      "wait 30\n" +
      pan +  // on to the yard
      "tap 23.7 -2.0                    # the paper on the yard's table folds into a plane\n"
      "wait 10\n"
      // Held still a moment, then a fast swipe to the left flings it.
      "down 23.7 -2.0\nwait 25\nmove 23.4 -2.0\nmove 23.1 -2.0\nmove 22.8 -2.0\nup\n"
      "wait 5\n"
      "dump " + File("flying.json") + "\n"
      "wait 120\n"
      "drag 18.0 -3.5 19.25 -2.0 20     # a pupil onto the see-saw's left seat\n"
      "wait 60\n"
      "dump " + File("alone.json") + "\n"
      "drag 13.6 -2.0 21.75 -1.9 20     # the dancer onto its right seat\n"
      "wait 60\n"
      "dump " + File("played.json") + "\n"
      "scene Map\nwait 20\nscene Room3\nwait 30\n";
  const json back = Play(script, "Room3");
  ASSERT_FALSE(back.is_discarded());

  // The chalk's stroke: the pen is the pink chalk, and the screenshot shows pink along the line
  // on the green slate (a camera of size 5 on the 1280 x 720 screen: 72 pixels a unit).
  const json board = ReadDump("board.json");
  ASSERT_FALSE(board.is_discarded());
  const json canvas = State(board, "R3_BlackBoard", "Drawable");
  EXPECT_TRUE(canvas["penChosen"].get<bool>());
  EXPECT_NEAR(canvas["penColour"][1].get<float>(), 0.55f, 1e-4f) << "the pink chalk's pen";
  EXPECT_GT(canvas["painted"].get<int>(), 8 * 300);
  const json* camera = Named(board, "Main Camera");
  ASSERT_NE(camera, nullptr);
  const float cameraX = (*camera)["position"][0].get<float>();
  const pt::test::Picture shot(File("board.png"));
  ASSERT_TRUE(shot.Loaded());
  const auto screen = [cameraX](glm::vec2 w) { return glm::ivec2(int(640 + (w.x - cameraX) * 72), int(360 + w.y * 72)); };
  const auto pink = [](glm::ivec3 c) { return c.r > 180 && c.b > 120 && c.r > c.g + 40; };
  for (float t : {0.25f, 0.5f, 0.75f}) {
    const glm::ivec2 s = screen(glm::mix(glm::vec2(-3.8f, 2.0f), glm::vec2(-0.6f, 1.0f), t));
    EXPECT_TRUE(pink(shot.At(s.x, s.y))) << "on the stroke at " << t;
  }
  const glm::ivec2 slate = screen({-2.2f, 0.7f});
  const glm::ivec3 green = shot.At(slate.x, slate.y);
  EXPECT_GT(green.g, green.r) << "the slate off the stroke stays green";

  const json disco = ReadDump("disco.json");
  ASSERT_FALSE(disco.is_discarded());
  EXPECT_EQ(State(disco, "DiscoCorner_Switch", "DiscoBallControllerObj")["level"], 1);
  EXPECT_EQ(State(disco, "R3_PupilGirl", "CharacterObj")["state"], "Dancing") << "the pupil on the dance floor";

  const json locked = ReadDump("locked.json");
  ASSERT_FALSE(locked.is_discarded());
  EXPECT_EQ(State(locked, "R3_Cabinet", "DoorSecretObj")["locked"], true) << "locked until its key is in";

  const json flying = ReadDump("flying.json");
  ASSERT_FALSE(flying.is_discarded());
  EXPECT_EQ(State(flying, "R3_PaperPlane_2", "PaperPlaneObj")["flying"], true);

  const json alone = ReadDump("alone.json");
  ASSERT_FALSE(alone.is_discarded());
  EXPECT_EQ(State(alone, "R3_SeeSaw", "SeeSawObj")["state"], "InLeft") << "tipped under a lone rider";

  const json played = ReadDump("played.json");
  ExpectKept(played, "as played");
  ExpectKept(back, "entered again from the map");

  const json restarted = Play("", "Room3");
  ExpectKept(restarted, "after a restart");
  EXPECT_EQ(Hearts(restarted), Hearts(back)) << "nothing paid again";
}

TEST_F(Room3School, TheBlueBookReadByTheTeacherPaysOnceAcrossARestart) {
  m_mode = " --headless";
  const json read = Play("wait 5\n"
                         "tap 0 0                        # the logo\n"
                         "wait 10\n"
                         "tap 0 -0.4                     # play\n"
                         "wait 10\n"
                         "tap 2.1 1.55                   # the school on the map: its price\n"
                         "wait 5\n"
                         "tap 1.806 -1.528               # yes\n"
                         "wait 5\n"
                         "tap 2.1 1.55                   # in\n"
                         "wait 30\n"
                         "dump " + File("entered.json") + "\n"
                         "drag -5.3 -0.95 -3.63 -3.4 20  # the blue book from the desk into the teacher's hand\n"
                         "wait 300\n",
                         "");
  ASSERT_FALSE(read.is_discarded());
  const json entered = ReadDump("entered.json");
  ASSERT_FALSE(entered.is_discarded());
  ASSERT_EQ(entered["activeScene"], "Room3");
  ASSERT_EQ(SchoolQuests(entered)["id"], 40) << "the blue book is the school's first quest";
  const int before = Hearts(entered);

  EXPECT_EQ(ParentOf(read, "R3_BlueBook"), "R3_Teacher");
  EXPECT_EQ(State(read, "R3_BlueBook", "BookObj")["open"], true);
  const int paid = Hearts(read);
  EXPECT_GT(paid, before) << "the quest paid its hearts";
  EXPECT_EQ(SchoolQuests(read)["complete"], 1);
  EXPECT_NE(SchoolQuests(read)["id"], 40) << "the next quest is handed out";

  // Started again and entered from the map: the teacher still reads it; handed to the boy, the
  // book opens in his hand, and nothing is paid.
  const json again = Play("wait 10\n"
                          "tap 2.1 1.55                   # the school\n"
                          "wait 30\n"
                          "dump " + File("again.json") + "\n"
                          "drag -3.08 -2.35 1.9 -3.77 20  # the book from her hand into the boy's\n"
                          "wait 300\n",
                          "Map");
  ASSERT_FALSE(again.is_discarded());
  const json back = ReadDump("again.json");
  ASSERT_FALSE(back.is_discarded());
  EXPECT_EQ(ParentOf(back, "R3_BlueBook"), "R3_Teacher") << "kept in her hand";
  EXPECT_EQ(Hearts(back), paid);
  EXPECT_EQ(ParentOf(again, "R3_BlueBook"), "R3_Boy");
  EXPECT_EQ(State(again, "R3_BlueBook", "BookObj")["open"], true);
  EXPECT_EQ(Hearts(again), paid) << "read again, it pays nothing";
  EXPECT_EQ(SchoolQuests(again)["complete"], 1);
}

}  // namespace
