// The finger reaching the touch behaviours: touch, release and tap timelines.
#include "fixtures/case_name.h"
#include "core/input/touch_event_manager.h"
#include "core/object/group_sorting_order.h"
#include "game/game_fixture.h"

namespace pt::test {
namespace {

// The scene loader makes the probes, so they write to a global. It outlives a test, and the
// fixture's constructor clears it.
std::vector<std::string> g_calls;

// Logs touches and releases in the order they arrive and answers as the test has set it.
class ProbeRelease : public TouchableAndRelease {
  PT_COMPONENT(ProbeRelease)
 public:
  bool accept = true;
  // How many releases are still to be refused. Each refusal counts it down and logs
  // "release(kept)", so a value of 1 refuses once and accepts the next.
  int refuseReleases = 0;
  bool OnTouch() override {
    g_calls.push_back("touch");
    return accept;
  }
  bool OnRelease() override {
    if (refuseReleases > 0) {
      --refuseReleases;
      g_calls.push_back("release(kept)");
      // False tells the manager that the release wasn't handled, so it stays pending for the next
      // finger-up.
      return false;
    }
    g_calls.push_back("release");
    return true;
  }
};

class ProbeTap : public Tapable {
  PT_COMPONENT(ProbeTap)
 public:
  // When false, the press is refused, and no tap may follow for that touch.
  bool accept = true;
  bool OnTouch() override {
    g_calls.push_back(accept ? "tap-touch" : "tap-touch(refused)");
    return accept;
  }
  bool OnTap() override {
    g_calls.push_back("tap");
    return true;
  }
};

constexpr glm::vec2 kCup{0.0f, -1.0f};
// Well away from the cup, for fingers that must hit nothing.
constexpr glm::vec2 kEmpty{6.0f, 3.0f};

// The members are public because the timelines are plain lambdas that work on the fixture from
// outside. The cup carries both probes, so one finger exercises release and tap together.
class DispatchTest : public GameFixture {
 public:
  DispatchTest() {
    ComponentRegistry::Register<ProbeRelease>();
    ComponentRegistry::Register<ProbeTap>();
    g_calls.clear();
    const std::string probes = R"(, {"type": "ProbeRelease"}, {"type": "ProbeTap"})";
    // EXPECT and not ASSERT, since ASSERT returns from the function and can't be used in a
    // constructor.
    EXPECT_TRUE(LoadScene("Room", SceneOf({MainCamera(), R"({"name": "Touch", "components": [{"type": "TouchEventManager"}]})",
                                           Prop("Cup", kCup, {1, 1}, "", probes)})));
    Frames(1);
    release = Named("Cup")->GetComponent<ProbeRelease>();
    tap = Named("Cup")->GetComponent<ProbeTap>();
  }
  void Hold(int frames) { Frames(frames); }
  TouchEventManager* Manager() { return TouchEventManager::instance(); }

  ProbeRelease* release = nullptr;
  ProbeTap* tap = nullptr;
};

// One finger script and the exact calls it must cause. The label also feeds the test's name, so no
// two may be alike.
struct Timeline {
  const char* label;
  std::function<void(DispatchTest&)> play;
  std::vector<std::string> expected;
};

// Runs while the tests are being registered, before any fixture exists; engine calls therefore
// belong inside the lambdas. The first rows bracket the tap: a hold of 10 frames still gives one,
// a hold of 30 gives only the release.
std::vector<Timeline> Timelines() {
  return {
      {"down then up in the next frame is a tap", [](DispatchTest& t) { t.Down(kCup); t.Up(kCup); },
       {"touch", "tap-touch", "release", "tap"}},
      {"held a little is still a tap", [](DispatchTest& t) { t.Down(kCup); t.Hold(10); t.Up(kCup); },
       {"touch", "tap-touch", "release", "tap"}},
      {"held 0.5 s is no tap", [](DispatchTest& t) { t.Down(kCup); t.Hold(30); t.Up(kCup); },
       {"touch", "tap-touch", "release"}},
      {"a tap behaviour that refuses the touch gets no tap",
       [](DispatchTest& t) { t.tap->accept = false; t.Down(kCup); t.Up(kCup); },
       {"touch", "tap-touch(refused)", "release"}},
      {"a refused release is retried at the next finger-up",
       [](DispatchTest& t) { t.release->refuseReleases = 1; t.Down(kCup); t.Up(kCup); t.Down(kEmpty); t.Up(kEmpty); },
       {"touch", "tap-touch", "release(kept)", "tap", "release"}},
      {"a finger down on nothing does nothing", [](DispatchTest& t) { t.Down(kEmpty); t.Up(kEmpty); }, {}},
      {"a second finger holds everything back until one finger is left",
       [](DispatchTest& t) {
         t.Down(kCup);
         t.Down(kEmpty, 1);
         // Lifting the second finger delivers nothing; the release and the tap wait for the finger
         // on the cup.
         t.Up(kEmpty, 1);
         t.Hold(1);
         t.Up(kCup);
       },
       {"touch", "tap-touch", "release", "tap"}},
      {"two fingers lifted together still release",
       [](DispatchTest& t) {
         t.Down(kCup);
         t.Down(kEmpty, 1);
         const glm::vec2 a = t.Screen(kCup), b = t.Screen(kEmpty);
         // Both go up within one frame, so there is never a frame with just one finger left, and
         // the cup still gets its release and tap.
         t.FrameWith([&](Input& in) { in.FingerUp(0, a); in.FingerUp(1, b); });
         t.Hold(3);
       },
       {"touch", "tap-touch", "release", "tap"}},
      {"pausing the app delivers the pending release once",
       [](DispatchTest& t) {
         t.Down(kCup);
         // The finger is never lifted here: the pause itself brings the release, without a tap.
         // The frames after it show that no second one follows.
         pt::Engine::Get().SetPaused(true);
         pt::Engine::Get().SetPaused(false);
         t.Hold(3);
       },
       {"touch", "tap-touch", "release"}},
      {"a touch that begins over the UI is ignored",
       [](DispatchTest& t) {
         pt::Engine::Get().GetInput().SetPointerOverUi([](glm::vec2) { return true; });
         t.Down(kCup);
         // Only the press is over the UI. By the time the finger lifts the check is gone, yet
         // nothing arrives because nothing was registered.
         pt::Engine::Get().GetInput().SetPointerOverUi({});
         t.Up(kCup);
       },
       {}},
      {"a forced touch is pending once and released once",
       [](DispatchTest& t) {
         t.Manager()->ForceRegisterTouch(t.release, true);
         // The second call runs OnTouch again, hence two "touch" entries, but doesn't add a second
         // pending entry, so one release ends it.
         t.Manager()->ForceRegisterTouch(t.release, true);
         EXPECT_EQ(t.Manager()->currentTouchQt(), 1);
         t.Down(kEmpty);
         t.Up(kEmpty);
       },
       {"touch", "touch", "release"}},
      {"a forced touch without the touch call waits for the finger-up",
       [](DispatchTest& t) {
         // With false OnTouch is skipped, but the behaviour is pending all the same, and a
         // finger-up anywhere releases it.
         t.Manager()->ForceRegisterTouch(t.release, false);
         t.Down(kEmpty);
         t.Up(kEmpty);
       },
       {"release"}},
      {"a forced release handled at once leaves nothing pending",
       [](DispatchTest& t) {
         // With true OnRelease runs at once. It accepts, so nothing is left for the later
         // finger-up to deliver.
         t.Manager()->ForceRegisterRelease(t.release, true);
         EXPECT_EQ(t.Manager()->currentTouchQt(), 0);
         t.Down(kEmpty);
         t.Up(kEmpty);
       },
       {"release"}},
      {"a forced release not handled stays once for the next finger-up",
       [](DispatchTest& t) {
         t.release->refuseReleases = 1;
         t.Manager()->ForceRegisterRelease(t.release, true);
         // The refused release is already pending; registering it again without a call neither
         // logs anything nor doubles the entry.
         t.Manager()->ForceRegisterRelease(t.release, false);
         EXPECT_EQ(t.Manager()->currentTouchQt(), 1);
         t.Down(kEmpty);
         t.Up(kEmpty);
       },
       {"release(kept)", "release"}},
  };
}

class DispatchTimeline : public DispatchTest, public ::testing::WithParamInterface<Timeline> {};

TEST_P(DispatchTimeline, DeliversInOrder) {
  GetParam().play(*this);
  EXPECT_EQ(g_calls, GetParam().expected) << GetParam().label;
  // Every script must also end with nothing pending, or a later finger-up would release a
  // behaviour a second time.
  EXPECT_EQ(Manager()->currentTouchQt(), 0) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(Finger, DispatchTimeline, ::testing::ValuesIn(Timelines()),
                         [](const auto& info) { return CaseName(info.param.label); });

TEST_F(DispatchTest, TriggersAreIgnoredUnlessTheSceneAsksForThem) {
  // The cup's only change is that its collider becomes a trigger; the same tap then reaches
  // neither probe.
  Named("Cup")->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  Down(kCup);
  Up(kCup);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(DispatchTest, KeepsTheLastPositionOfTheSingleFinger) {
  Down(kCup);
  const glm::vec3 held = Manager()->lastInputOnWorld();
  Down(kEmpty, 1);
  // With two fingers down there is no single position, so the current one reads zero, while the
  // last world position keeps the value from before the second finger.
  EXPECT_EQ(Manager()->GetInputPosition(), glm::vec3(0.0f));
  EXPECT_EQ(Manager()->lastInputOnWorld(), held);
}

TEST_F(DispatchTest, AnObjectWithoutGroupSortingOrderIsStillPickedAndLogged) {
  Engine::Get().Destroy(Named("Cup")->GetComponent<GroupSortingOrder>());
  // Lets the removal take effect before the finger comes down.
  Frames(1);
  Down(kCup);
  Up(kCup);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"touch", "tap-touch", "release", "tap"}));
  const auto errors = Logged('E');
  // Looks for the message among all the errors, so other logged lines don't disturb the test.
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                          [](const std::string& l) { return l.find("Cup: GroupSortingOrder has been not found!") != std::string::npos; }));
}

}  // namespace
}  // namespace pt::test
