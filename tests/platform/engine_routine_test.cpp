// Routine timing against the frame order: each routine writes "what@frame.step" to the event log.
#include "fixtures/engine_fixture.h"

#include "platform/engine/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Lines = std::vector<std::string>;

// "what@frame.step": frame 0 and step 0 are "between frames".
void Mark(const std::string& what) {
  Engine& e = Engine::Get();
  // In the expected lines, step 3 follows the fixed step, 4 is Update, 5 is where waiting routines
  // resume and 9 is the end of the frame.
  Recorder::s_log->Add(what + "@" + std::to_string(e.GetTime().frameCount) + "." + std::to_string(e.Step()));
}

// Shared by all cases in the process, so SetUp resets it. Otherwise a case that sets it would let
// the next one pass its Until at once.
bool g_condition = false;

Routine NextThenNext() {
  Mark("begin");
  co_await NextFrame();
  Mark("next");
  co_await NextFrame();
  Mark("next");
}

Routine EndOfFrameTwice() {
  Mark("begin");
  co_await EndOfFrame();
  Mark("end");
  co_await EndOfFrame();
  Mark("end");
}

Routine WaitSeconds(double seconds) {
  Mark("begin");
  co_await Seconds(seconds);
  Mark("waited");
}

Routine UntilCondition() {
  Mark("begin");
  co_await Until([] { return g_condition; });
  Mark("met");
}

Routine FixedThenFixed() {
  Mark("begin");
  co_await NextFixedStep();
  Mark("fixed");
  co_await NextFixedStep();
  Mark("fixed");
}

Routine TickEveryFrame() {
  for (;;) {
    Mark("tick");
    co_await NextFrame();
  }
}

Routine ChildWaitingAFrame() {
  Mark("child begin");
  co_await NextFrame();
  Mark("child end");
}

// The co_return is what makes this a coroutine, as there is nothing here to await.
Routine ChildEndingAtOnce() { Mark("child"); co_return; }

// Stops the routines of its owner, itself and the waiting parent included, while it is still
// running. The body carries on to its next wait and ends there, so "child after" must not appear.
Routine ChildStoppingItsOwner(Behaviour* owner) {
  Mark("child");
  owner->StopAllRoutines();
  co_await NextFrame();
  Mark("child after");
}

// Takes the child by value and moves it into the wait, so the child lives within its parent. A
// Routine does not run when it is created: "parent begin" is logged before the child's first line
// although the child was made first.
Routine ParentOf(Routine child) {
  Mark("parent begin");
  co_await std::move(child);
  Mark("parent after");
}

Routine StopsItself(Behaviour* owner) {
  Mark("before");
  owner->StopAllRoutines();
  co_await NextFrame();
  Mark("after");
}

class Routines;

struct RoutineCase {
  const char* name;
  // Runs after A and B (both with a Recorder) exist; A owns the routines unless the script says.
  std::function<void(Routines&)> script;
  Lines expected;
};

void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.name; }

class Routines : public EngineFixture, public ::testing::WithParamInterface<RoutineCase> {
 protected:
  void SetUp() override {
    g_condition = false;
    // Only the routines' own lines: the hooks are there to hang actions on.
    Events().Ignore({"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"});
    // A is made before B and updates before it. Cases that act from B's Update rely on this, since
    // A's routine has by then been started.
    m_a = MakeRecorded("A");
    MakeRecorded("B");
  }

 public:
  Recorder* OwnerA() { return m_a->GetComponent<Recorder>(); }
  GameObject* A() { return m_a; }
  // Starts `make()` on A from inside A's Update of the next frame.
  void StartInNextUpdate(std::function<Routine()> make) {
    // Captures make by value because the action runs in a later frame, after this call has
    // returned. Calling make() there puts "begin" at step 4 of that frame.
    Events().Once("A:Update", [make](Recorder& r) { StartRoutine(&r, make()); });
  }
  RoutineHandle handle;

 private:
  GameObject* m_a = nullptr;
};

TEST_P(Routines, ResumeAtTheirPointOfTheFrame) {
  GetParam().script(*this);
  EXPECT_EQ(Events().Lines(), GetParam().expected);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

const RoutineCase kRoutineCases[] = {
    {"RunsToFirstWaitWhenStarted",
     [](Routines& t) {
       // StartRoutine runs the body up to its first wait before it returns, hence "begin" ahead of
       // "started". Frame 0 is before the first frame, so the wait is over in frame 1.
       t.handle = StartRoutine(t.OwnerA(), NextThenNext());
       t.Events().Add("started");
       t.Frames(1);
     },
     {"begin@0.0", "started", "next@1.5"}},

    {"NextFrameResumesInTheNextFramesRoutineStep",
     [](Routines& t) {
       // Started at step 4 of frame 1, before that frame's routine step, it still waits for frame
       // 2: NextFrame does not resume in the frame that awaited it.
       t.StartInNextUpdate(NextThenNext);
       t.Frames(3);
     },
     {"begin@1.4", "next@2.5", "next@3.5"}},

    {"EndOfFrameIsThisFramesEndThenTheNextFramesFromThere",
     [](Routines& t) {
       // Awaited during Update, the end of the same frame is still ahead (1.9). Awaited at the end
       // of a frame, it means the next one (2.9).
       t.StartInNextUpdate(EndOfFrameTwice);
       t.Frames(3);
     },
     {"begin@1.4", "end@1.9", "end@2.9"}},

    {"SecondsAtFixedFrameTimeResumeInTheFrameThatReachesThem",
     [](Routines& t) {
       // 0.5 s are 30 frames of 1/60 s, counted from frame 1: 1 + 30 = 31.
       t.StartInNextUpdate([] { return WaitSeconds(0.5); });
       t.Frames(40);
     },
     {"begin@1.4", "waited@31.5"}},

    {"SecondsStartedBetweenFramesCountFromThere",
     [](Routines& t) {
       t.Frames(2);
       // 0.1 s are 6 frames, counted from the last finished one: 2 + 6 = 8.
       StartRoutine(t.OwnerA(), WaitSeconds(0.1));
       t.Frames(10);
     },
     {"begin@2.0", "waited@8.5"}},

    {"UntilAlreadyTrueCostsNoFrame",
     [](Routines& t) {
       // Set before the routine begins, so the wait does not suspend at all and both marks share
       // step 4.
       g_condition = true;
       t.StartInNextUpdate(UntilCondition);
       t.Frames(1);
     },
     {"begin@1.4", "met@1.4"}},

    {"UntilIsCheckedAtEachLaterRoutineStep",
     [](Routines& t) {
       t.StartInNextUpdate(UntilCondition);
       t.Frames(3);
       // Set between frames 3 and 4. The routine notices at its next check, the routine step of
       // frame 4, and not at the moment of the change.
       g_condition = true;
       t.Frames(2);
     },
     {"begin@1.4", "met@4.5"}},

    {"NextFixedStepResumesAfterTheFixedStep",
     [](Routines& t) {
       // The fixed step of frame 1 is already over by Update, so the first resume is in frame 2.
       t.StartInNextUpdate(FixedThenFixed);
       t.Frames(3);
     },
     {"begin@1.4", "fixed@2.3", "fixed@3.3"}},

    {"EndsWhenTheOwnerIsDestroyed",
     [](Routines& t) {
       t.StartInNextUpdate(TickEveryFrame);
       t.Frames(2);
       // B's Update is step 4 of frame 3, ahead of the routine step, so the tick due at 3.5 is
       // already gone.
       t.Events().Once("B:Update", [&t](Recorder&) { Engine::Get().Destroy(t.A()); });
       t.Frames(3);
     },
     {"tick@1.4", "tick@2.5"}},

    {"EndsWhenItsObjectIsDeactivatedAndStaysEnded",
     [](Routines& t) {
       t.StartInNextUpdate(TickEveryFrame);
       t.Frames(2);
       t.A()->SetActive(false);
       t.Frames(1);
       // Activating the object again does not bring the routine back. Whoever needs it must start
       // it anew.
       t.A()->SetActive(true);
       t.Frames(2);
     },
     {"tick@1.4", "tick@2.5"}},

    {"EndsWhenAParentIsDeactivated",
     [](Routines& t) {
       GameObject* kid = t.MakeRecorded("Kid", &t.A()->GetTransform());
       StartRoutine(kid->GetComponent<Recorder>(), TickEveryFrame());
       t.Frames(1);
       t.A()->SetActive(false);
       t.Frames(2);
     },
     {"tick@0.0", "tick@1.5"}},

    {"KeepsRunningWhenTheBehaviourIsOnlyDisabled",
     [](Routines& t) {
       t.StartInNextUpdate(TickEveryFrame);
       t.Frames(1);
       // Unlike deactivating the object, this leaves its routines running, so a routine that
       // should pause with its component has to check for that itself.
       t.OwnerA()->SetEnabled(false);
       t.Frames(2);
     },
     {"tick@1.4", "tick@2.5", "tick@3.5"}},

    {"KeepsRunningOnASurvivingObjectAcrossASceneChange",
     [](Routines& t) {
       t.GetEngine().DontDestroyOnLoad(t.A());
       t.StartInNextUpdate(TickEveryFrame);
       t.Frames(1);
       t.LoadScene("Next", R"({"objects": []})");
       t.Frames(1);
     },
     {"tick@1.4", "tick@2.5"}},

    {"EndsWithTheSceneItsOwnerWasIn",
     [](Routines& t) {
       t.StartInNextUpdate(TickEveryFrame);
       t.Frames(1);
       t.LoadScene("Next", R"({"objects": []})");
       t.Frames(1);
     },
     {"tick@1.4"}},

    {"StopAllRoutinesFromAnotherObject",
     [](Routines& t) {
       t.StartInNextUpdate(TickEveryFrame);
       t.Frames(1);
       // Runs in frame 2 before the routine step, so the first tick stays the only one.
       t.Events().Once("B:Update", [&t](Recorder&) { t.OwnerA()->StopAllRoutines(); });
       t.Frames(2);
     },
     {"tick@1.4"}},

    {"AwaitedChildRunsAtOnceAndTheParentResumesWhenItEnds",
     [](Routines& t) {
       // The child's first part runs in the step in which the parent awaits it. When the child
       // ends at 2.5 the parent goes on in that same step, without losing a frame.
       t.StartInNextUpdate([] { return ParentOf(ChildWaitingAFrame()); });
       t.Frames(3);
     },
     {"parent begin@1.4", "child begin@1.4", "child end@2.5", "parent after@2.5"}},

    {"ChildEndingBeforeItsFirstWaitDoesNotSuspendTheParent",
     [](Routines& t) {
       t.StartInNextUpdate([] { return ParentOf(ChildEndingAtOnce()); });
       t.Frames(2);
     },
     {"parent begin@1.4", "child@1.4", "parent after@1.4"}},

    {"ChildStoppingItsOwnersRoutinesEndsTheParentToo",
     [](Routines& t) {
       // The stop happens while StartRoutine is still running, so the handle it returns already
       // reads as stopped.
       t.handle = StartRoutine(t.OwnerA(), ParentOf(ChildStoppingItsOwner(t.OwnerA())));
       t.Events().Add(t.handle.Running() ? "running" : "stopped");
       t.Frames(2);
     },
     {"parent begin@0.0", "child@0.0", "stopped"}},

    {"StoppingTheParentStopsTheChildItAwaits",
     [](Routines& t) {
       t.handle = StartRoutine(t.OwnerA(), ParentOf(TickEveryFrame()));
       t.Frames(1);
       t.handle.Stop();
       t.Frames(2);
     },
     {"parent begin@0.0", "tick@0.0", "tick@1.5"}},

    {"ARoutineThatStopsItselfNeverResumes",
     [](Routines& t) {
       t.handle = StartRoutine(t.OwnerA(), StopsItself(t.OwnerA()));
       t.Events().Add(t.handle.Running() ? "running" : "stopped");
       t.Frames(2);
     },
     {"before@0.0", "stopped"}},
};

INSTANTIATE_TEST_SUITE_P(Timing, Routines, ::testing::ValuesIn(kRoutineCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RoutineLifetime : public EngineFixture {};

TEST_F(RoutineLifetime, FinishedAndStoppedRoutinesLeaveTheScheduler) {
  GameObject* a = MakeRecorded("A");
  RoutineHandle ticking = StartRoutine(a->GetComponent<Recorder>(), TickEveryFrame());
  RoutineHandle ending = StartRoutine(a->GetComponent<Recorder>(), NextThenNext());
  Frames(3);
  EXPECT_TRUE(ticking.Running());
  EXPECT_FALSE(ending.Running());
  // The second routine ended in frame 2 and has left the count. The one that ticks for ever is
  // still in it.
  EXPECT_EQ(GetEngine().Routines().Count(), 1u);
  ticking.Stop();
  EXPECT_FALSE(ticking.Running());
  // The handle reads as stopped at once, while the count is looked at after a further frame.
  Frames(1);
  EXPECT_EQ(GetEngine().Routines().Count(), 0u);
}

TEST_F(RoutineLifetime, ARoutineCannotStartOnAnInactiveObject) {
  GameObject* a = MakeRecorded("A");
  a->SetActive(false);
  RoutineHandle h = StartRoutine(a->GetComponent<Recorder>(), TickEveryFrame());
  // The start is refused with a warning and the body does not run at all, so no tick line is in
  // the log. The caller still gets a handle that can be asked.
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(log::WarningCount(), 1);
  EXPECT_EQ(Events().Lines(), (Lines{"A:Awake", "A:OnEnable", "A:OnDisable"}));
}

}  // namespace
}  // namespace pt::test
