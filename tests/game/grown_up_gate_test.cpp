// The grown-up's gate, played through the real program: the yes of the town's reset and the
// free-hearts button do nothing at a tap (the hint shows instead) and do their work when a finger
// holds them for two seconds.
#include "cli_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

using json = nlohmann::json;

class GrownUpGateRun : public pt::test::GameRun {
 protected:
  static const json& Gate(const json& d, const std::string& button) {
    return (*Named(d, button))["state"]["GrownUpGate"];
  }
  static bool Active(const json& d, const std::string& name) { return (*Named(d, name))["activeInHierarchy"]; }
  std::string Log() const {
    std::stringstream err;
    err << std::ifstream(File("err.txt")).rdbuf();
    return err.str();
  }
};

// World units of a point of the screen canvas (1280 x 720 over a camera of size 5 at the origin).
constexpr const char* kResetButton = "-7.6 -3.9";
constexpr const char* kResetYes = "1.806 -1.25";

TEST_F(GrownUpGateRun, TheTownIsResetOnlyByAHoldOfTwoSeconds) {
  // A room the child has changed.
  const std::filesystem::path room = File("data/Deleteable/Room5_State.save");
  std::filesystem::create_directories(room.parent_path());
  std::ofstream(room) << "{}";

  const json d = Play(std::string("wait 10\n") +
                      "tap " + kResetButton + "            # reset: the question opens\n"
                      "wait 10\n"
                      "tap " + kResetYes + "           # a child's tap on yes\n"
                      "wait 10\n"
                      "dump " + File("tapped.json") + "\n"
                      "down " + kResetYes + "          # a grown-up holds yes\n"
                      "waitsec 1\n"
                      "dump " + File("holding.json") + "\n"
                      "waitsec 1.2\n"
                      "up\n"
                      "wait 10\n",
                      "MainMenu");
  const json tapped = ReadDump("tapped.json");
  ASSERT_FALSE(tapped.is_discarded());
  EXPECT_TRUE(Active(tapped, "ResetDialog")) << "a tap leaves the question open";
  EXPECT_EQ(Gate(tapped, "Btn_ResetYes")["refused"], 1);
  EXPECT_EQ(Gate(tapped, "Btn_ResetYes")["accepted"], 0);
  EXPECT_TRUE(Active(tapped, "Btn_ResetYes_Hint")) << "the drawn hint shows";
  EXPECT_NE(Log().find("Btn_ResetYes: let go too soon"), std::string::npos) << Log();

  const json holding = ReadDump("holding.json");
  ASSERT_FALSE(holding.is_discarded());
  EXPECT_TRUE(Active(holding, "ResetDialog"));
  EXPECT_NEAR(Gate(holding, "Btn_ResetYes")["held"].get<float>(), 1.0f, 0.05f);
  EXPECT_FALSE(Active(holding, "Btn_ResetYes_Hint")) << "a new press takes the hint away";

  ASSERT_FALSE(d.is_discarded());
  EXPECT_FALSE(Active(d, "ResetDialog"));
  EXPECT_NE(Log().find("the town is reset"), std::string::npos) << Log();
  EXPECT_FALSE(std::filesystem::exists(room)) << "the room is as its scene makes it again";
}

TEST_F(GrownUpGateRun, FreeHeartsStartAnAdOnlyWhenHeld) {
  m_extraArgs = "";  // ads load
  const json d = Play("wait 90\n"
                      "tap 6.3 -1.6                  # the price over the boy: more than there is\n"
                      "wait 10\n"
                      "tap 0 -0.83                   # a child's tap on free hearts\n"
                      "wait 10\n"
                      "dump " + File("tapped.json") + "\n"
                      "down 0 -0.83                  # a grown-up holds it\n"
                      "waitsec 2.1\n"
                      "up\n"
                      "wait 10\n"
                      "dump " + File("held.json") + "\n");  // quitting closes the card
  const json tapped = ReadDump("tapped.json");
  ASSERT_FALSE(tapped.is_discarded());
  EXPECT_TRUE(Active(tapped, "Popup_NotEnoughMoney")) << "the dialog stays";
  EXPECT_TRUE(Matching(tapped, "Ad_Card").empty()) << "no ad at a tap";
  EXPECT_EQ(Gate(tapped, "Btn_FreeHeart")["refused"], 1);
  EXPECT_TRUE(Active(tapped, "Btn_FreeHeart_Hint"));

  const json held = ReadDump("held.json");
  ASSERT_FALSE(held.is_discarded());
  EXPECT_FALSE(Matching(held, "Ad_Card").empty()) << "the ad plays after the hold";
  EXPECT_EQ(Gate(held, "Btn_FreeHeart")["accepted"], 1);
  ASSERT_FALSE(d.is_discarded());
}

}  // namespace
