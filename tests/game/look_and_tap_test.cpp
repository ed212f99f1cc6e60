// How objects show their state: sprite switchers and playable animations that remember their step
// across visits, particle effects, the timed, trigger and hand-driven animation drivers, and the
// small tweened motions.
#include "core/input/tap_behaviours.h"
#include "core/object/movers.h"
#include "core/object/plain_obj.h"
#include "core/object/sprite_switch.h"
#include "core/object/static_obj.h"
#include "core/persistence/object_state_save.h"
#include "game/game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// States S0, S1, S2 on "Index" 0..2, and "Wave", reached by name only.
constexpr const char* kStates = R"("states": [
  {"name": "S0", "index": 0, "loop": true, "length": 1}, {"name": "S1", "index": 1, "loop": true, "length": 1},
  {"name": "S2", "index": 2, "loop": true, "length": 1}, {"name": "Wave", "loop": true, "length": 1}])";

// Wraps the shared states in a complete Animator component, so rooms here can place one without
// spelling the states out again.
std::string AnimatorJson() { return std::string(R"({"type": "Animator", )") + kStates + "}"; }

// A switcher on the lamp's own renderer with steps Lamp_Off, Lamp_On, Lamp_Dim.
std::string LampSwitcher(bool looping) {
  // The fragment opens with a comma because it goes behind other components in a list. More
  // behaviours can be appended to it the same way, as the tap below is.
  return std::string(R"(, {"type": "SwitchableSprite", "_isLooping": )") + (looping ? "true" : "false") +
         R"(, "_switchInfos": {"spriteTarget": "Lamp", "data": [{"spritesToSwitch": "Lamp_Off"},
            {"spritesToSwitch": "Lamp_On"}, {"spritesToSwitch": "Lamp_Dim"}]}})";
}

// Base room for these tests. They save through the static ObjectStateSave functions or the
// behaviours and read back through m_store, which sits on the fixture's data folder, so a step
// counts as saved only when it can be read from there.
class LookRoom : public GameFixture {
 protected:
  // The animation system goes in here because the derived fixtures load their rooms in their own
  // constructors, which run after this one, and those rooms contain Animators.
  LookRoom() {
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    m_store = std::make_unique<SaveStore>((Dir() / "data").string());
  }
  // Releases the store while the GameFixture base, whose folder holds its files, is still whole.
  ~LookRoom() override { m_store.reset(); }

  // Loads "Room" with a camera, the touch dispatcher and `objects`.
  void Room(std::initializer_list<std::string> objects) {
    // Camera and dispatcher come first in the scene, so even Room({}) loads a valid scene with two
    // objects. The scene name is the same on every call, which lets a second call stand for
    // entering the room again.
    std::vector<std::string> all = {MainCamera(), R"({"name": "Touch", "components": [{"type": "TouchEventManager"}]})"};
    all.insert(all.end(), objects.begin(), objects.end());
    std::string s = R"({"objects": [)";
    // The separator goes before every entry but the first, which keeps the JSON valid whatever the
    // number of objects.
    for (size_t i = 0; i < all.size(); ++i) s += (i ? ", " : "") + all[i];
    // A failed ASSERT returns from Room only, not from the test that called it, so the test goes
    // on with whatever scene is there.
    ASSERT_TRUE(LoadScene("Room", s + "]}"));
  }
  // The stored step of `key` in this room's file of kind `t`.
  std::optional<int> Stored(const std::string& key, ESaveType t) {
    // Gives nullopt when nothing is stored. The kind selects the file, so one object name can hold
    // a sprite step and an animation step at once without a clash.
    return m_store->TryLoad<int>(key, ObjectStateSave::GetFilePath(t));
  }
  // Wipes a stored step so that a later Stored tells whether the call under test saved, rather
  // than finding what the setup left behind.
  void Forget(const std::string& key, ESaveType t) { ObjectStateSave::DeleteKey(key, t); }

  // Looked up again on each call, since a new Room replaces the lamp and a pointer kept from the
  // earlier one would be stale.
  SwitchableSprite* Lamp() { return Named("Lamp")->GetComponent<SwitchableSprite>(); }
  const std::string& LampSprite() { return Named("Lamp")->GetComponent<SpriteRenderer>()->Sprite(); }

  std::unique_ptr<SaveStore> m_store;
};

// Switching ---------------------------------------------------------------------------------------

struct StepCase {
  const char* label;
  bool looping;
  // Step the lamp is put on before the call under test.
  int from;
  bool next;  // SwitchToNext, else SwitchToPrevious
  // Passed on to the call. At the end of a list that does not loop it makes the switcher apply and
  // save the step it is already on.
  bool force;
  int expected;
  // Covers two effects that go together: the step is written to the store and the sprite is set
  // again. When false, neither may happen.
  bool saves;
};

// Runs each case on a freshly loaded lamp of three steps. For example, next from step 2 gives 0
// when looping, stays at 2 without a save when not, and stays at 2 with a save when forced.
TEST_F(LookRoom, SwitcherStepsOnAndBackWithAndWithoutLooping) {
  const std::vector<StepCase> cases = {
      {"next in the middle", false, 1, true, false, 2, true},
      {"next at the end, not looping, changes nothing", false, 2, true, false, 2, false},
      {"next at the end, forced, re-applies and saves", false, 2, true, true, 2, true},
      {"next at the end, looping, wraps to 0", true, 2, true, false, 0, true},
      {"previous at 0, looping, wraps to the last", true, 0, false, false, 2, true},
      {"previous at 0, not looping, changes nothing", false, 0, false, false, 0, false},
      {"previous at 0, not looping, forced, saves", false, 0, false, true, 0, true},
      {"previous in the middle", false, 2, false, false, 1, true},
  };
  const char* sprites[] = {"Lamp_Off", "Lamp_On", "Lamp_Dim"};
  for (const StepCase& c : cases) {
    // Without this the lamp would start from the step the previous case saved.
    Forget("Lamp", ESaveType::SpriteId);
    Room({Prop("Lamp", {0, 0}, {1, 1}, "", LampSwitcher(c.looping))});
    Frames(1);
    // Forced, so the step is applied even when the case starts from 0, where the lamp already is.
    Lamp()->Switch(c.from, true);
    // The setup switch has just saved its own step, so that is removed before the call being
    // checked.
    Forget("Lamp", ESaveType::SpriteId);
    // A sprite name outside the list works as a marker: if it is still there afterwards, the
    // switcher did not touch the renderer, even where the step number alone would look the same.
    Named("Lamp")->GetComponent<SpriteRenderer>()->SetSprite("untouched");
    if (c.next) Lamp()->SwitchToNext(c.force);
    else Lamp()->SwitchToPrevious(c.force);
    EXPECT_EQ(Lamp()->GetCurrentId(), c.expected) << c.label;
    // The check covers the absence of a save too: a case that changes nothing must leave the key
    // missing, not holding the old step.
    EXPECT_EQ(Stored("Lamp", ESaveType::SpriteId), c.saves ? std::optional<int>(c.expected) : std::nullopt) << c.label;
    EXPECT_EQ(LampSprite(), c.saves ? sprites[c.expected] : "untouched") << c.label;
  }
}

TEST_F(LookRoom, SwitchIgnoresStepsOutsideTheListAndANegativeSpriteShowsNothing) {
  Room({Prop("Lamp", {0, 0}, {1, 1}, "", LampSwitcher(false)),
        R"({"name": "Empty", "components": [{"type": "SpriteRenderer", "sprite": "Shelf"},
            {"type": "SwitchableSprite", "_isLooping": true, "_switchInfos": {"spriteTarget": "Empty", "data": []}}]})"});
  Frames(1);
  // The valid steps are 0 to 2. Step 1 is taken, then 3 and -1 are ignored although forced, so
  // both the step and the sprite stay those of step 1.
  Lamp()->Switch(1, false);
  Lamp()->Switch(3, true);
  Lamp()->Switch(-1, true);
  EXPECT_EQ(Lamp()->GetCurrentId(), 1);
  EXPECT_EQ(LampSprite(), "Lamp_On");

  // SwitchSprite treats -1 differently from Switch: it empties the renderer and puts the current
  // step at 0 instead of ignoring the call.
  Lamp()->SwitchSprite(-1, false);
  EXPECT_EQ(Lamp()->GetCurrentId(), 0);
  EXPECT_EQ(LampSprite(), "");

  // With no steps there is nothing to wrap to. Even looping and forced, both directions must leave
  // the step at 0, keep the scene's sprite and save nothing.
  auto* empty = Named("Empty")->GetComponent<SwitchableSprite>();
  empty->SwitchToNext(true);
  empty->SwitchToPrevious(true);
  EXPECT_EQ(empty->GetCurrentId(), 0);
  EXPECT_EQ(Named("Empty")->GetComponent<SpriteRenderer>()->Sprite(), "Shelf");
  EXPECT_FALSE(Stored("Empty", ESaveType::SpriteId));
}

TEST_F(LookRoom, ARoomEnteredAgainShowsTheLampAsItWasLeft) {
  const std::string tap = R"(, {"type": "Tap2D", "_switchable": "Lamp", "_keloGameObject": "Lamp"})";
  Room({Prop("Lamp", {0, 0}, {1, 1}, "", LampSwitcher(false) + tap)});
  Frames(1);
  // One tap moves the lamp from step 0 to 1 through Tap2D, and the switcher saves that step
  // itself; the test makes no save call.
  Down({0, 0});
  Up({0, 0});
  ASSERT_EQ(Lamp()->GetCurrentId(), 1);
  EXPECT_EQ(Stored("Lamp", ESaveType::SpriteId), 1);

  Room({Prop("Lamp", {0, 0}, {1, 1}, "", LampSwitcher(false) + tap)});
  EXPECT_EQ(LampSprite(), "");  // before its start the scene's picture shows
  // The saved step is applied during this first frame, so anything that reads the lamp's sprite
  // has to wait for it.
  Frames(1);
  EXPECT_EQ(Lamp()->GetCurrentId(), 1);
  EXPECT_TRUE(Lamp()->HasSaveData());
  EXPECT_EQ(LampSprite(), "Lamp_On");
}

TEST_F(LookRoom, ASavedStepTheSceneNoLongerHasIsDropped) {
  Room({});
  // Written while the room has no lamp, so the lamp loaded next finds it at its start. Step 7 lies
  // outside its steps 0 to 2.
  ObjectStateSave::Save("Lamp", 7, ESaveType::SpriteId);
  Room({Prop("Lamp", {0, 0}, {1, 1}, "", LampSwitcher(false))});
  Frames(1);
  EXPECT_EQ(Lamp()->GetCurrentId(), 0);
  // Falling back to step 0 is not silent: the warning has to carry the rejected number.
  const auto warnings = Logged('W');
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [](const std::string& l) { return l.find("saved sprite step 7") != std::string::npos; }));
}

TEST_F(LookRoom, StepsOfAnObjectRenamedAfterItWasMadeAreItsNewNames) {
  // A lamp made from a template and renamed at once, before its first frame, as rooms do with
  // objects they create: both behaviours sit on a child and save under the lamp's name.
  WriteTemplate("Prefabs/Lamp", std::string(R"({"name": "Lamp", "components": [{"type": "PlainObj"}],
    "children": [{"name": "Bulb", "id": "Bulb", "components": [{"type": "SpriteRenderer"}, )") +
                                    AnimatorJson() + R"(,
      {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Bulb", "data": [{"spritesToSwitch": "Off"},
        {"spritesToSwitch": "On"}, {"spritesToSwitch": "Dim"}]}},
      {"type": "PlayableAnim", "_animator": "Bulb", "_stateCount": 3}]}]})");
  Room({});
  // The two names get different steps in both files, so the results below show which name was
  // read: 2 and 2 for Lamp_2, against 0 and 1 for Lamp.
  ObjectStateSave::Save("Lamp", 0, ESaveType::SpriteId);
  ObjectStateSave::Save("Lamp", 1, ESaveType::AnimId);
  ObjectStateSave::Save("Lamp_2", 2, ESaveType::SpriteId);
  ObjectStateSave::Save("Lamp_2", 2, ESaveType::AnimId);

  GameObject* lamp = GetEngine().Instantiate("Prefabs/Lamp");
  ASSERT_NE(lamp, nullptr);
  // The rename has to come before the first frame. The behaviours must look up their saved steps
  // under the name the object has by then, not the one it was instantiated with.
  lamp->SetName("Lamp_2");
  Frames(1);

  GameObject* bulb = lamp->GetTransform().Find("Bulb")->GetGameObject();
  EXPECT_EQ(bulb->GetComponent<SwitchableSprite>()->GetCurrentId(), 2);
  EXPECT_EQ(bulb->GetComponent<SpriteRenderer>()->Sprite(), "Dim");
  EXPECT_EQ(bulb->GetComponent<PlayableAnim>()->GetCurrentId(), 2);
  EXPECT_EQ(bulb->GetComponent<Animator>()->CurrentStateName(), "S2");

  // Goes from step 2 to 1. The save must land under the new name and leave the step of the
  // original Lamp at 0.
  bulb->GetComponent<SwitchableSprite>()->SwitchToPrevious(false);
  EXPECT_EQ(Stored("Lamp_2", ESaveType::SpriteId), 1);
  EXPECT_EQ(Stored("Lamp", ESaveType::SpriteId), 0);
  nlohmann::json dump = nlohmann::json::object();
  // The dump reports the name used for saving, which is the renamed parent's and not that of the
  // child Bulb.
  bulb->GetComponent<SwitchableSprite>()->DumpState(dump);
  EXPECT_EQ(dump["curId"], 1);
  EXPECT_EQ(dump["objName"], "Lamp_2");
}

TEST_F(LookRoom, ColliderFollowsTheStepOnlyBetweenBoxes) {
  // Makes an object that only supplies a box shape. Its name doubles as its id, which the steps
  // use to refer to it.
  auto box = [](const char* id, const char* size, const char* offset) {
    return std::string(R"({"name": ")") + id + R"(", "id": ")" + id +
           R"(", "components": [{"type": "BoxCollider2D", "size": )" + size + R"(, "offset": )" + offset + "}]}";
  };
  // Steps 0 and 1 point to boxes, step 2 to a circle and step 3 to no collider. The same list
  // drives both a box target and a circle target.
  const std::string steps = R"("data": [{"spritesToSwitch": "A", "collidersToSwitch": "Small"},
      {"spritesToSwitch": "B", "collidersToSwitch": "Tall"}, {"spritesToSwitch": "C", "collidersToSwitch": "Round"},
      {"spritesToSwitch": "D"}])";
  Room({box("Small", "[1, 1]", "[0, 0]"), box("Tall", "[1, 3]", "[0, 1]"),
        R"({"name": "Round", "id": "Round", "components": [{"type": "CircleCollider2D"}]})",
        R"({"name": "Box", "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D"},
            {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Box", "colliderTarget": "Box", )" +
            steps + "}}]}",
        R"({"name": "Ball", "components": [{"type": "SpriteRenderer"}, {"type": "CircleCollider2D"},
            {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Ball", "colliderTarget": "Ball", )" +
            steps + "}}]}"});
  Frames(1);
  auto* switcher = Named("Box")->GetComponent<SwitchableSprite>();
  auto* collider = Named("Box")->GetComponent<BoxCollider2D>();
  // Both size and offset are taken from Tall, so the target becomes 1 by 3 and is shifted up by 1.
  switcher->Switch(1, false);
  EXPECT_EQ(collider->Size(), glm::vec2(1, 3));
  EXPECT_EQ(collider->Offset(), glm::vec2(0, 1));

  // A circle or a missing collider cannot be copied onto the box. The step still changes, the box
  // keeps the 1 by 3 shape of step 1, and one error is logged per switch.
  for (int step : {2, 3}) {
    // Emptied before each switch, so that the count of one belongs to that switch alone.
    log::ClearCaptured();
    switcher->Switch(step, false);
    EXPECT_EQ(switcher->GetCurrentId(), step);
    EXPECT_EQ(collider->Size(), glm::vec2(1, 3)) << step;
    EXPECT_EQ(log::ErrorCount(), 1) << step;
  }
  log::ClearCaptured();
  // Here the source is a box and the target a circle. Forcing is needed because step 0 is already
  // current. The sprite changes all the same, and the collider part only logs an error.
  Named("Ball")->GetComponent<SwitchableSprite>()->Switch(0, true);
  EXPECT_EQ(Named("Ball")->GetComponent<SpriteRenderer>()->Sprite(), "A");
  EXPECT_EQ(log::ErrorCount(), 1);
  EXPECT_NE(std::string(log::LastLines()).find("not implemented"), std::string::npos);
}

// Playable animation ------------------------------------------------------------------------------

class PlayableRoom : public LookRoom {
 protected:
  // Three variants: Clock has an animator and three states, One leaves out the state count, and
  // Mute counts two states but has no animator.
  PlayableRoom() {
    Room({std::string(R"({"name": "Clock", "id": "Clock", "components": [)") + AnimatorJson() +
              R"(, {"type": "PlayableAnim", "_animator": "Clock", "_stateCount": 3}]})",
          R"({"name": "One", "id": "One", "components": [)" + AnimatorJson() +
              R"(, {"type": "PlayableAnim", "_animator": "One"}]})",
          R"({"name": "Mute", "components": [{"type": "PlayableAnim", "_stateCount": 2}]})"});
    // Lets the behaviours start before a test calls them.
    Frames(1);
  }
  PlayableAnim* Playable(const char* name) { return Named(name)->GetComponent<PlayableAnim>(); }
  Animator* AnimatorOf(const char* name) { return Named(name)->GetComponent<Animator>(); }
};

TEST_F(PlayableRoom, PlayChangesTheStepOnlyWhenNewOrForcedAndSavesIt) {
  PlayableAnim* clock = Playable("Clock");
  // Step 0 is already current and the call is not forced, so nothing is saved.
  clock->Play(0, false);
  EXPECT_FALSE(Stored("Clock", ESaveType::AnimId));
  clock->Play(2, false);
  EXPECT_EQ(AnimatorOf("Clock")->CurrentStateName(), "S2");
  EXPECT_EQ(Stored("Clock", ESaveType::AnimId), 2);
  // The key is removed so that the value read after the forced call can only come from that call;
  // the step itself does not change.
  Forget("Clock", ESaveType::AnimId);
  clock->Play(2, true);
  EXPECT_EQ(Stored("Clock", ESaveType::AnimId), 2);
  // Plays a state by name while the step number goes along separately: Index becomes 1 and 1 is
  // saved, though the state shown is Wave and not S1.
  clock->Play("Wave", 1, false);
  EXPECT_EQ(AnimatorOf("Clock")->CurrentStateName(), "Wave");
  EXPECT_EQ(AnimatorOf("Clock")->GetInteger("Index"), 1);
  EXPECT_EQ(Stored("Clock", ESaveType::AnimId), 1);

  // Starts from step 1, with three states: 1 + 1 = 2, then 3 wraps to 0, then 1. Each advance is
  // saved.
  for (int expected : {2, 0, 1}) {
    clock->PlayNext();
    EXPECT_EQ(clock->GetCurrentId(), expected);
    EXPECT_EQ(Stored("Clock", ESaveType::AnimId), expected);
  }
}

TEST_F(PlayableRoom, PlayNextWithOneStateStaysOnZeroAndStillSetsAndSaves) {
  // Changes the animator behind the behaviour's back. Since the step stays at 0, only a real write
  // by PlayNext can bring Index back to 0.
  AnimatorOf("One")->SetInteger("Index", 2);
  Playable("One")->PlayNext();
  EXPECT_EQ(Playable("One")->GetCurrentId(), 0);
  EXPECT_EQ(AnimatorOf("One")->GetInteger("Index"), 0);
  EXPECT_EQ(Stored("One", ESaveType::AnimId), 0);
}

TEST_F(PlayableRoom, WithoutAnAnimatorNothingIsPlayedOrSaved) {
  // Without an animator both forms of Play leave even the step number alone, although forced.
  Playable("Mute")->Play(1, true);
  Playable("Mute")->Play("Wave", 1, true);
  EXPECT_EQ(Playable("Mute")->GetCurrentId(), 0);
  // PlayNext differs from Play here: it still advances the step from 0 to 1, but saves nothing.
  Playable("Mute")->PlayNext();
  EXPECT_EQ(Playable("Mute")->GetCurrentId(), 1);
  EXPECT_FALSE(Stored("Mute", ESaveType::AnimId));
}

TEST_F(PlayableRoom, TheSavedStepIsReplayedWhenTheRoomIsBuiltAgain) {
  Playable("Clock")->Play(2, false);
  Room({std::string(R"({"name": "Clock", "id": "Clock", "components": [)") + AnimatorJson() +
        R"(, {"type": "PlayableAnim", "_animator": "Clock", "_stateCount": 3}]})"});
  EXPECT_EQ(Playable("Clock")->GetCurrentId(), 2);  // loaded when it woke
  // The step number is back before this frame, but the animator shows its state only after it.
  Frames(1);
  EXPECT_EQ(AnimatorOf("Clock")->CurrentStateName(), "S2");
  EXPECT_TRUE(Playable("Clock")->HasSaveData());
}

TEST_F(PlayableRoom, ASavedStepPastTheStatesIsDroppedAndTheNextTapStartsAgain) {
  // Covers the first number past states 0 to 2, a negative one, and the largest int, to which one
  // cannot be added without overflow.
  for (int damaged : {3, -1, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(damaged);
    ObjectStateSave::Save("Clock", damaged, ESaveType::AnimId);
    Room({std::string(R"({"name": "Clock", "id": "Clock", "components": [)") + AnimatorJson() +
          R"(, {"type": "PlayableAnim", "_animator": "Clock", "_stateCount": 3}]})"});
    // Cleared after loading, so the message looked for below must come from the first frame.
    log::ClearCaptured();
    Frames(1);
    EXPECT_EQ(Playable("Clock")->GetCurrentId(), 0);
    EXPECT_NE(std::string(log::LastLines()).find("outside the 3 states"), std::string::npos) << log::LastLines();
    // Continues from the fallback step 0 and not from the damaged number, so the result is 1 for
    // all three values.
    Playable("Clock")->PlayNext();
    EXPECT_EQ(Playable("Clock")->GetCurrentId(), 1);
  }
}

// Particles -------------------------------------------------------------------------------------

TEST_F(LookRoom, ParticleEffectRestartsStopsAndClears) {
  // playOnAwake is off so that the effect begins stopped and only the calls below can start it.
  // The second object has no particle system assigned.
  Room({R"({"name": "Steam", "id": "Steam", "components": [{"type": "ParticleSystem", "playOnAwake": false},
            {"type": "PlayableParticleSystem", "_particleSytem": "Steam"}]})",
        R"({"name": "Nothing", "components": [{"type": "PlayableParticleSystem"}]})"});
  Frames(1);
  auto* effect = Named("Steam")->GetComponent<PlayableParticleSystem>();
  auto* system = Named("Steam")->GetComponent<ParticleSystem>();
  EXPECT_FALSE(effect->IsPlaying());
  effect->Play();
  // A second Play on a running effect must leave it running.
  effect->Play();
  EXPECT_TRUE(system->IsPlaying());
  effect->Stop();
  EXPECT_FALSE(system->IsPlaying());
  effect->Play();
  // Unlike the check after Stop, this one also requires that no particles are left.
  effect->StopImmediate();
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_EQ(system->ParticleCount(), 0u);

  auto* none = Named("Nothing")->GetComponent<PlayableParticleSystem>();
  // With no particle system assigned, the calls must pass without effect and IsPlaying must report
  // false.
  none->Play();
  none->Stop();
  none->StopImmediate();
  EXPECT_FALSE(none->IsPlaying());
}

// Animation drivers -------------------------------------------------------------------------------

TEST_F(LookRoom, TimedAnimationShowsStepOneForTwoSecondsEveryPeriod) {
  Room({std::string(R"({"name": "Cuckoo", "components": [)") + AnimatorJson() +
        R"(, {"type": "PlayAnimInTime", "_durationTime": 1}]})"});
  Animator* animator = Named("Cuckoo")->GetComponent<Animator>();
  std::vector<int> seen;
  // Half a second of offset puts the samples at 1.5 s, 2.5 s and so on. The changes fall on whole
  // seconds, where a rounding error of one frame could flip the result.
  Frames(30);
  for (int second = 0; second < 7; ++second) {
    Frames(60);
    seen.push_back(animator->GetInteger("Index"));
  }
  // Half-way through seconds 2..8: up at 1 s, down at 3 s, up at 4 s, down at 6 s, up at 7 s.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 0, 1, 1, 0, 1}));
}

class TriggerRoom : public LookRoom {
 protected:
  // Cup and Spoon start well outside the 2 by 2 trigger area of Tray at the origin. Only Cup is
  // set as the contact, and it begins on step 0, its switched-off step.
  TriggerRoom() {
    const std::string cup = R"(, {"type": "Tap2D", "_switchable": "Cup"})" + std::string(R"(,
        {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Cup", "data": [{"spritesToSwitch": "Off"},
         {"spritesToSwitch": "On"}]}})");
    Room({Prop("Cup", {5, 0}, {1, 1}, "", cup), Prop("Spoon", {5, 3}, {1, 1}),
          std::string(R"({"name": "Tray", "id": "Tray", "position": [0, 0, 0], "components": [)") + AnimatorJson() +
              R"(, {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]},
                 {"type": "PlayAnimOnColliderTrigger", "_animator": "Tray", "_stateCount": 2, "m_Contact2D": "Cup"}]})"});
    Frames(1);
  }
  void Move(const char* name, glm::vec2 to) {
    // The object jumps straight to the place. The frames after it let the trigger notice the
    // change before the test reads Index.
    Named(name)->GetTransform().SetPosition(glm::vec3(to, 0.0f));
    Frames(2);
  }
  int TrayIndex() { return Named("Tray")->GetComponent<Animator>()->GetInteger("Index"); }
};

TEST_F(TriggerRoom, TheContactComingInSwitchedOffPlaysStepOneAndLeavingPlaysZero) {
  // Spoon is not the set contact, so its entry must not count.
  Move("Spoon", {0, 0});
  EXPECT_EQ(TrayIndex(), 0);
  Move("Cup", {0, 0});
  EXPECT_EQ(TrayIndex(), 1);
  EXPECT_EQ(Named("Tray")->GetComponent<PlayAnimOnColliderTrigger>()->GetCurrentId(), 1);
  // Spoon leaves while Cup is still inside. If the exit of just any object counted, Index would
  // drop to 0 here.
  Move("Spoon", {5, 3});
  EXPECT_EQ(TrayIndex(), 1);
  Move("Cup", {5, 0});
  EXPECT_EQ(TrayIndex(), 0);
}

TEST_F(TriggerRoom, NoStepOneForASwitchedOnContactOrOneWhoseTapIsDisabled) {
  Named("Cup")->GetComponent<SwitchableSprite>()->Switch(1, false);
  Move("Cup", {0, 0});
  EXPECT_EQ(TrayIndex(), 0);
  Move("Cup", {5, 0});
  // Back on the switched-off step, which would play step one as in the test above. That leaves the
  // disabled Tap2D as the only reason for Index to stay at 0.
  Named("Cup")->GetComponent<SwitchableSprite>()->Switch(0, false);
  Named("Cup")->GetComponent<Tap2D>()->SetEnabled(false);
  Move("Cup", {0, 0});
  EXPECT_EQ(TrayIndex(), 0);
}

TEST_F(TriggerRoom, PlayStepsAndWrapsAtTheStateCount) {
  auto* trigger = Named("Tray")->GetComponent<PlayAnimOnColliderTrigger>();
  // Play needs no contact: with two states the step goes from 0 to 1, and the next call wraps it
  // to 0.
  trigger->Play();
  EXPECT_EQ(TrayIndex(), 1);
  trigger->Play();
  EXPECT_EQ(TrayIndex(), 0);
  trigger->Play("Wave", 1);
  EXPECT_EQ(Named("Tray")->GetComponent<Animator>()->CurrentStateName(), "Wave");
  EXPECT_EQ(TrayIndex(), 1);
}

TEST_F(LookRoom, PickedUpDecorationShowsItInItsAnimator) {
  Room({std::string(R"({"name": "Doll", "components": [)") + AnimatorJson() + R"(, {"type": "PlayAnimPickObject"}]})",
        R"({"name": "Vase", "components": [{"type": "StaticObj"}]})"});
  Frames(1);
  auto* doll = Named("Doll")->GetComponent<PlayAnimPickObject>();
  Animator* animator = Named("Doll")->GetComponent<Animator>();
  EXPECT_EQ(doll->ObjectType(), EGameObjType::Deco);
  EXPECT_TRUE(doll->activeFall());
  EXPECT_TRUE(doll->IsCompleteRotation());
  // Pick-up and put-down messages drive Index to 1 and back to 0.
  doll->Despatch(EMsgType::CharacterPickUp);
  EXPECT_EQ(animator->GetInteger("Index"), 1);
  // Neither an unrelated message nor the put-down name sent as a string may change Index. Only the
  // EMsgType value does.
  doll->Despatch(EMsgType::Tap);
  doll->Despatch(std::string("CharacterPickDown"));
  EXPECT_EQ(animator->GetInteger("Index"), 1);
  doll->Despatch(EMsgType::CharacterPickDown);
  EXPECT_EQ(animator->GetInteger("Index"), 0);

  auto* vase = Named("Vase")->GetComponent<StaticObj>();
  // A tap sent to a plain static object must simply pass.
  vase->Despatch(EMsgType::Tap);
  EXPECT_EQ(vase->ObjectType(), EGameObjType::None);
}

// Motion ----------------------------------------------------------------------------------------

class MotionRoom : public LookRoom {
 protected:
  MotionRoom() {
    // Drawer travels from x = 1 to the marker at x = 4, so 3 units in the one second that a full
    // move takes.
    Room({R"({"name": "Drawer", "position": [1, 0, 0], "components": [
                {"type": "MoveableObject", "_objectPosMovingTo": "Open"}]})",
          R"({"name": "Open", "id": "Open", "position": [4, 0, 0]})"});
    Frames(1);
    // The pointer can be kept because these tests do not load another room.
    drawer = Named("Drawer")->GetComponent<MoveableObject>();
  }
  float X() { return Named("Drawer")->GetTransform().LocalPosition().x; }
  // Frames until `done` holds, at most `limit`; -1 when it never did.
  int FramesUntil(const std::function<bool()>& done, int limit = 200) {
    // The condition is tested after each frame, so the result counts frames run and is at least 1,
    // even if the condition held beforehand.
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (done()) return i;
    }
    // A negative count lies far from the expected numbers, so a move that does not finish fails
    // the comparison instead of hanging the test.
    return -1;
  }
  MoveableObject* drawer = nullptr;
};

TEST_F(MotionRoom, MoveToReachesTheDestinationInTheFullTime) {
  drawer->MoveTo();
  EXPECT_TRUE(drawer->IsMovingTo());
  Frames(1);
  EXPECT_TRUE(drawer->IsStartedMovingTo());
  // The added 1 is the frame already run above. The tolerance of one frame allows for rounding in
  // the summed frame times.
  const int frames = 1 + FramesUntil([&] { return drawer->IsCompletedMovingTo(); });
  EXPECT_NEAR(frames, 60, 1);
  EXPECT_FLOAT_EQ(X(), 4.0f);
  EXPECT_FALSE(drawer->IsMovingTo());
  EXPECT_FALSE(drawer->IsStartedMovingTo());
  EXPECT_NE(std::string(log::LastLines()).find("OnMovetoComplete"), std::string::npos);
}

TEST_F(MotionRoom, AMoveReversedAfterPointFourSecondsTakesPointFourSecondsBack) {
  drawer->MoveTo();
  Frames(24);
  // 24 frames are 0.4 s, and the motion is linear: 1 + 3 * 0.4 = 2.2.
  EXPECT_NEAR(X(), 1.0f + 3.0f * 0.4f, 1e-3f);
  drawer->MoveBack();
  // The repeated call must neither restart nor lengthen the way back, which the frame count below
  // would show.
  drawer->MoveBack();
  EXPECT_FALSE(drawer->IsMovingTo());
  const int frames = FramesUntil([&] { return drawer->IsCompletedMovingBack(); });
  EXPECT_NEAR(frames, 24, 1);
  EXPECT_FLOAT_EQ(X(), 1.0f);
  // The time spent runs back down to zero on the return, which is why the way back lasts as long
  // as the part already travelled.
  EXPECT_NEAR(drawer->SpendingTime(), 0.0f, 1e-6f);
  EXPECT_FALSE(drawer->IsCompletedMovingTo());
  EXPECT_NE(std::string(log::LastLines()).find("OnMovebackComplete"), std::string::npos);

  // Going out again takes the whole second.
  drawer->SetCompletedMovingBack(false);
  drawer->MoveTo();
  EXPECT_NEAR(FramesUntil([&] { return drawer->IsCompletedMovingTo(); }), 60, 1);
}

TEST_F(MotionRoom, StopLeavesTheDrawerWhereItIs) {
  drawer->MoveTo();
  Frames(30);
  // Halts half-way through the move. The drawer then counts as neither moving nor arrived, so code
  // waiting for completion gets no signal from a stop.
  drawer->Stop();
  const float x = X();
  Frames(60);
  EXPECT_FLOAT_EQ(X(), x);
  EXPECT_FALSE(drawer->IsMovingTo());
  EXPECT_FALSE(drawer->IsCompletedMovingTo());
}

TEST_F(LookRoom, TiltTurnsByTheAngleAndBackMarkingTheRotation) {
  // Bottle is itself turned by 10 degrees, but the tilt works on the local angle of Neck, so the
  // expected values are 30 and 0 without that 10.
  Room({R"({"name": "Bottle", "rotation": [0, 0, 10], "components": [{"type": "PlainObj"}],
            "children": [{"name": "Neck", "components": [{"type": "RotatableObj", "_maxAngle": 30}]}]})"});
  Frames(1);
  auto* bottle = Named("Bottle")->GetComponent<PlainObj>();
  auto* tilt = Named("Neck")->GetComponent<RotatableObj>();
  Transform& neck = Named("Neck")->GetTransform();
  tilt->Rotate();
  // The rotation is marked as unfinished on the PlainObj of the parent as soon as Rotate is
  // called, before a frame has run.
  EXPECT_FALSE(bottle->IsCompleteRotation());
  Frames(16);
  EXPECT_NEAR(neck.LocalEulerAngles().z, 30.0f, 1e-3f);
  tilt->Rewind();
  // Half-way through the wait the mark must still be unfinished: it is set again when the return
  // ends, not when Rewind is called.
  Frames(8);
  EXPECT_FALSE(bottle->IsCompleteRotation());
  Frames(8);
  EXPECT_NEAR(neck.LocalEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_TRUE(bottle->IsCompleteRotation());
}

TEST_F(LookRoom, DriftingDecorationWrapsFromTheRightEdgeToItsMinimum) {
  Room({R"({"name": "Cloud", "position": [39.98, 2, 1], "components": [
            {"type": "ObjectMovingForward", "k_MinX": -30, "m_movingEnable": true}]})",
        R"({"name": "Still", "position": [0, 2, 0], "components": [{"type": "ObjectMovingForward"}]})"});
  Frames(1);
  Transform& cloud = Named("Cloud")->GetTransform();
  // One frame at 3 units per second adds 0.05, which would give 40.03. The position is cut to the
  // edge at 40.
  EXPECT_FLOAT_EQ(cloud.Position().x, 40.0f);
  Frames(1);
  // The jump to the minimum takes a frame of its own and changes x only; y and z are kept. The
  // next frame moves on from there to -29.95.
  EXPECT_EQ(cloud.Position(), glm::vec3(-30.0f, 2.0f, 1.0f));
  Frames(1);
  EXPECT_NEAR(cloud.Position().x, -30.0f + 3.0f * kFrame, 1e-4f);

  auto* still = Named("Still")->GetComponent<ObjectMovingForward>();
  // Movement is off unless the scene enables it, so three frames have left it at 0.
  EXPECT_EQ(Named("Still")->GetTransform().Position().x, 0.0f);
  still->SetMoving(true);
  Frames(60);
  EXPECT_NEAR(Named("Still")->GetTransform().Position().x, 3.0f, 1e-3f);
}

TEST_F(LookRoom, RockingDecorationGoesToItsEndAndBack) {
  Room({R"({"name": "Boat", "position": [2, 0, 0], "components": [
            {"type": "MoveForwardAndBack", "_moveDistant": 1, "_speed": 6}]})"});
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    // Eleven frames cover one way including the turn, so each sample falls on an end. A turn one
    // frame too long or too short would show up as an offset of 0.1 in later samples.
    Frames(11);
    xs.push_back(Named("Boat")->GetTransform().Position().x);
  }
  // 0.1 per frame: at the end after 10 steps, one frame there to turn, then back.
  EXPECT_NEAR(xs[0], 3.0f, 1e-4f);
  EXPECT_NEAR(xs[1], 2.0f, 1e-4f);
  EXPECT_NEAR(xs[2], 3.0f, 1e-4f);
  EXPECT_NEAR(xs[3], 2.0f, 1e-4f);
}

}  // namespace
}  // namespace pt::test
