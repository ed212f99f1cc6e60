// The ready-made touch behaviours under a scripted finger: messages to the object, the sprite and
// animation steps they drive, their sounds, the squash wobble, and the buttons' tap sound.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "core/input/tap_behaviours.h"
#include "core/object/sprite_switch.h"
#include "game/game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;

// An object that writes down every message it is told.
class MessageLog : public KeloGameObj {
  PT_COMPONENT(MessageLog)
 public:
  // The scene loader creates the component, so the test can't hand it a log directly; it goes
  // through this static instead. While it is null, messages are dropped.
  static inline std::vector<std::string>* s_lines = nullptr;
  void Despatch(const std::any& msg) override {
    // A message that carries no EMsgType gives an empty optional and is left out of the log.
    const std::optional<EMsgType> m = AsMsgType(msg);
    if (!s_lines || !m) return;
    // The names are looked up by the enum's numeric value, so they must stay in the order of
    // EMsgType and cover all of it.
    const char* names[] = {"Touch", "Tap", "Drag", "Hold", "Release", "PickUp", "PickDown", "RemoveParent", "Fall"};
    s_lines->push_back(names[static_cast<int>(*m)]);
  }
};

// "Index" 0..2 enter S0..S2; "Wave" is reached by name only.
constexpr const char* kAnimator = R"({"type": "Animator", "states": [
  {"name": "S0", "index": 0, "loop": true, "length": 1}, {"name": "S1", "index": 1, "loop": true, "length": 1},
  {"name": "S2", "index": 2, "loop": true, "length": 1}, {"name": "Wave", "loop": true, "length": 1}]})";

// Both the toy's place and the point Tap() presses, so the finger lands on the prop.
constexpr glm::vec2 kToy{0.0f, 0.0f};

// Each test gets an engine with animation and audio systems, plus a save store under the fixture's
// own directory. Most tests build their scene with Room() and then play the finger with Tap();
// those that must act before the first frame, or need another layout, call LoadScene themselves.
class TapRoom : public GameFixture {
 protected:
  TapRoom() {
    ComponentRegistry::Register<MessageLog>();
    // The log belongs to this fixture while the pointer to it is static, so the destructor has to
    // clear it before the vector goes away.
    MessageLog::s_lines = &messages;
    SoundFlag::Set(true);
    // The click sound is static on Button; emptying it keeps a sound set by an earlier test from
    // being heard in this one.
    Button::SetClickSound({});
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    AudioOptions options;
    // Nothing reaches a speaker, but AudioManager still reports which sounds play, and that is
    // what Heard() asks.
    options.backend = AudioBackend::Silent;
    options.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(options));
    m_store = std::make_unique<SaveStore>((Dir() / "data").string());
  }
  ~TapRoom() override {
    MessageLog::s_lines = nullptr;
    SoundFlag::Set(true);
    m_store.reset();
  }

  // A room with a camera, the dispatcher, the audio manager, an "Ear" that logs the messages and
  // a toy prop at kToy carrying `behaviours` (JSON components, each led by a comma).
  void Room(const std::string& behaviours, const std::string& more = "") {
    // `more` takes whole extra objects without a leading comma, unlike `behaviours`, since the
    // comma is added here only when there is something to add.
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
                       {"name": "Audio", "components": [{"type": "AudioManager"}]},
                       {"name": "Ear", "id": "Ear", "components": [{"type": "MessageLog"}]}, )" +
                    Prop("Toy", kToy, {1, 1}, "", behaviours) + (more.empty() ? "" : ", " + more) + "]}";
    // A failed ASSERT leaves only this helper; the test that called Room() goes on.
    ASSERT_TRUE(LoadScene("Room", s));
    Frames(1);
  }
  void Tap() {
    Down(kToy);
    Up(kToy);
  }
  AudioManager* Audio() { return Named("Audio")->GetComponent<AudioManager>(); }
  // Whether `sound` started since the last call (the pool is emptied each time).
  bool Heard(Sounds sound) {
    // Read before the pool is emptied. The emptying also stops every other sound, so two different
    // sounds of one tap can't be checked with two calls.
    const bool heard = Audio()->IsPlaying(sound);
    Audio()->StopAllSound();
    return heard;
  }
  template <class T>
  T* Toy() {
    return Named("Toy")->GetComponent<T>();
  }
  // Reads the parameter from the Animator itself and not a counter in the behaviour, so a test
  // sees what really arrived there.
  int ToyIndex() { return Toy<Animator>()->GetInteger("Index"); }

  std::vector<std::string> messages;
  std::unique_ptr<SaveStore> m_store;
};

// The toy is its own sprite target. Id 0 shows "Off" and id 1 shows "On"; looping takes id 1 back
// to 0.
const std::string kSwitcher = R"(, {"type": "SwitchableSprite", "_isLooping": true, "_switchInfos": {
    "spriteTarget": "Toy", "data": [{"spritesToSwitch": "Off"}, {"spritesToSwitch": "On"}]}})";

// Two taps walk the id 0, 1, 0, and each one plays the sound, the step back to 0 included. Every
// tap sends "Touch" at the press and "Tap" after it.
TEST_F(TapRoom, Tap2DTellsTheObjectAndSwitchesWithItsSoundEveryTap) {
  // `_sound` is written as a number in the scene; 34 is the one the test hears as Sounds::duck.
  Room(kSwitcher + R"(, {"type": "Tap2D", "_switchable": "Toy", "_keloGameObject": "Ear", "_sound": 34})");
  Tap();
  EXPECT_EQ(Toy<SwitchableSprite>()->GetCurrentId(), 1);
  EXPECT_EQ(Toy<SpriteRenderer>()->Sprite(), "On");
  EXPECT_TRUE(Heard(Sounds::duck));
  Tap();
  EXPECT_EQ(Toy<SwitchableSprite>()->GetCurrentId(), 0);
  EXPECT_TRUE(Heard(Sounds::duck));
  EXPECT_EQ(messages, (std::vector<std::string>{"Touch", "Tap", "Touch", "Tap"}));
}

TEST_F(TapRoom, Tap2DTurnedOffStillSendsTouchesButTapsDoNothing) {
  Room(kSwitcher + R"(, {"type": "Tap2D", "_switchable": "Toy", "_keloGameObject": "Ear", "_sound": 34,
                         "enableTap2D": false})");
  Tap();
  EXPECT_EQ(messages, (std::vector<std::string>{"Touch"}));
  EXPECT_EQ(Toy<SwitchableSprite>()->GetCurrentId(), 0);
  EXPECT_FALSE(Heard(Sounds::duck));
  // Called directly, a switched-off behaviour answers false, so the refusal doesn't depend on how
  // the finger was dispatched.
  EXPECT_FALSE(Toy<Tap2D>()->OnTap());

  // Turning it on at run time is enough: the id was still 0 after the ignored tap, so the next tap
  // brings it to 1.
  Toy<Tap2D>()->EnableTap2D(true);
  Tap();
  EXPECT_EQ(Toy<SwitchableSprite>()->GetCurrentId(), 1);
}

// With `_stateCount` 2 the index goes 0, 1, 0 and never gets to S2. The step to 1 sounds and the
// return to 0 is silent, whereas a sprite switch sounds both ways.
TEST_F(TapRoom, Tap2DWithATwoStepAnimationSoundsOnlyGoingUp) {
  Room(std::string(", ") + kAnimator + R"(, {"type": "PlayableAnim", "_animator": "Toy", "_stateCount": 2},
       {"type": "Tap2D", "_playable": "Toy", "_sound": 34})");
  Tap();
  EXPECT_EQ(ToyIndex(), 1);
  EXPECT_TRUE(Heard(Sounds::duck));
  Tap();
  EXPECT_EQ(ToyIndex(), 0);
  EXPECT_FALSE(Heard(Sounds::duck));
  EXPECT_TRUE(messages.empty());  // no object wired: nothing told, the rest still done
}

TEST_F(TapRoom, Touch2DStepsOnPressAndAgainOnRelease) {
  Room(std::string(", ") + kAnimator + R"(, {"type": "PlayableAnim", "_animator": "Toy", "_stateCount": 2},
       {"type": "Touch2D", "_playable": "Toy", "_keloGameObject": "Ear"})");
  Down(kToy);
  EXPECT_EQ(ToyIndex(), 1);
  // A long hold adds no step of its own. It also outlasts the 30-frame hold that no longer counts
  // as a tap, which shows that the second step comes from the release.
  Frames(40);
  EXPECT_EQ(ToyIndex(), 1);
  Up(kToy);
  EXPECT_EQ(ToyIndex(), 0);
  EXPECT_EQ(messages, (std::vector<std::string>{"Touch", "Release"}));
}

// Unlike Tap2D, this behaviour tells the object only about the tap; the press sends no "Touch".
TEST_F(TapRoom, SwitchableSpriteOnTapStepsTheSwitcher) {
  Room(kSwitcher + R"(, {"type": "SwitchableSpriteOnTap", "_switchable": "Toy", "_keloGameObject": "Ear"})");
  Tap();
  EXPECT_EQ(Toy<SpriteRenderer>()->Sprite(), "On");
  EXPECT_EQ(messages, (std::vector<std::string>{"Tap"}));
}

TEST_F(TapRoom, SwitchingSpriteOnTapShowsTheNextSpriteLoopingOrStoppingAtTheLast) {
  struct Case {
    bool looping;
    // The sprite seen after each of the four taps; "A" is id 0, so the first tap already shows
    // "B".
    std::vector<std::string> shown;
  };
  for (const Case& c : {Case{false, {"B", "C", "C", "C"}}, Case{true, {"B", "C", "A", "B"}}}) {
    // Both cases share one fixture and its log; without this the second would count eight messages
    // instead of four.
    messages.clear();
    Room(std::string(R"(, {"type": "SwitchingSpriteOnTap", "spriteTarget": "Toy", "_keloGameObject": "Ear",
                          "SpritesSwitching": ["A", "B", "C"], "isLooping": )") +
         (c.looping ? "true" : "false") + "}");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
      Tap();
      shown.push_back(Toy<SpriteRenderer>()->Sprite());
    }
    EXPECT_EQ(shown, c.shown) << (c.looping ? "looping" : "not looping");
    // Looping wraps the id, so four taps over three sprites give 1, 2, 0, 1. Without looping the
    // id keeps counting to 4 while the picture stays at "C", so it must not be taken for an index
    // into the list.
    EXPECT_EQ(Toy<SwitchingSpriteOnTap>()->GetCurrentSpriteId(), c.looping ? 1 : 4);
    EXPECT_EQ(messages.size(), 4u);
  }
}

const std::string kAnimTap = std::string(R"(, {"type": "PlayingAnimTap", "animTarget": "Toy", "stateCount": 3,
    "_sound": 34}, )") + kAnimator;

// Four taps with three states give 1, 2, 0, 1, and the wrap to 0 sounds like any other step,
// unlike the two-step animation under Tap2D.
TEST_F(TapRoom, PlayingAnimTapCyclesTheIndexWithItsSound) {
  Room(kAnimTap);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Tap();
    seen.push_back(ToyIndex());
    EXPECT_TRUE(Heard(Sounds::duck)) << i;
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(Toy<PlayingAnimTap>()->CurrentNameHash(), Animator::StringToHash("S1"));
}

TEST_F(TapRoom, PlayingAnimTapReplaysARestoredStateOnItsFirstFrame) {
  // Room() would already run the first frame, and the state has to be set before it, so the scene
  // is loaded by hand.
  ASSERT_TRUE(LoadScene("Room", SceneOf({MainCamera(), Prop("Toy", kToy, {1, 1}, "", kAnimTap)})));
  // "Wave" has no index, so index 1 alone would lead to S1. Ending up in "Wave" shows that the
  // name hash was replayed.
  Toy<PlayingAnimTap>()->SetState(1, Animator::StringToHash("Wave"));
  Frames(1);
  EXPECT_EQ(Toy<Animator>()->CurrentStateName(), "Wave");
  EXPECT_EQ(ToyIndex(), 1);
  // Only once: a later Play elsewhere is not undone.
  Toy<Animator>()->Play("S0");
  Frames(2);
  EXPECT_EQ(Toy<Animator>()->CurrentStateName(), "S0");
  // The hash follows the state the Animator is in now, not the one that was restored.
  EXPECT_EQ(Toy<PlayingAnimTap>()->CurrentNameHash(), Animator::StringToHash("S0"));
}

// With no `animTarget` the index still steps from 0 to 1, but the sound stays out although
// `_sound` is set.
TEST_F(TapRoom, PlayingAnimTapWithoutAnAnimatorOnlyCounts) {
  Room(R"(, {"type": "PlayingAnimTap", "stateCount": 2, "_sound": 34})");
  Tap();
  EXPECT_EQ(Toy<PlayingAnimTap>()->AnimIndex(), 1);
  EXPECT_FALSE(Heard(Sounds::duck));
}

// Squash ----------------------------------------------------------------------------------------

struct SquashCase {
  const char* label;
  // The value of `typeDeMouvement`: 0 squashes both axes, 1 only x, 2 only y.
  int type;
  // The x scale at rest; -1 is a toy mirrored to face the other way.
  float restX;
  glm::vec2 atOnce;  // the scale the tap jumps to
};

TEST_F(TapRoom, SquashJumpsToTheFullSquashAlongItsAxes) {
  const std::vector<SquashCase> cases = {
      {"XY keeps the area", 0, 1.0f, {1.2f, 1.0f / 1.2f}},
      {"OnlyX", 1, 1.0f, {1.2f, 1.0f}},
      {"OnlyY", 2, 1.0f, {1.0f, 1.2f}},
      {"mirrored XY does not flip", 0, -1.0f, {-1.2f, 1.0f / 1.2f}},
  };
  for (const SquashCase& c : cases) {
    ASSERT_TRUE(LoadScene("Room", SceneOf({MainCamera(),
                                           R"({"name": "Toy", "id": "Toy", "scale": [)" + std::to_string(c.restX) +
                                               R"(, 1, 1], "components": [{"type": "SquashableOnTap", "Target": "Toy",
                                               "typeDeMouvement": )" + std::to_string(c.type) + "}]}"})));
    Frames(1);
    // Started directly and measured with no frame in between: the jump to the full squash happens
    // inside the call. With both axes, x goes to 1.2 and y to 1 / 1.2, so their product stays 1.
    Toy<SquashableOnTap>()->StartSquash();
    const glm::vec3 s = Named("Toy")->GetTransform().LocalScale();
    EXPECT_NEAR(s.x, c.atOnce.x, 1e-5f) << c.label;
    EXPECT_NEAR(s.y, c.atOnce.y, 1e-5f) << c.label;
  }
}

TEST_F(TapRoom, SquashOfAMirroredToyWobblesBackToItsRestScaleWithoutFlipping) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({MainCamera(), R"({"name": "Touch", "components": [{"type": "TouchEventManager"}]})",
                                         Prop("Toy", kToy, {1, 1}, "", R"(, {"type": "SquashableOnTap", "Target": "Toy"})")})));
  // Mirrored before the first frame runs; the amplitudes read below carry the minus sign of this
  // scale.
  Named("Toy")->GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
  Frames(1);
  auto* squash = Toy<SquashableOnTap>();
  EXPECT_EQ(squash->AmplitudeMax(), glm::vec2(-1.0f, 1.0f));
  // The lower amplitude is 0.8 of the rest scale on each axis, sign kept: 0.8 * -1 = -0.8.
  EXPECT_EQ(squash->AmplitudeMin(), glm::vec2(-0.8f, 0.8f));
  Tap();
  float widest = 0.0f;
  int frames = 0;
  // The cap ends the loop if the wobble never settles; the duration check below then fails instead
  // of the test hanging.
  while (squash->IsRunning() && frames < 400) {
    const glm::vec3 s = Named("Toy")->GetTransform().LocalScale();
    EXPECT_LT(s.x, 0.0f) << frames;
    // The area holds through the whole wobble, not just at the jump: -1.2 * (1 / 1.2) = -1.
    EXPECT_NEAR(s.x * s.y, -1.0f, 1e-4f) << frames;
    widest = std::max(widest, -s.x);
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(widest, 1.2f, 0.02f);  // first seen one step after the jump
  EXPECT_NEAR(frames * kFrame, 2.0f, 0.05f);
  // Compared exactly: the wobble must finish on the rest scale itself, or small errors would add
  // up over many taps.
  EXPECT_EQ(Named("Toy")->GetTransform().LocalScale(), glm::vec3(-1.0f, 1.0f, 1.0f));
}

TEST_F(TapRoom, ASecondTapRestartsTheWobbleAtTheSamePace) {
  ASSERT_TRUE(LoadScene("Room", SceneOf({MainCamera(), R"({"name": "Toy", "id": "Toy", "components": [
      {"type": "SquashableOnTap", "Target": "Toy", "elasticity": 1}]})"})));
  Frames(1);
  auto* squash = Toy<SquashableOnTap>();
  squash->StartSquash();
  Frames(30);
  squash->StartSquash();
  EXPECT_NEAR(Named("Toy")->GetTransform().LocalScale().x, 1.2f, 1e-5f);
  Frames(30);
  // The restart sets the time back and counts one step itself, so 30 more frames give 31. A clock
  // that ran on, or two wobbles advancing it together, would read about twice that.
  EXPECT_NEAR(squash->Time(), 31 * kFrame, 1e-4f);
  EXPECT_TRUE(squash->IsRunning());
  Frames(40);
  EXPECT_FALSE(squash->IsRunning());
  EXPECT_EQ(Named("Toy")->GetTransform().LocalScale(), glm::vec3(1.0f));
}

// Buttons ---------------------------------------------------------------------------------------

TEST_F(TapRoom, ButtonClickGivesEveryButtonBelowItTheTapSound) {
  Room("");
  GameObject* panel = GetEngine().CreateGameObject("Panel");
  Button* shown = GetEngine().CreateGameObject("Play", &panel->GetTransform())->AddComponent<Button>();
  GameObject* hiddenGo = GetEngine().CreateGameObject("Shop", &panel->GetTransform());
  hiddenGo->SetActive(false);
  Button* hidden = hiddenGo->AddComponent<Button>();
  Button* elsewhere = GetEngine().CreateGameObject("Other")->AddComponent<Button>();
  auto* click = panel->AddComponent<ButtonClick>();
  // The inactive button is counted too, and the one outside the panel is not.
  EXPECT_EQ(click->ButtonCount(), 2);

  shown->Press();
  EXPECT_TRUE(Heard(Sounds::Tap));
  elsewhere->Press();
  EXPECT_FALSE(Heard(Sounds::Tap));
  hiddenGo->SetActive(true);
  hidden->Press();
  EXPECT_TRUE(Heard(Sounds::Tap));

  SoundFlag::Set(false);
  shown->Press();
  EXPECT_FALSE(Heard(Sounds::Tap));
  // Switched back on before the ButtonClick is destroyed, so the silence at the end can only come
  // from its removal.
  SoundFlag::Set(true);

  GetEngine().Destroy(click);
  Frames(1);
  shown->Press();
  EXPECT_FALSE(Heard(Sounds::Tap));
}

}  // namespace
}  // namespace pt::test
