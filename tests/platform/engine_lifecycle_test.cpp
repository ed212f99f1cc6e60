// Lifecycle hooks, scene changes, deferred destroy and activation, as event-log scripts.
#include "fixtures/engine_fixture.h"

#include "platform/engine/routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Lines = std::vector<std::string>;

// A (with child A1) and B, each with a Recorder.
constexpr const char* kRoom = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}],
   "children": [{"name": "A1", "components": [{"type": "Recorder"}]}]},
  {"name": "B", "components": [{"type": "Recorder"}]}
]})";

constexpr const char* kHall = R"({"objects": [{"name": "C", "components": [{"type": "Recorder"}]}]})";

// S starts inactive, with a child S1; B is active.
constexpr const char* kSleepy = R"({"objects": [
  {"name": "S", "active": false, "components": [{"type": "Recorder"}],
   "children": [{"name": "S1", "components": [{"type": "Recorder"}]}]},
  {"name": "B", "components": [{"type": "Recorder"}]}
]})";

// The object is active and just its component is disabled, which separates the component's flag
// from the object's.
constexpr const char* kDisabled = R"({"objects": [
  {"name": "D", "components": [{"type": "Recorder", "enabled": false}]}
]})";

// Declared early because the two types need each other: a case's script takes a Lifecycle, and
// Lifecycle has the case type as its parameter.
class Lifecycle;

// One row of the table: the script drives the engine and expected is the whole event log it must
// leave, in order. An extra line fails the test just as a missing one does.
struct LifecycleCase {
  const char* name;
  std::function<void(Lifecycle&)> script;
  Lines expected;
};

// GoogleTest finds this by its name and argument type, and prints the case name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

// Runs one script per case. The helpers are public because the scripts are lambdas outside the
// class.
class Lifecycle : public EngineFixture, public ::testing::WithParamInterface<LifecycleCase> {
 public:
  // One frame, marked in the log so the table shows where each hook falls.
  void Tick() {
    // The mark is written before the frame runs, while frameCount still holds the number of the
    // last one, hence the + 1: the first Tick writes "frame 1".
    Events().Add("frame " + std::to_string(GetEngine().GetTime().frameCount + 1));
    Frames(1);
  }
  // Loads kRoom and runs its first frame, then forgets the log so far.
  void RoomRunning() {
    // The Awake, OnEnable and Start lines are cleared away here, so scripts that begin with this
    // go on at "frame 2" with everything started.
    LoadScene("Room", kRoom);
    Tick();
    Events().Clear();
  }
  Recorder* RecorderOf(const char* name) { return Named(name)->GetComponent<Recorder>(); }
};

TEST_P(Lifecycle, FollowsTheFrameOrder) {
  Events().Ignore({"LateUpdate"});
  // Has to come before the script, since the first scene load already logs the unloading of the
  // start-up scene.
  RecordSceneNotifications();
  GetParam().script(*this);
  EXPECT_EQ(Events().Lines(), GetParam().expected);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

// Hooks that a script sets off between frames are logged before the next "frame" mark, and those
// run at a frame's end after its Updates. The position in a list therefore tells when a hook ran.
const LifecycleCase kLifecycleCases[] = {
    {"SceneWakesWholeThenNotifiesThenStartsNextFrame",
     [](Lifecycle& t) {
       // Awake and OnEnable run as a pair for each object, parent before child, inside the load
       // and before the notification. Start waits for the first frame, where all Starts come
       // before the first Update.
       t.LoadScene("Room", kRoom);
       t.Tick();
     },
     // The engine's empty start-up scene is replaced like any other.
     {"Unloaded:Untitled", "A:Awake", "A:OnEnable", "A1:Awake", "A1:OnEnable", "B:Awake", "B:OnEnable",
      "Loaded:Room",  //
      "frame 1", "A:Start", "A1:Start", "B:Start", "A:Update", "A1:Update", "B:Update"}},

    {"SceneChangeEndsOldSceneWakesNewOneAndSparesSurvivors",
     [](Lifecycle& t) {
       t.LoadScene("Room", kRoom);
       // Takes B out of the scene's lifetime: it gets no OnDisable or OnDestroy and no second
       // Start, and in frame 2 it updates ahead of the new scene's C. For the objects that do end,
       // all OnDisable hooks run before the first OnDestroy.
       t.GetEngine().DontDestroyOnLoad(t.Named("B"));
       t.Tick();
       t.Events().Clear();
       t.LoadScene("Hall", kHall);
       t.Tick();
     },
     {"A:OnDisable", "A1:OnDisable", "A:OnDestroy", "A1:OnDestroy", "Unloaded:Room", "C:Awake", "C:OnEnable",
      "Loaded:Hall",  //
      "frame 2", "C:Start", "B:Update", "C:Update"}},

    {"AsyncLoadWaitsForActivationThenChangesAtFrameEnd",
     [](Lifecycle& t) {
       t.RoomRunning();
       t.WriteScene("Hall", kHall);
       auto op = t.GetEngine().LoadSceneAsync("Hall");
       // A failing ASSERT inside a lambda leaves just the lambda. The test body then goes on to
       // compare the log, which fails as well.
       ASSERT_TRUE(op);
       // Holds the finished load back. Progress stays at 0.90 and Room goes on updating for as
       // long as this is false.
       op->SetAllowSceneActivation(false);
       auto state = [&] {
         char text[96];
         std::snprintf(text, sizeof text, "progress %.2f done %d in %s", op->Progress(), op->IsDone() ? 1 : 0,
                       t.GetEngine().ActiveScene()->Name().c_str());
         // Written into the same log as the hooks, so its order against them is checked too.
         t.Events().Add(text);
       };
       t.Tick();
       t.Tick();
       state();
       op->SetAllowSceneActivation(true);
       // Same answer as before: allowing activation changes nothing by itself. The switch comes at
       // the end of the next frame, after Room has had its Updates for frame 4, and C starts in
       // frame 5.
       state();
       t.Tick();
       state();
       t.Tick();
     },
     {"frame 2", "A:Update", "A1:Update", "B:Update",  //
      "frame 3", "A:Update", "A1:Update", "B:Update",  //
      "progress 0.90 done 0 in Room", "progress 0.90 done 0 in Room",  //
      "frame 4", "A:Update", "A1:Update", "B:Update", "A:OnDisable", "A1:OnDisable", "B:OnDisable", "A:OnDestroy",
      "A1:OnDestroy", "B:OnDestroy", "Unloaded:Room", "C:Awake", "C:OnEnable", "Loaded:Hall",
      "progress 1.00 done 1 in Hall",  //
      "frame 5", "C:Start", "C:Update"}},

    {"DestroyPendingWhenTheSceneChangesStillRunsItsHooksFirst",
     [](Lifecycle& t) {
       t.RoomRunning();
       // No frame runs between these calls and the load, so the scene change must finish the
       // pending work itself. A1's hooks come before B's although B was destroyed first, so the
       // log does not follow the order of the calls.
       t.GetEngine().Destroy(t.Named("B"));
       t.GetEngine().Destroy(t.RecorderOf("A1"));
       t.LoadScene("Hall", kHall);
     },
     {"A1:OnDisable", "A1:OnDestroy", "B:OnDisable", "B:OnDestroy", "A:OnDisable", "A:OnDestroy", "Unloaded:Room",
      "C:Awake", "C:OnEnable", "Loaded:Hall"}},

    {"DestroyInOwnUpdateSkipsChildrenAndRunsHooksAtFrameEnd",
     [](Lifecycle& t) {
       t.RoomRunning();
       // Once attaches an action to one logged hook, so the destroy happens in the middle of A's
       // Update. A1 loses its Update in that same frame because it goes with its parent. At frame
       // end each object gets its OnDisable and OnDestroy together, unlike in a scene change.
       t.Events().Once("A:Update", [](Recorder& r) { Engine::Get().Destroy(r.GetGameObject()); });
       t.Tick();
       t.Tick();
     },
     {"frame 2", "A:Update", "B:Update", "A:OnDisable", "A:OnDestroy", "A1:OnDisable", "A1:OnDestroy",  //
      "frame 3", "B:Update"}},

    {"DestroyChildFromParentUpdate",
     [](Lifecycle& t) {
       t.RoomRunning();
       t.Events().Once("A:Update", [&t](Recorder&) { t.GetEngine().Destroy(t.Named("A1")); });
       t.Tick();
       t.Tick();
     },
     {"frame 2", "A:Update", "B:Update", "A1:OnDisable", "A1:OnDestroy",  //
      "frame 3", "A:Update", "B:Update"}},

    {"ObjectMadeInUpdateStartsAtFrameEndAndUpdatesNextFrame",
     [](Lifecycle& t) {
       t.RoomRunning();
       // N wakes inside the creating call, hence its lines between A's and A1's Updates. Its Start
       // follows at the end of the frame and its first Update comes one frame later.
       t.Events().Once("A:Update", [&t](Recorder&) { t.MakeRecorded("N"); });
       t.Tick();
       t.Tick();
     },
     {"frame 2", "A:Update", "N:Awake", "N:OnEnable", "A1:Update", "B:Update", "N:Start",  //
      "frame 3", "A:Update", "A1:Update", "B:Update", "N:Update"}},

    {"ObjectDestroyedInItsCreationFrameNeverStarts",
     [](Lifecycle& t) {
       t.RoomRunning();
       // Destroyed before its Start was due, N still gets OnDisable and OnDestroy, because it was
       // awake and enabled. Code in OnDestroy must not count on Start having run.
       t.Events().Once("A:Update", [&t](Recorder&) { t.GetEngine().Destroy(t.MakeRecorded("N")); });
       t.Tick();
       t.Tick();
     },
     {"frame 2", "A:Update", "N:Awake", "N:OnEnable", "A1:Update", "B:Update", "N:OnDisable", "N:OnDestroy",  //
      "frame 3", "A:Update", "A1:Update", "B:Update"}},

    {"DestroyedComponentStopsUpdatingAndEndsAtFrameEnd",
     [](Lifecycle& t) {
       t.RoomRunning();
       // Destroys B's component, not the object. B would have updated after A1, so its Update is
       // already skipped in frame 2.
       t.Events().Once("A1:Update", [&t](Recorder&) { t.GetEngine().Destroy(t.RecorderOf("B")); });
       t.Tick();
       t.Tick();
     },
     {"frame 2", "A:Update", "A1:Update", "B:OnDisable", "B:OnDestroy",  //
      "frame 3", "A:Update", "A1:Update"}},

    {"InactiveObjectWakesAtFirstActivation",
     [](Lifecycle& t) {
       t.LoadScene("Sleepy", kSleepy);
       t.Tick();
       // Awake runs here, during the call and for S1 too, not at load. In frame 2 S updates before
       // B although it woke later: updates keep the order of the scene, not of waking.
       t.Named("S")->SetActive(true);
       t.Tick();
     },
     {"Unloaded:Untitled", "B:Awake", "B:OnEnable", "Loaded:Sleepy",  //
      "frame 1", "B:Start", "B:Update", "S:Awake", "S:OnEnable", "S1:Awake", "S1:OnEnable",  //
      "frame 2", "S:Start", "S1:Start", "S:Update", "S1:Update", "B:Update"}},

    {"DeactivatingAParentDisablesTheSubtreeAndReactivatingDoesNotWakeAgain",
     [](Lifecycle& t) {
       t.RoomRunning();
       // OnDisable runs during this call, for the child as well. Switching back on brings OnEnable
       // but no second Awake or Start, so set-up that belongs to each activation has to be in
       // OnEnable.
       t.Named("A")->SetActive(false);
       t.Tick();
       t.Named("A")->SetActive(true);
       t.Tick();
     },
     {"A:OnDisable", "A1:OnDisable",  //
      "frame 2", "B:Update", "A:OnEnable", "A1:OnEnable",  //
      "frame 3", "A:Update", "A1:Update", "B:Update"}},

    {"SetEnabledTogglesHooksAndDisabledGetsNoUpdate",
     [](Lifecycle& t) {
       t.RoomRunning();
       // Affects this one component: the child A1 goes on updating, unlike when the object is
       // deactivated.
       t.RecorderOf("A")->SetEnabled(false);
       t.Tick();
       t.RecorderOf("A")->SetEnabled(true);
       t.Tick();
     },
     {"A:OnDisable",  //
      "frame 2", "A1:Update", "B:Update", "A:OnEnable",  //
      "frame 3", "A:Update", "A1:Update", "B:Update"}},

    {"TemplatesPlacedUnderAnInactiveParentOrInactiveThemselvesWakeAtActivation",
     [](Lifecycle& t) {
       t.WriteTemplate("Prefabs/Toy", R"({"name": "Toy", "components": [{"type": "Recorder"}],
         "children": [{"name": "Wheel", "components": [{"type": "Recorder"}]}]})");
       t.WriteTemplate("Prefabs/Asleep",
                       R"({"name": "Asleep", "active": false, "components": [{"type": "Recorder"}]})");
       GameObject* shelf = t.GetEngine().CreateGameObject("Shelf");
       shelf->SetActive(false);
       CreateParams under;
       // The parent is given at creation. Were Toy made first and moved under the shelf later, it
       // would be active for a moment and could wake.
       under.parent = &shelf->GetTransform();
       ASSERT_TRUE(t.GetEngine().Instantiate("Prefabs/Toy", under));
       GameObject* asleep = t.GetEngine().Instantiate("Prefabs/Asleep");
       ASSERT_TRUE(asleep);
       // Marks the point up to which no hook may have run. Everything after it comes from the two
       // SetActive calls.
       t.Events().Add("made");
       shelf->SetActive(true);
       asleep->SetActive(true);
     },
     {"made", "Toy:Awake", "Toy:OnEnable", "Wheel:Awake", "Wheel:OnEnable", "Asleep:Awake", "Asleep:OnEnable"}},

    {"DisabledInDataWakesButStartsOnlyOnceEnabled",
     [](Lifecycle& t) {
       // A disabled component still gets its Awake at load, but OnEnable waits for SetEnabled and
       // Start for the frame after that.
       t.LoadScene("Disabled", kDisabled);
       t.Tick();
       t.RecorderOf("D")->SetEnabled(true);
       t.Tick();
     },
     {"Unloaded:Untitled", "D:Awake", "Loaded:Disabled",  //
      "frame 1", "D:OnEnable",  //
      "frame 2", "D:Start", "D:Update"}},
};

// The case names become test names, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Script, Lifecycle, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What "gone at once" means, read from inside the Update that destroys.
class DeferredDestroy : public EngineFixture {};

// Has no end of its own, so when it is no longer running something else has stopped it.
Routine TickForever() {
  for (;;) co_await NextFrame();
}

TEST_F(DeferredDestroy, ObjectReadsAsGoneFromTheCallOn) {
  LoadScene("Room", kRoom);
  Frames(1);
  GameObject* a = Named("A");
  GameObject* a1 = Named("A1");
  // A Ref reads as empty once its target is destroyed, whereas the plain pointers a and a1 keep
  // their value.
  Ref<GameObject> refA1 = a1;
  Ref<Recorder> refRecorder = a1->GetComponent<Recorder>();
  RoutineHandle routine = StartRoutine(a1->GetComponent<Recorder>(), TickForever());
  ASSERT_TRUE(routine.Running());

  // Shows that the action ran. Without this the checks inside it could be skipped and the test
  // would still pass.
  bool checked = false;
  Events().Once("A:Update", [&](Recorder&) {
    GetEngine().Destroy(a1);
    EXPECT_FALSE(refA1);
    EXPECT_FALSE(refRecorder);
    EXPECT_EQ(GetEngine().Find("A1"), nullptr);
    EXPECT_EQ(a->GetTransform().ChildCount(), 0);
    EXPECT_EQ(a->GetTransform().Find("A1"), nullptr);
    // The search includes the object itself, so A's own Recorder is the one that is left. The
    // search over all objects finds A's and B's.
    EXPECT_EQ(a->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(GetEngine().FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_FALSE(routine.Running());
    // The hooks have not run yet.
    EXPECT_EQ(std::count(Events().Lines().begin(), Events().Lines().end(), "A1:OnDestroy"), 0);
    checked = true;
  });
  Frames(1);
  EXPECT_TRUE(checked);
  EXPECT_EQ(std::count(Events().Lines().begin(), Events().Lines().end(), "A1:OnDestroy"), 1);
  EXPECT_EQ(GetEngine().ActiveScene()->ObjectCount(), 2u);
}

TEST_F(DeferredDestroy, DestroyBetweenFramesSkipsTheNextUpdate) {
  LoadScene("Room", kRoom);
  Frames(1);
  GetEngine().Destroy(Named("B"));
  Events().Clear();
  Frames(1);
  // LateUpdate is not ignored here, so the log shows that all Updates come before the first
  // LateUpdate, and that B's pending hooks wait until after both.
  EXPECT_EQ(Events().Lines(), (Lines{"A:Update", "A1:Update", "A:LateUpdate", "A1:LateUpdate", "B:OnDisable",
                                     "B:OnDestroy"}));
}

TEST_F(DeferredDestroy, DestroyingAComponentHidesItAtOnce) {
  GameObject* go = MakeRecorded("A");
  Recorder* r = go->GetComponent<Recorder>();
  Ref<Recorder> ref = r;
  GetEngine().Destroy(r);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  // Reading r is still possible because the component is not freed before the end of the frame.
  // After the Frames call below, r must not be used.
  EXPECT_FALSE(r->IsActiveAndEnabled());
  EXPECT_TRUE(go->IsAlive());
  Frames(1);
  EXPECT_EQ(go->Components().size(), 0u);
}

// Finding in children follows the active flags.
class ChildLookup : public EngineFixture {};

TEST_F(ChildLookup, GetComponentInChildrenSkipsInactiveDescendantsUnlessAsked) {
  GameObject* root = GetEngine().CreateGameObject("Root");
  GameObject* off = GetEngine().CreateGameObject("Off", &root->GetTransform());
  GameObject* deep = MakeRecorded("Deep", &off->GetTransform());
  // Deep's own flag is untouched: it counts as inactive because of its parent, and comes back into
  // view when the parent does.
  off->SetActive(false);

  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_TRUE(root->GetComponentsInChildren<Recorder>().empty());
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deep->GetComponent<Recorder>());
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);

  off->SetActive(true);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep->GetComponent<Recorder>());
}

TEST_F(ChildLookup, DisabledComponentsAreStillFound) {
  GameObject* root = GetEngine().CreateGameObject("Root");
  GameObject* kid = MakeRecorded("Kid", &root->GetTransform());
  // Enabled and active are separate for searches: a disabled component on an active object is
  // found without asking for inactive ones.
  kid->GetComponent<Recorder>()->SetEnabled(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), kid->GetComponent<Recorder>());
}

}  // namespace
}  // namespace pt::test
