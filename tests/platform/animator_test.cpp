// Animators: the "Index" rule, playing by name and hash, events at times, sprite frames and
// transform keys, and controllers that cannot be used.
#include "fixtures/engine_fixture.h"

#include "platform/anim/animator.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// Every state change and event its object's animator reports, as "exit:Idle", "enter:Red",
// "event:End", into one shared list.
class StateLog : public Component, public AnimatorStateListener, public AnimationEventReceiver {
  PT_COMPONENT(StateLog)
 public:
  // Not owned: it points at the running fixture's list, which lets a component made by
  // AddComponent report without being handed anything. While it is null, lines are dropped.
  static inline std::vector<std::string>* s_lines = nullptr;
  // State entered -> state to Play from inside the enter callback.
  std::string replayFrom, replayTo;

  // Logs before it calls Play, so the entered state is in the list ahead of whatever the nested
  // change reports. With replayFrom left empty no named state matches, and the callback only logs.
  void OnStateEnter(Animator& animator, const std::string& state) override {
    Add("enter:" + state);
    if (state == replayFrom) animator.Play(replayTo);
  }
  void OnStateExit(Animator&, const std::string& state) override { Add("exit:" + state); }
  void OnAnimationEvent(const std::string& name) override { Add("event:" + name); }

 private:
  static void Add(const std::string& line) {
    if (s_lines) s_lines->push_back(line);
  }
};

// Idle (0) and Red (1) loop; Pour (2) plays once and goes back to Idle; Hidden has no index.
constexpr const char* kCup = R"({"states": [
  {"name": "Idle", "index": 0, "loop": true, "length": 1.0, "frames": [{"time": 0, "sprite": "Cup_Empty"}]},
  {"name": "Red", "index": 1, "loop": true, "length": 1.0,
   "frames": [{"time": 0, "sprite": "Cup_Red"}, {"time": 0.5, "sprite": "Cup_RedFull"}]},
  {"name": "Pour", "index": 2, "length": 0.5, "next": "Idle",
   "keys": [{"time": 0, "position": [0, 0, 0], "rotationZ": 0}, {"time": 0.5, "position": [2, 4, 0], "rotationZ": 90}],
   "events": [{"time": 0.5, "name": "End"}, {"time": 0.25, "name": "Half"}]},
  {"name": "Hidden", "length": 0.5}
], "default": "Idle"})";

// Owns the list that StateLog and the code listeners both write to, so one comparison checks the
// order between the two kinds of callback.
class AnimatorTest : public EngineFixture {
 protected:
  AnimatorTest() {
    // The system is added before a test creates any object, so the first frame already runs the
    // animators.
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    StateLog::s_lines = &lines;
  }
  // Members are destroyed before the base class, so `lines` is gone by the time EngineFixture is
  // torn down. Clearing the pointer here keeps a late callback from writing to a dead list.
  ~AnimatorTest() override { StateLog::s_lines = nullptr; }

  // An object "Cup" with a sprite renderer, a StateLog and an animator playing `controller`;
  // started, so the default state has been entered.
  Animator* MakeCup(const std::string& controller = kCup) {
    cup = GetEngine().CreateGameObject("Cup");
    sprite = cup->AddComponent<SpriteRenderer>();
    stateLog = cup->AddComponent<StateLog>();
    Animator* animator = cup->AddComponent<Animator>();
    EXPECT_TRUE(animator->SetControllerText(controller, "Cup.json"));
    // These listeners go on before the first frame, otherwise the entry into the default state
    // would be missed. They add a "code-" prefix, which tells them apart from StateLog's lines for
    // the same change.
    animator->StateEntered().Add([this](const std::string& s) { lines.push_back("code-enter:" + s); });
    animator->StateExited().Add([this](const std::string& s) { lines.push_back("code-exit:" + s); });
    animator->EventFired().Add([this](const std::string& s) { lines.push_back("code-event:" + s); });
    // A step of no time starts the object but leaves the state at time 0, so tests can count their
    // own steps from zero.
    GetEngine().Frame(0.0f);
    return animator;
  }
  // The lines so far, then forgets them.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }

  std::vector<std::string> lines;
  // Plain pointers to what MakeCup built last. They stay null in tests that build their own
  // objects, and a second MakeCup call replaces them while the first cup lives on in the engine.
  GameObject* cup = nullptr;
  SpriteRenderer* sprite = nullptr;
  StateLog* stateLog = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(AnimatorTest, StartEntersTheDefaultState) {
  Animator* a = MakeCup();
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // No exit line comes first, because nothing was playing before the default state.
  EXPECT_EQ(Take(), (Lines{"enter:Idle", "code-enter:Idle"}));
  EXPECT_EQ(sprite->Sprite(), "Cup_Empty");
}

TEST_F(AnimatorTest, IndexEntersTheStateWithThatIndex) {
  // The steps build on each other: each starts in the state the one before left, and `warnings` is
  // the running total since the log was cleared, not the number for that step.
  struct Step {
    const char* play;  // a state to Play first, or nullptr
    int index;
    const char* state;
    Lines lines;
    int warnings;
  };
  // The last step shows what the rule compares. Index is already 0 and Play("Hidden") does not
  // change it, yet setting 0 again leaves Hidden for Idle. So the test is against the state now
  // playing, not against the parameter's old value.
  const Step steps[] = {
      {nullptr, 1, "Red", {"exit:Idle", "code-exit:Idle", "enter:Red", "code-enter:Red"}, 0},
      {nullptr, 1, "Red", {}, 0},                            // the same index again: nothing
      {nullptr, 7, "Red", {}, 1},                            // no such index: stays, warns
      {nullptr, 7, "Red", {}, 1},                            // ...once
      {nullptr, 0, "Idle", {"exit:Red", "code-exit:Red", "enter:Idle", "code-enter:Idle"}, 1},
      {"Hidden", 0, "Idle",                                  // Index 0 again, but from another state
       {"exit:Idle", "code-exit:Idle", "enter:Hidden", "code-enter:Hidden", "exit:Hidden", "code-exit:Hidden",
        "enter:Idle", "code-enter:Idle"}, 1},
  };
  Animator* a = MakeCup();
  Take();
  log::ClearCaptured();
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (s.play) a->Play(s.play);
    a->SetInteger("Index", s.index);
    EXPECT_EQ(a->CurrentStateName(), s.state) << "step " << i;
    // The parameter takes the value even when no state has it: after setting 7 it reads 7 while
    // Red goes on playing.
    EXPECT_EQ(a->GetInteger("Index"), s.index) << "step " << i;
    EXPECT_EQ(Take(), s.lines) << "step " << i;
    EXPECT_EQ(log::WarningCount(), s.warnings) << "step " << i << "\n" << log::LastLines();
  }
  EXPECT_NE(std::string(log::LastLines()).find("index 7"), std::string::npos) << log::LastLines();
  // A parameter that was never set reads as 0 and needs no declaration.
  EXPECT_EQ(a->GetInteger("Unset"), 0);
}

TEST_F(AnimatorTest, IndexBeforeStartStandsInForTheDefault) {
  GameObject* go = GetEngine().CreateGameObject("Cup");
  go->AddComponent<SpriteRenderer>();
  go->AddComponent<StateLog>();
  Animator* a = go->AddComponent<Animator>();
  ASSERT_TRUE(a->SetControllerText(kCup, "Cup.json"));
  // Nothing is playing yet, so this only stores the value; the first frame then picks Red by it,
  // and Idle is neither entered nor left.
  a->SetInteger("Index", 1);
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "Red");
  // There are no "code-" lines because this cup is built by hand, without MakeCup's listeners.
  EXPECT_EQ(Take(), (Lines{"enter:Red"}));
}

TEST_F(AnimatorTest, PlayByNameAndByHashRestartsTheState) {
  Animator* a = MakeCup();
  EXPECT_TRUE(a->Play("Red"));
  GetEngine().Frame(0.25f);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.25f);
  Take();

  // Unlike setting the same Index twice, playing the current state again leaves it, enters it and
  // puts its time back to 0.
  EXPECT_TRUE(a->Play(Animator::StringToHash("Red")));
  EXPECT_EQ(Take(), (Lines{"exit:Red", "code-exit:Red", "enter:Red", "code-enter:Red"}));
  EXPECT_EQ(a->NormalizedTime(), 0.0f);
  EXPECT_TRUE(a->IsInState("Red"));
  EXPECT_FALSE(a->IsInState("Idle"));
  EXPECT_EQ(a->CurrentStateHash(), Animator::StringToHash("Red"));
  EXPECT_EQ(a->GetInteger("Index"), 0);  // Play leaves the parameter alone

  log::ClearCaptured();
  EXPECT_FALSE(a->Play("Nope"));
  // An int is taken as a state hash. An unknown name and an unknown hash behave alike: false is
  // returned, one warning is logged, and the current state goes on with no callbacks.
  EXPECT_FALSE(a->Play(12345));
  EXPECT_EQ(a->CurrentStateName(), "Red");
  EXPECT_EQ(log::WarningCount(), 2) << log::LastLines();
  EXPECT_TRUE(Take().empty());
}

TEST_F(AnimatorTest, StateHashesAreFnv1aOfTheName) {
  // Worked out separately (FNV-1a, 32 bits, read as a signed int); saved games keep these.
  EXPECT_EQ(Animator::StringToHash(""), -2128831035);
  // One round by hand: 2166136261 xor 97, times 16777619, modulo 2^32, is 3826002220. Less
  // 4294967296, that reads as -468965076 in a signed int.
  EXPECT_EQ(Animator::StringToHash("a"), -468965076);
  EXPECT_EQ(Animator::StringToHash("Idle"), 1168775091);
  EXPECT_EQ(Animator::StringToHash("SalonSprayer_Play"), -1819709045);
  EXPECT_EQ(Animator::StringToHash("Seesaw_On"), 1372779679);
}

TEST_F(AnimatorTest, AChangeAskedForFromAnEnterCallbackFollowsIt) {
  Animator* a = MakeCup();
  stateLog->replayFrom = "Hidden";
  stateLog->replayTo = "Red";
  Take();
  // The Play made inside the callback waits until every listener has heard of Hidden, so
  // "code-enter:Hidden" comes before "exit:Hidden". It is still carried out before this outer call
  // returns, with no frame in between.
  a->Play("Hidden");
  EXPECT_EQ(a->CurrentStateName(), "Red");
  EXPECT_EQ(Take(), (Lines{"exit:Idle", "code-exit:Idle", "enter:Hidden", "code-enter:Hidden", "exit:Hidden",
                           "code-exit:Hidden", "enter:Red", "code-enter:Red"}));
}

// Events -------------------------------------------------------------------------------------------

TEST_F(AnimatorTest, ANonLoopingStateFiresItsEventsOnceAndGoesToNext) {
  Animator* a = MakeCup();
  a->SetInteger("Index", 2);
  Take();
  for (int i = 0; i < 60; ++i) GetEngine().Frame(kFrame);  // a whole second: the state lasts half
  // The controller lists End before Half, but they fire by time: 0.25, then 0.5. The event at the
  // very end still fires before the state is left.
  EXPECT_EQ(Take(), (Lines{"event:Half", "code-event:Half", "event:End", "code-event:End", "exit:Pour",
                           "code-exit:Pour", "enter:Idle", "code-enter:Idle"}));
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ABigStepFiresEveryEventItCrossesInTimeOrder) {
  Animator* a = MakeCup();
  a->SetInteger("Index", 2);
  Take();
  // One step of six times the state's length must give the same lines as the sixty small ones.
  // Idle has no events, so nothing follows its entry.
  GetEngine().Frame(3.0f);
  EXPECT_EQ(Take(), (Lines{"event:Half", "code-event:Half", "event:End", "code-event:End", "exit:Pour",
                           "code-exit:Pour", "enter:Idle", "code-enter:Idle"}));
}

TEST_F(AnimatorTest, TheEndEventOfAStateWithoutNextFiresOnce) {
  // Without a "default", the only state listed is the one that starts.
  Animator* a = MakeCup(R"({"states": [{"name": "Once", "length": 0.5, "events": [{"time": 0.5, "name": "End"}]}]})");
  Take();
  for (int i = 0; i < 90; ++i) GetEngine().Frame(kFrame);
  EXPECT_EQ(Take(), (Lines{"event:End", "code-event:End"}));
  EXPECT_EQ(a->CurrentStateName(), "Once");
  // With no "next" the state holds at its end: after 1.5 s of a 0.5 s state the normalized time is
  // 1, not 3, and End is not fired again.
  EXPECT_EQ(a->NormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ALoopingStateFiresItsEventsEveryLoop) {
  const char* ticking = R"({"states": [{"name": "Tick", "loop": true, "length": 1.0,
      "events": [{"time": 0.5, "name": "B"}, {"time": 0, "name": "A"}]}]})";
  {
    Animator* a = MakeCup(ticking);
    // The start's own step (of no time) reaches the event at 0.
    EXPECT_EQ(Take(), (Lines{"enter:Tick", "code-enter:Tick", "event:A", "code-event:A"}));
    // The next event would be B at 2.5, past the 2.25 reached, so the list stops at the second A.
    GetEngine().Frame(2.25f);  // one step over two loops: 0.5, 1, 1.5, 2
    EXPECT_EQ(Take(), (Lines{"event:B", "code-event:B", "event:A", "code-event:A", "event:B", "code-event:B",
                             "event:A", "code-event:A"}));
    // For a looping state the whole loops are counted too, so this is 2.25 and not 0.25.
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 2.25f);
  }
  // In small steps the same events come, each once.
  Animator* b = MakeCup(ticking);
  // The first cup is still ticking into the same list. This extra listener adds the bare name for
  // the second animator alone, and the one-character filter below picks out just those lines.
  b->EventFired().Add([this](const std::string& s) { lines.push_back(s); });
  Take();
  for (int i = 0; i < 135; ++i) GetEngine().Frame(kFrame);  // 2.25 s
  Lines names;
  for (const std::string& l : Take())
    if (l.size() == 1) names.push_back(l);
  EXPECT_EQ(names, (Lines{"B", "A", "B", "A"}));
}

TEST_F(AnimatorTest, EventsReachEnabledReceiversAndFireEventRaisesOneNow) {
  Animator* a = MakeCup();
  stateLog->SetEnabled(false);
  Take();
  // No frame runs between the call and the check, so the event is delivered inside FireEvent.
  // Listeners added in code hear it even while the component receiver is disabled.
  a->FireEvent("Splash");
  EXPECT_EQ(Take(), (Lines{"code-event:Splash"}));
  stateLog->SetEnabled(true);
  a->FireEvent("Splash");
  EXPECT_EQ(Take(), (Lines{"event:Splash", "code-event:Splash"}));
}

// Frames and keys ---------------------------------------------------------------------------------

TEST_F(AnimatorTest, SpritesChangeAtTheFrameTimeAndKeysInterpolate) {
  Animator* a = MakeCup();
  a->SetInteger("Index", 1);
  EXPECT_EQ(sprite->Sprite(), "Cup_Red");  // the pose at 0 shows at once
  GetEngine().Frame(0.45f);
  EXPECT_EQ(sprite->Sprite(), "Cup_Red");
  // The times add up to 0.5, exactly the second frame's time: a frame shows from its own time on,
  // not only after it.
  GetEngine().Frame(0.05f);
  EXPECT_EQ(sprite->Sprite(), "Cup_RedFull");
  GetEngine().Frame(0.5f);  // the next loop starts with the first frame again
  EXPECT_EQ(sprite->Sprite(), "Cup_Red");

  // A sprite set by the game stays until the animator reaches another frame.
  sprite->SetSprite("Cup_Broken");
  // This is 0.1 into the second loop and the next frame is at 0.5, so the animator has no reason
  // to write the sprite.
  GetEngine().Frame(0.1f);
  EXPECT_EQ(sprite->Sprite(), "Cup_Broken");

  // A scale other than 1 is set first, so that a reset by the animator would show in the check
  // below.
  cup->GetTransform().SetLocalScale({3, 3, 1});
  a->SetInteger("Index", 2);
  // A quarter of the 0.5 s between the keys: x is 2 * 0.25 = 0.5, y is 4 * 0.25 = 1 and the
  // rotation is 90 * 0.25 = 22.5.
  GetEngine().Frame(0.125f);
  EXPECT_FLOAT_EQ(cup->GetTransform().LocalPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(cup->GetTransform().LocalPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(cup->GetTransform().LocalEulerAngles().z, 22.5f);
  EXPECT_EQ(cup->GetTransform().LocalScale(), glm::vec3(3, 3, 1));  // no scale keys: left alone
  // This brings Pour to its end at 0.5. The last key must be applied before the state gives way to
  // Idle, which has no keys and so leaves the transform there.
  GetEngine().Frame(0.375f);
  EXPECT_EQ(cup->GetTransform().LocalPosition(), glm::vec3(2, 4, 0));  // the last key exactly
  EXPECT_FLOAT_EQ(cup->GetTransform().LocalEulerAngles().z, 90.0f);
}

TEST_F(AnimatorTest, AStateTargetDrivesThatChild) {
  GameObject* lamp = GetEngine().CreateGameObject("Lamp");
  GameObject* bulb = GetEngine().CreateGameObject("Bulb", &lamp->GetTransform());
  SpriteRenderer* light = bulb->AddComponent<SpriteRenderer>();
  Animator* a = lamp->AddComponent<Animator>();
  ASSERT_TRUE(a->SetControllerText(R"({"states": [
      {"name": "Off", "index": 0, "target": "Bulb", "frames": [{"time": 0, "sprite": "Bulb_Off"}]},
      {"name": "On", "index": 1, "target": "Bulb", "frames": [{"time": 0, "sprite": "Bulb_On"}]},
      {"name": "Lost", "index": 2, "target": "Nowhere", "frames": [{"time": 0, "sprite": "X"}]}]})",
                                   "Lamp.json"));
  Frames(1);
  EXPECT_EQ(light->Sprite(), "Bulb_Off");
  a->SetInteger("Index", 1);
  // The new state's first frame reaches the child inside SetInteger, without waiting for a frame.
  EXPECT_EQ(light->Sprite(), "Bulb_On");
  log::ClearCaptured();
  // A target that is not found does not stop the state from being entered, and it is warned about
  // once, not again on each of the three frames.
  a->SetInteger("Index", 2);
  Frames(3);
  EXPECT_EQ(a->CurrentStateName(), "Lost");
  EXPECT_EQ(log::WarningCount(), 1) << log::LastLines();
}

TEST_F(AnimatorTest, ADisabledAnimatorOrAnInactiveObjectDoesNotAdvance) {
  Animator* a = MakeCup();
  a->SetInteger("Index", 1);
  a->SetEnabled(false);
  GetEngine().Frame(0.6f);
  // The time is checked as well as the sprite, since 0.6 s of progress would already have passed
  // the frame at 0.5.
  EXPECT_EQ(a->StateTime(), 0.0);
  EXPECT_EQ(sprite->Sprite(), "Cup_Red");
  a->SetEnabled(true);
  cup->SetActive(false);
  GetEngine().Frame(0.6f);
  EXPECT_EQ(a->StateTime(), 0.0);
  cup->SetActive(true);
  GetEngine().Frame(0.6f);
  EXPECT_EQ(sprite->Sprite(), "Cup_RedFull");

  a->SetSpeed(0.5f);
  // Red is already playing, so Play is used to put its time back to 0. Then 0.6 s at half speed
  // gives 0.3, short of the frame at 0.5.
  a->Play("Red");
  GetEngine().Frame(0.6f);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.3f);
  EXPECT_EQ(sprite->Sprite(), "Cup_Red");
}

// Controllers from the scene ----------------------------------------------------------------------

TEST_F(AnimatorTest, ControllersComeFromFilesOrInlineStates) {
  // The file has to be there before the scene that names it is loaded.
  WriteFile("animators/Cup.json", kCup);
  ASSERT_TRUE(LoadScene("Kitchen", R"({"objects": [
      {"name": "Cup", "components": [{"type": "SpriteRenderer"},
                                     {"type": "Animator", "controller": "animators/Cup.json", "speed": 2}]},
      {"name": "Lamp", "components": [{"type": "SpriteRenderer"},
                                      {"type": "Animator", "default": "On", "states": [
                                        {"name": "Off", "index": 0, "frames": [{"time": 0, "sprite": "Lamp_Off"}]},
                                        {"name": "On", "index": 1, "frames": [{"time": 0, "sprite": "Lamp_On"}]}]}]}
  ]})"));
  Frames(1);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  Animator* cupAnim = Named("Cup")->GetComponent<Animator>();
  Animator* lampAnim = Named("Lamp")->GetComponent<Animator>();
  EXPECT_EQ(cupAnim->CurrentStateName(), "Idle");
  EXPECT_EQ(cupAnim->Speed(), 2.0f);
  EXPECT_EQ(cupAnim->Controller()->source, "animators/Cup.json");
  // On is listed second, so this shows that the inline "default" is used and not just the first
  // state.
  EXPECT_EQ(lampAnim->CurrentStateName(), "On");
  EXPECT_EQ(Named("Lamp")->GetComponent<SpriteRenderer>()->Sprite(), "Lamp_On");
  lampAnim->SetInteger("Index", 0);
  EXPECT_EQ(Named("Lamp")->GetComponent<SpriteRenderer>()->Sprite(), "Lamp_Off");
}

TEST_F(AnimatorTest, AControllerThatCannotBeUsedIsOneErrorNamingTheFile) {
  struct Case {
    const char* file;     // written to animators/Bad.json when not null
    const char* field;    // the component's "controller"
    const char* message;  // part of the one error
  };
  const Case cases[] = {
      {nullptr, "animators/Missing.json", "animators/Missing.json"},
      {nullptr, "../outside.json", "inside the assets folder"},
      {"{not json", "animators/Bad.json", "animators/Bad.json"},
      {R"({"states": []})", "animators/Bad.json", "at least one state"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "animators/Bad.json", "two states are named \"A\""},
      {R"({"states": [{"name": "A", "index": 1}, {"name": "B", "index": 1}]})", "animators/Bad.json", "share the index 1"},
      {R"({"states": [{"name": "A", "next": "Z"}]})", "animators/Bad.json", "\"next\" names no state"},
      {R"({"states": [{"name": "A", "loop": true}]})", "animators/Bad.json", "looping state needs a \"length\""},
      {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 2, "name": "E"}]}]})", "animators/Bad.json",
       "past the state's length"},
      {R"({"states": [{"name": "A"}], "default": "B"})", "animators/Bad.json", "\"default\" names no state"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same path, so a result kept from an earlier scene would show up
    // here as the wrong message.
    if (c.file) WriteFile("animators/Bad.json", c.file);
    // Cleared before the load, so an error counts whether it is logged while loading or during the
    // frames.
    log::ClearCaptured();
    // The field is pasted into the JSON as it is, so a case's path must not contain quotes or
    // backslashes.
    const std::string scene = std::string(R"({"objects": [{"name": "Cup", "components": [{"type": "Animator", "controller": ")") +
                              c.field + R"("}]}]})";
    ASSERT_TRUE(LoadScene("Broken", scene));
    // The second frame would show an error that is repeated on every update.
    Frames(2);
    const std::string logged = log::LastLines();
    EXPECT_EQ(log::ErrorCount(), 1) << c.message << "\n" << logged;
    EXPECT_NE(logged.find(c.message), std::string::npos) << logged;
    if (c.file) {
      EXPECT_NE(logged.find("animators/Bad.json"), std::string::npos) << logged;
    }
    Animator* a = Named("Cup")->GetComponent<Animator>();
    EXPECT_EQ(a->Controller(), nullptr) << c.message;
    // An animator without a controller must still take calls: Play returns false, and setting
    // Index enters nothing. The error count was checked above, so whatever these calls log does
    // not affect it.
    EXPECT_FALSE(a->Play("A"));
    a->SetInteger("Index", 1);
    EXPECT_EQ(a->CurrentStateName(), "") << c.message;
  }
}

TEST_F(AnimatorTest, ManyAnimatorsShareOneReadOfAFile) {
  // The controller is broken on purpose: "next" names a missing state, so each read logs an error
  // and the error count shows how many reads there were. Two separate reads would give 2.
  WriteFile("animators/Cup.json", R"({"states": [{"name": "A", "next": "Z"}]})");
  ASSERT_TRUE(LoadScene("Shelf", R"({"objects": [
      {"name": "Cup1", "components": [{"type": "Animator", "controller": "animators/Cup.json"}]},
      {"name": "Cup2", "components": [{"type": "Animator", "controller": "animators/Cup.json"}]}]})"));
  Frames(1);
  EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
}

// The game's own controllers read cleanly and show only sprites the table has.
TEST(GameAnimators, ReadCleanlyAndNameKnownSprites) {
  // Three steps up from tests/platform/animator_test.cpp is the project root. The path is fixed
  // when compiling, so the source tree must still be there when the test runs.
  const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
  SpriteTable sprites;
  ASSERT_TRUE(sprites.LoadFile((assets / "sprites" / "sprites.json").string()));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(assets / "animators")) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    log::ClearCaptured();
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto ctrl = ParseAnimatorController(text.str(), entry.path().filename().string());
    // A controller that cannot be read ends the test here, because the loop below needs its
    // states. Unknown sprites only mark a failure, so one run lists them all.
    ASSERT_NE(ctrl, nullptr) << log::LastLines();
    EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
    for (const AnimatorState& s : ctrl->states)
      for (const auto& f : s.frames) EXPECT_NE(sprites.Find(f.sprite), nullptr) << entry.path() << ": " << f.sprite;
  }
  // Without this the test would pass on a folder with no controllers in it.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace pt::test
