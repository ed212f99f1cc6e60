// The grown-up's gate: on its own under a scripted finger (a tap is refused with the drawn and
// spoken hint, a hold of two seconds is accepted once), and played through the real program, where
// the yes of the town's reset and the free-hearts button do their work only when held.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "cli_fixture.h"
#include "game/game_fixture.h"
#include "navigation/grown_up_gate.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"

#include <filesystem>
#include <fstream>

namespace {

using json = nlohmann::json;
using pt::AudioManager;
using pt::GrownUpGate;

// A screen-wide button with its gate, its hint and its bar, an audio manager on the silent device.
class Gate : public pt::test::GameFixture {
 protected:
  // The sound flag is set through a static call and can outlive a test, so it is put in a known
  // state first. The systems are added before the scene loads because its button and audio manager
  // work through them.
  Gate() {
    pt::SoundFlag::Set(true);
    pt::AudioOptions audio;
    audio.backend = pt::AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<pt::AudioSystem>(audio));
    GetEngine().AddSystem(std::make_unique<pt::UiEventSystem>());
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
    // is only recorded here.
    EXPECT_TRUE(LoadScene("Menu", R"({"objects": [
      {"name": "Audio", "components": [{"type": "AudioManager"}]},
      {"name": "Ui", "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "RectTransform"}],
       "children": [{"name": "Yes", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "sprite": "UI_Btn_Yes"}, {"type": "Button"},
         {"type": "GrownUpGate", "_ring": "Bar", "_hint": "Hint", "hintSeconds": 1.0}],
         "children": [
           {"name": "Bar", "id": "Bar", "components": [{"type": "RectTransform"}, {"type": "LoadingBar", "raycastTarget": false}]},
           {"name": "Hint", "id": "Hint", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]}]}]}]})"));
    Frames(2);
    // Counts acceptances, so a test can tell one from two.
    TheGate()->OnHeld().Add([this] { ++m_held; });
  }
  // A test may have turned sound off; this puts it back on for whatever runs next in the process.
  ~Gate() override { pt::SoundFlag::Set(true); }

  GrownUpGate* TheGate() { return Named("Yes")->GetComponent<GrownUpGate>(); }
  bool HintShown() { return Named("Hint")->ActiveSelf(); }
  bool Speaking() { return AudioManager::GetInstance()->IsPlaying(AudioManager::Sounds::Grownup_Hold); }
  float Bar() { return Named("Bar")->GetComponent<pt::LoadingBar>()->Progress(); }
  // The button's anchors stretch it over the whole canvas, so the middle of the 1280 x 720 screen
  // lies on it.
  void Press() { FrameWith([](pt::Input& in) { in.FingerDown(0, {640, 360}); }); }
  void Release() { FrameWith([](pt::Input& in) { in.FingerUp(0, {640, 360}); }); }
  // Turns seconds into frames at 60 a second. The added half rounds to the nearest frame, so a
  // product just under a whole number does not lose one: 1.8 s gives 108 frames.
  void Hold(float seconds) { Frames(int(seconds * 60.0f + 0.5f)); }

  int m_held = 0;
};

TEST_F(Gate, ATapIsRefusedWithTheDrawnAndSpokenHint) {
  EXPECT_FALSE(HintShown());
  Press();
  Hold(0.3f);
  // Eighteen frames are 0.3 s of the two seconds, so a bar that fills evenly stands near 0.15.
  EXPECT_GT(Bar(), 0.1f) << "the bar fills while held";
  Release();
  Frames(1);
  EXPECT_EQ(m_held, 0);
  EXPECT_EQ(TheGate()->Refused(), 1);
  EXPECT_TRUE(HintShown());
  EXPECT_TRUE(Speaking());
  EXPECT_FLOAT_EQ(Bar(), 0.0f) << "and empties when let go";
  // Just over the one second that hintSeconds sets in the scene.
  Hold(1.1f);
  EXPECT_FALSE(HintShown()) << "the hint goes after its seconds";
}

TEST_F(Gate, AHoldOfTwoSecondsIsAcceptedOnceWhileTheFingerIsStillDown) {
  Press();
  Hold(1.8f);
  EXPECT_EQ(m_held, 0);
  // Together 2.1 s: the two holds stand on either side of the two-second mark, with the finger
  // down throughout.
  Hold(0.3f);
  EXPECT_EQ(m_held, 1) << "at two seconds, before the finger is lifted";
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  // Long enough for a further two-second hold, so a gate that started counting again under the
  // same finger would be caught.
  Hold(3.0f);
  Release();
  Frames(2);
  EXPECT_EQ(m_held, 1) << "once for one press, and its end is no refusal";
  EXPECT_EQ(TheGate()->Refused(), 0);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(Speaking());
  Press();
  Hold(2.1f);
  Release();
  EXPECT_EQ(m_held, 2) << "a new press, a new hold";
}

TEST_F(Gate, TheSpokenHintFollowsTheSoundFlag) {
  // The fixture's destructor turns the flag on again.
  AudioManager::GetInstance()->SetAudioStatus(false);
  Press();
  Release();
  Frames(1);
  EXPECT_TRUE(HintShown()) << "still drawn";
  EXPECT_FALSE(Speaking()) << "not said with sound off";
}

TEST_F(Gate, AFingerThatSlidesOffLetsGo) {
  Press();
  Hold(1.0f);
  FrameWith([](pt::Input& in) { in.FingerMove(0, {-50, -50}); });
  // One second on the button and 1.5 s off it make 2.5 s, so time counted after the slide would
  // have been accepted. The later lift, away from the button, must not add a second refusal.
  Hold(1.5f);
  FrameWith([](pt::Input& in) { in.FingerUp(0, {-50, -50}); });
  Frames(1);
  EXPECT_EQ(m_held, 0);
  EXPECT_EQ(TheGate()->Refused(), 1);
}

class GrownUpGateRun : public pt::test::GameRun {
 protected:
  // Returns a reference into the dump, which must outlive it. The button has to be in the dump, as
  // the result of Named is followed unchecked.
  static const json& Gate(const json& d, const std::string& button) {
    return (*Named(d, button))["state"]["GrownUpGate"];
  }
  static bool Active(const json& d, const std::string& name) { return (*Named(d, name))["activeInHierarchy"]; }
  // Reads the program's error output afresh at each call, so it shows what the latest run wrote.
  std::string Log() const {
    std::stringstream err;
    err << std::ifstream(File("err.txt")).rdbuf();
    return err.str();
  }
};

// World units of a point of the screen canvas (1280 x 720 over a camera of size 5 at the origin).
constexpr const char* kResetButton = "-7.6 -3.9";
// Ten world units cover 720 pixels, so one is 72 pixels: this point lies 130 pixels right of the
// middle and 90 below it.
constexpr const char* kResetYes = "1.806 -1.25";

TEST_F(GrownUpGateRun, TheTownIsResetOnlyByAHoldOfTwoSeconds) {
  // A room the child has changed.
  const std::filesystem::path room = File("data/Deleteable/Room5_State.save");
  // Opening a file for writing does not create its folders.
  std::filesystem::create_directories(room.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program starts.
  std::ofstream(room) << "{}";

  // One run gives three views: after the tap, one second into the hold, and the returned state at
  // the end. The hold lasts 1 + 1.2 = 2.2 s, just past what the gate asks.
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
  // Stops here if the dump could not be parsed, since the lookups below need a real object.
  ASSERT_FALSE(tapped.is_discarded());
  EXPECT_TRUE(Active(tapped, "ResetDialog")) << "a tap leaves the question open";
  EXPECT_EQ(Gate(tapped, "Btn_ResetYes")["refused"], 1);
  EXPECT_EQ(Gate(tapped, "Btn_ResetYes")["accepted"], 0);
  EXPECT_TRUE(Active(tapped, "Btn_ResetYes_Hint")) << "the drawn hint shows";
  EXPECT_NE(Log().find("Btn_ResetYes: let go too soon"), std::string::npos) << Log();

  const json holding = ReadDump("holding.json");
  ASSERT_FALSE(holding.is_discarded());
  EXPECT_TRUE(Active(holding, "ResetDialog"));
  // The tolerance leaves room for a few frames around the press.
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
  // Looked up by name in the whole dump, so a card anywhere in the scene would fail this.
  EXPECT_TRUE(Matching(tapped, "Ad_Card").empty()) << "no ad at a tap";
  EXPECT_EQ(Gate(tapped, "Btn_FreeHeart")["refused"], 1);
  EXPECT_TRUE(Active(tapped, "Btn_FreeHeart_Hint"));

  const json held = ReadDump("held.json");
  ASSERT_FALSE(held.is_discarded());
  EXPECT_FALSE(Matching(held, "Ad_Card").empty()) << "the ad plays after the hold";
  EXPECT_EQ(Gate(held, "Btn_FreeHeart")["accepted"], 1);
  // Only shows that the run ended with a readable dump; the card itself is judged from held.json.
  ASSERT_FALSE(d.is_discarded());
}

}  // namespace
