// The gadgets of Room6's bedroom played by script on the real program: the mobile calls the
// landline, which rings on its stand and talks once lifted; the camera held to the mother's face
// prints a photo; the power switch on the wall lights the computer; the guitar plays in the
// mother's hand and the notebook opens in the toddler's. The switch and the screen are found as
// left after leaving the room and after the program starts again.
#include "cli_fixture.h"

#include <algorithm>
#include <string>

namespace {

using json = nlohmann::json;

class Room6Gadgets : public pt::test::GameRun {
 protected:
  static bool Playing(const json& dump, const std::string& sound) {
    const json& playing = ComponentState(dump, "AudioManager", "AudioManager")["playing"];
    return playing.is_array() && std::find(playing.begin(), playing.end(), sound) != playing.end();
  }
  // The computer as the switch left it, in step with the switch.
  static void ExpectComputerOn(const json& d, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ComponentState(d, "R6_PowerSwitch", "PowerSwitchObj")["state"], "On");
    EXPECT_EQ(ComponentState(d, "R6_PowerSwitch", "SwitchableSprite")["curId"], 1);
    EXPECT_EQ(ComponentState(d, "R6_Computer", "SwitchableSprite")["curId"], 1) << "the screen lit";
  }
};

TEST_F(Room6Gadgets, PhonesCameraComputerGuitarAndNotebookAnswerAChild) {
  const std::string script =
      "wait 30\n"
      "tap -1.55 -1.4                  # the mobile on the night table: it calls the landline\n"
      "wait 10\n"
      "dump " + File("called.json") + "\n"
      "down 1.4 -0.85                  # the landline lifted off its stand on the desk\n"
      "wait 3\nmove 1.2 0.0\nmove 1.0 0.5\nwait 20\n"
      "dump " + File("answered.json") + "\n"
      "move 1.2 0.0\nmove 1.4 -0.8\nwait 3\nup\nwait 40\n"
      "dump " + File("hungup.json") + "\n"
      "down -0.9 -1.4                  # the camera held up to the mother's face\n"
      "wait 3\nmove -0.4 -1.6\nmove 0.2 -1.8\nmove 0.7 -1.95\nmove 1.0 -2.0\nwait 20\n"
      "dump " + File("photo.json") + "\n"
      "move 0.2 -1.8\nmove -0.4 -1.5\nmove -0.9 -1.4\nwait 3\nup\nwait 30\n"
      "tap 4.35 -1.05                  # the power switch on the wall\n"
      "wait 10\n"
      "tap 2.7 -0.6                    # the computer's screen\n"
      "wait 30\n"
      "dump " + File("computer.json") + "\n"
      "drag -0.3 -4.1 0.5 -3.3 20      # the guitar into the mother's left hand\n"
      "wait 40\n"
      "drag -2.15 -1.45 4.0 -3.9 20    # the notebook into the toddler's hand\n"
      "wait 40\n"
      "dump " + File("played.json") + "\n"
      "scene Map\nwait 20\nscene Room6\nwait 30\n";
  const json back = Play(script, "Room6");
  ASSERT_FALSE(back.is_discarded());

  const json called = ReadDump("called.json");
  ASSERT_FALSE(called.is_discarded());
  EXPECT_EQ(ComponentState(called, "R6_Mobile", "SwitchableSprite")["curId"], 1) << "the mobile's screen lit";
  EXPECT_TRUE(Playing(called, "Phoneringing")) << "the landline rings";
  EXPECT_EQ(ParentOf(called, "R6_Landline"), "R6_PhoneStand");

  const json answered = ReadDump("answered.json");
  ASSERT_FALSE(answered.is_discarded());
  EXPECT_EQ(ComponentState(answered, "R6_Landline", "PhoneObj")["talking"], true) << "held, it talks";
  EXPECT_FALSE(Playing(answered, "Phoneringing")) << "lifted off its stand, it rings no more";
  const json hungUp = ReadDump("hungup.json");
  ASSERT_FALSE(hungUp.is_discarded());
  EXPECT_EQ(ComponentState(hungUp, "R6_Landline", "PhoneObj")["talking"], false);
  EXPECT_EQ(ParentOf(hungUp, "R6_Landline"), "R6_PhoneStand") << "put back on its stand";

  const json photo = ReadDump("photo.json");
  ASSERT_FALSE(photo.is_discarded());
  const std::string printed = ComponentState(photo, "R6_Camera", "CameraObj")["photo"].get<std::string>();
  EXPECT_EQ(printed.rfind("Deco_Pic", 0), 0u) << "a photo printed: '" << printed << "'";
  EXPECT_TRUE(Playing(photo, "Printer"));
  if (!printed.empty()) EXPECT_EQ(ParentOf(photo, printed), "R6_Camera") << "it comes out of the camera";

  const json computer = ReadDump("computer.json");
  ASSERT_FALSE(computer.is_discarded());
  ExpectComputerOn(computer, "switched on");

  const json played = ReadDump("played.json");
  ASSERT_FALSE(played.is_discarded());
  EXPECT_EQ(ParentOf(played, "R6_Guitar"), "R6_Mum");
  EXPECT_EQ(ComponentState(played, "R6_Mum", "CharacterObj")["holdingLeft"], "R6_Guitar");
  EXPECT_TRUE(Playing(played, "Guitar1")) << "the guitar plays in her hand";
  EXPECT_EQ(ParentOf(played, "R6_Notebook"), "R6_Boy");
  EXPECT_EQ(ComponentState(played, "R6_Notebook", "BookObj")["open"], true) << "open in the toddler's hand";
  EXPECT_EQ(ParentOf(played, "R6_Camera"), "R6_NightTable") << "the camera put back";

  ExpectComputerOn(back, "after leaving the room");
  EXPECT_EQ(ParentOf(back, "R6_Landline"), "R6_PhoneStand");
  const json restarted = Play("", "Room6");
  ASSERT_FALSE(restarted.is_discarded());
  ExpectComputerOn(restarted, "after a restart");
  EXPECT_EQ(ParentOf(restarted, "R6_Landline"), "R6_PhoneStand");
}

}  // namespace
