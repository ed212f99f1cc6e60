/*
 * Steps a real Engine frame by frame and checks the values, callback order and log counts that
 * tweens leave behind. TweenTest sets up an engine with a TweenSystem and one object carrying a
 * Tint; its tests make tweens, advance time through Frames and read the transform or colour back.
 * Calls turns start and completion callbacks into counters and a string of letters, so repeats and
 * wrong order show in one comparison. Tables of lambdas push several kinds of tween through the
 * same checks. The closing test builds its own engine without a TweenSystem to pin down what the
 * same calls do then.
 */
#include "platform/anim/tween.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace pt {
namespace {

constexpr float k_Dt = 1.0f / 60.0f;

// Bit for bit, so a one-ulp miss at the end of a tween shows.
bool SameBits(glm::vec4 a, glm::vec4 b) {
  // Unlike ==, this tells 0.0f from -0.0f, and it accepts two NaNs with the same bits.
  for (int i = 0; i < 4; ++i)
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  return true;
}

// Meant for failure messages only: std::to_string prints six decimals, so two values that SameBits
// rejects can look identical here.
std::string Str(glm::vec4 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ", " +
         std::to_string(v.w) + ")";
}

// An empty assets folder for one engine, removed afterwards.
struct TempAssets {
  TempAssets() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer that ends
    // with them. On failure it returns null and path stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "pt_tween_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempAssets() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor. An empty
    // path means no folder was made, so nothing is deleted.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// A component holding a colour, as a sprite would.
class Tint : public Behaviour {
 public:
  std::string_view TypeName() const override { return "TestTint"; }
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

// The getter and setter hold the raw tint pointer, so the fade has to end when the component dies.
// Passing tint as the last argument names the colour source: that is what keeps fades of two Tints
// on one object apart and ties a fade to its component.
TweenHandle FadeTint(Tint* tint, const glm::vec4& target, float duration, TweenEvents events = {}) {
  return TweenColor(
      tint->GetGameObject(), [tint] { return tint->color; }, [tint](const glm::vec4& c) { tint->color = c; }, target,
      duration, std::move(events), tint);
}

// Counts how often the callbacks of one tween ran, and in which order.
struct Calls {
  int starts = 0;
  int completes = 0;
  // "S" is added per start and "C" per completion, so "SC" means each ran once, in that order, and
  // "S" alone means the tween began but never completed.
  std::string order;
  // The callbacks capture this, so a Calls object must stay alive and in place for as long as a
  // tween made with it can still step.
  TweenEvents Events() {
    return {[this] {
              ++starts;
              order += "S";
            },
            CompleteOnly().onComplete};
  }
  // Leaves the start callback null. Several tweens can share one Calls, in which case completes is
  // their total.
  TweenEvents CompleteOnly() {
    return {nullptr, [this] {
              ++completes;
              order += "C";
            }};
  }
};

class TweenTest : public ::testing::Test {
 protected:
  // The engine takes ownership of the system, so the fixture fetches a plain pointer back for
  // ActiveCount. The captured log is cleared last, so that messages from this setup do not count
  // against a test.
  TweenTest() : engine(assets.path) {
    engine.AddSystem(std::make_unique<TweenSystem>());
    system = engine.GetSystem<TweenSystem>();
    go = engine.CreateGameObject("Toy");
    tint = go->AddComponent<Tint>();
    log::ClearCaptured();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(k_Dt);
  }

  // Declared before engine on purpose: the folder exists when engine is constructed from its path,
  // and it is removed only after engine has been destroyed.
  TempAssets assets;
  Engine engine;
  // This pointer and the two after it are borrowed from engine and are never deleted here.
  TweenSystem* system = nullptr;
  GameObject* go = nullptr;
  Tint* tint = nullptr;
};

// Every kind of tween ------------------------------------------------------------------------------

struct KindCase {
  const char* name;
  // Sets the start state of the object, then makes the tween.
  std::function<TweenHandle(GameObject*, Tint*, float, TweenEvents)> make;
  // Returns a vec4 for every kind so that one loop can compare them all; three-component values
  // get w = 0.
  std::function<glm::vec4(GameObject*, Tint*)> read;
  // Must equal the state that make sets up, because the expected midway value is computed from it
  // rather than read from the object.
  glm::vec4 start;
  glm::vec4 target;
  bool exact = true;  // false: a world position under a parent, as exact as the inverse allows
};

std::vector<KindCase> Kinds() {
  return {
      {"LocalPosition",
       [](GameObject* g, Tint*, float d, TweenEvents e) {
         g->GetTransform().SetLocalPosition({0.1f, -2.0f, 0.3f});
         return TweenLocalPosition(g, {0.7f, 3.3f, -1.9f}, d, std::move(e));
       },
       [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalPosition(), 0.0f); },
       {0.1f, -2.0f, 0.3f, 0.0f}, {0.7f, 3.3f, -1.9f, 0.0f}},
      {"LocalPositionX",
       [](GameObject* g, Tint*, float d, TweenEvents e) {
         g->GetTransform().SetLocalPosition({0.1f, -2.0f, 0.3f});
         // The target row repeats the starting y and z, so a write that disturbed either axis
         // would fail the comparison.
         return TweenLocalPositionX(g, 0.7f, d, std::move(e));
       },
       [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalPosition(), 0.0f); },
       {0.1f, -2.0f, 0.3f, 0.0f}, {0.7f, -2.0f, 0.3f, 0.0f}},
      {"WorldPositionUnderAParent",
       [](GameObject* g, Tint*, float d, TweenEvents e) {
         // make receives no engine, so the parent comes from Engine::Get(). The parent's offset,
         // quarter turn and scale of 2 make world and local values differ clearly: world (4, -6,
         // 0) is local (-3, 3, 0) under it.
         GameObject* parent = Engine::Get().CreateGameObject("Shelf");
         parent->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
         parent->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
         parent->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
         g->GetTransform().SetParent(&parent->GetTransform(), false);
         // Set after parenting, so the world start is (11, 2, 0) whatever SetParent did to the
         // position.
         g->GetTransform().SetPosition({11.0f, 2.0f, 0.0f});
         return TweenPosition(g, {4.0f, -6.0f, 0.0f}, d, std::move(e));
       },
       [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().Position(), 0.0f); },
       {11.0f, 2.0f, 0.0f, 0.0f}, {4.0f, -6.0f, 0.0f, 0.0f}, false},
      {"LocalRotationZ",
       [](GameObject* g, Tint*, float d, TweenEvents e) {
         g->GetTransform().SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
         // Runs straight from 30 to -90, so halfway z is -30, while x and y must still read
         // exactly 10 and 20.
         return TweenLocalRotationZ(g, -90.0f, d, std::move(e));
       },
       [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalEulerAngles(), 0.0f); },
       {10.0f, 20.0f, 30.0f, 0.0f}, {10.0f, 20.0f, -90.0f, 0.0f}},
      {"LocalEulerAngles",
       // 370 and 200 read back as written, not folded into (-180, 180].
       [](GameObject* g, Tint*, float d, TweenEvents e) {
         g->GetTransform().SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
         // Each angle is interpolated on its own rather than along the shortest turn: halfway is
         // (-17.5, 110, 200).
         return TweenLocalEulerAngles(g, {-45.0f, 200.0f, 370.0f}, d, std::move(e));
       },
       [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalEulerAngles(), 0.0f); },
       {10.0f, 20.0f, 30.0f, 0.0f}, {-45.0f, 200.0f, 370.0f, 0.0f}},
      {"LocalScale",
       [](GameObject* g, Tint*, float d, TweenEvents e) {
         g->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
         // z has the same start and target, which covers an axis with no change at all.
         return TweenLocalScale(g, {1.3f, 0.1f, 1.0f}, d, std::move(e));
       },
       [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalScale(), 0.0f); },
       {1.0f, 1.0f, 1.0f, 0.0f}, {1.3f, 0.1f, 1.0f, 0.0f}},
      {"Color",
       [](GameObject*, Tint* t, float d, TweenEvents e) {
         t->color = {1.0f, 1.0f, 1.0f, 0.0f};
         return FadeTint(t, {0.2f, 0.6f, 0.9f, 1.0f}, d, std::move(e));
       },
       [](GameObject*, Tint* t) { return t->color; }, {1.0f, 1.0f, 1.0f, 0.0f}, {0.2f, 0.6f, 0.9f, 1.0f}},
  };
}

TEST_F(TweenTest, EveryKindRunsLinearlyAndEndsExactlyOnTargetAtItsLastFrame) {
  for (const KindCase& c : Kinds()) {
    SCOPED_TRACE(c.name);
    // A fresh object per kind keeps the cases from cancelling each other or inheriting a parent or
    // rotation.
    GameObject* toy = engine.CreateGameObject(c.name);
    Tint* toyTint = toy->AddComponent<Tint>();
    Calls calls;
    // 0.1 s at 1/60 s frames: six steps, the sixth one ends it.
    const TweenHandle handle = c.make(toy, toyTint, 0.1f, calls.Events());
    ASSERT_FALSE(handle.Empty());
    EXPECT_TRUE(handle.IsActive());
    EXPECT_EQ(calls.starts, 0) << "the start callback waits for the first step";

    Frames(3);
    EXPECT_EQ(calls.starts, 1);
    const glm::vec4 half = c.read(toy, toyTint);
    // Three of six steps is half the way. The tolerance is 1e-4 of the distance travelled, above
    // the 1/65535 time step (about 1.5e-5), plus a small floor for axes that do not move.
    const glm::vec4 expectedHalf = c.start + (c.target - c.start) * 0.5f;
    // tweeny resolves time to 1/65535 of the tween.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(half[i], expectedHalf[i], 1e-4f * std::abs(c.target[i] - c.start[i]) + 1e-5f)
          << "axis " << i << " " << Str(half);

    Frames(2);
    EXPECT_EQ(calls.completes, 0) << "finished a frame early";
    // Five of six steps must still be short of the target; otherwise a tween that snapped early
    // would pass unnoticed.
    EXPECT_FALSE(SameBits(c.read(toy, toyTint), c.target));

    Frames(1);
    EXPECT_EQ(calls.order, "SC");
    const glm::vec4 end = c.read(toy, toyTint);
    if (c.exact) {
      EXPECT_TRUE(SameBits(end, c.target)) << Str(end) << " != " << Str(c.target);
    } else {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(end[i], c.target[i], 1e-5f) << "axis " << i;
    }
    EXPECT_FALSE(handle.IsActive());

    Frames(3);
    EXPECT_EQ(calls.order, "SC") << "callbacks ran again after the end";
    EXPECT_TRUE(SameBits(c.read(toy, toyTint), end)) << "written after the end";
    EXPECT_EQ(system->ActiveCount(), 0);
  }
  // None of these ordinary requests may log anything, so the check covers the whole loop.
  EXPECT_EQ(log::ErrorCount() + log::WarningCount(), 0) << log::LastLines();
}

TEST_F(TweenTest, ATweenEndsOnTheFrameItsDurationIsReached) {
  struct TimingCase {
    float seconds;
    float dt;
  };
  // 3 x 0.1f adds up a hair short of 0.3f; the others are just past 65.535 s (where a 16-bit
  // millisecond count would wrap or clamp) or well beyond it.
  const TimingCase cases[] = {{0.3f, 0.1f}, {65.6f, k_Dt}, {100.0f, k_Dt}, {600.0f, k_Dt}};
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    go->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    Calls calls;
    // The returned handle is dropped: a tween runs to its end without anyone holding it.
    TweenLocalPositionX(go, 100.0f, c.seconds, calls.CompleteOnly());
    // Rounded because the quotient of two floats is rarely whole. The cases give 3, 3936, 6000 and
    // 36000 frames.
    const int frames = static_cast<int>(std::lround(double(c.seconds) / double(c.dt)));
    auto run = [&](int n) {
      for (int i = 0; i < n; ++i) engine.Frame(c.dt);
    };

    run(frames / 2);
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, 100.0f * float(frames / 2) / float(frames), 0.01f);
    // Stops one frame short of the end. With 3 frames the runs are 1, 1 and 1; with 6000 they are
    // 3000, 2999 and 1.
    run(frames - frames / 2 - 1);
    EXPECT_EQ(calls.completes, 0) << "ended a frame early";
    EXPECT_LT(go->GetTransform().LocalPosition().x, 100.0f);
    run(1);
    EXPECT_EQ(calls.completes, 1) << "did not end on its last frame";
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 100.0f);
  }
}

TEST_F(TweenTest, AnXOnlyMoveLeavesYAndZToTheGame) {
  go->GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
  TweenLocalPositionX(go, 10.0f, 0.1f);
  Frames(2);
  // The game moves y and z while x is tweened: the tween must not put them back.
  const glm::vec3 p = go->GetTransform().LocalPosition();
  // After two of six steps x is 1 + 9 * 2/6 = 4. It is written back unchanged, so only y and z
  // differ from what the tween left.
  go->GetTransform().SetLocalPosition({p.x, 7.5f, -4.0f});
  Frames(4);
  EXPECT_EQ(go->GetTransform().LocalPosition(), glm::vec3(10.0f, 7.5f, -4.0f));
}

// Zero length and tweens made while tweens step ----------------------------------------------------

TEST_F(TweenTest, AZeroLengthTweenCompletesAtTheNextStep) {
  // A negative duration is accepted and behaves like zero, at the price of one warning. Dividing
  // by such a length could yield infinity or NaN, hence the NaN check below.
  for (float duration : {0.0f, -0.5f}) {
    SCOPED_TRACE(duration);
    // Cleared for each duration, so the warning count belongs to that case alone.
    log::ClearCaptured();
    go->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    Calls calls;
    const TweenHandle handle = TweenLocalScale(go, {2.5f, 0.5f, 1.0f}, duration, calls.Events());
    EXPECT_TRUE(handle.IsActive());
    EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(1.0f)) << "applied before the step";
    EXPECT_EQ(calls.order, "");

    Frames(1);
    EXPECT_EQ(calls.order, "SC");
    EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(2.5f, 0.5f, 1.0f));
    EXPECT_FALSE(std::isnan(go->GetTransform().LocalScale().x));
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(log::WarningCount(), duration < 0.0f ? 1 : 0) << log::LastLines();
  }
}

TEST_F(TweenTest, ATweenMadeInACallbackWaitsForTheNextFrame) {
  // The chain's second tween is on the same property and has zero length: it must neither be
  // cancelled by the first nor complete within the pass that ended the first.
  Calls first, second;
  TweenLocalPosition(go, {1.0f, 0.0f, 0.0f}, 0.1f,
                     {nullptr, [&] {
                        ++first.completes;
                        // Runs inside the step that ends the first tween, on the sixth frame. The
                        // new tween must wait for the seventh, even though its zero length would
                        // let it finish at once.
                        TweenLocalPosition(go, {5.0f, 0.0f, 0.0f}, 0.0f, second.CompleteOnly());
                      }});
  Frames(6);
  EXPECT_EQ(first.completes, 1);
  EXPECT_EQ(second.completes, 0);
  EXPECT_EQ(go->GetTransform().LocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_EQ(second.completes, 1);
  EXPECT_EQ(go->GetTransform().LocalPosition(), glm::vec3(5.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, TheStartCallbackMaySetTheStartValue) {
  tint->color = {1.0f, 1.0f, 1.0f, 1.0f};
  // The target equals the current colour, so a start value read at creation would give 1 to 1 and
  // no change. With the value read after the callback, alpha runs from 0 to 1 and is 0.5 after
  // three of six steps.
  FadeTint(tint, {1.0f, 1.0f, 1.0f, 1.0f}, 0.1f, {[this] { tint->color.a = 0.0f; }, nullptr});
  Frames(3);
  EXPECT_NEAR(tint->color.a, 0.5f, 1e-3f);
}

// Cancelling, killing, dying with the object --------------------------------------------------------

struct CancelCase {
  const char* name;
  // Durations are fixed inside the rows: the first tween lasts 0.2 s, the second 0.1 s or zero. An
  // uncancelled first tween would therefore outlast the second, and both its writes and its
  // completion would show.
  std::function<TweenHandle(GameObject*, Tint*, TweenEvents)> first;
  std::function<TweenHandle(GameObject*, Tint*, TweenEvents)> second;
  std::function<glm::vec4(GameObject*, Tint*)> read;
  // State once the second tween is done, including whatever the cancelled one had already written
  // to axes the second does not touch.
  glm::vec4 expected;
};

TEST_F(TweenTest, ANewTweenOnTheSamePropertyCancelsTheOldOneWithoutItsCallback) {
  // Also serves the world position row: go has no parent, so its local and world positions agree.
  auto pos = [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalPosition(), 0.0f); };
  auto euler = [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalEulerAngles(), 0.0f); };
  const std::vector<CancelCase> cases = {
      {"PositionThenPositionX",
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalPosition(g, {4.0f, 4.0f, 4.0f}, 0.2f, e); },
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalPositionX(g, -1.0f, 0.1f, e); }, pos,
       // y and z stay where the cancelled move left them after two frames.
       {-1.0f, 4.0f * 2.0f / 12.0f, 4.0f * 2.0f / 12.0f, 0.0f}},
      {"PositionXThenWorldPosition",
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalPositionX(g, 9.0f, 0.2f, e); },
       [](GameObject* g, Tint*, TweenEvents e) { return TweenPosition(g, {2.0f, 3.0f, 0.0f}, 0.1f, e); }, pos,
       {2.0f, 3.0f, 0.0f, 0.0f}},
      {"RotationZThenEuler",
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalRotationZ(g, 180.0f, 0.2f, e); },
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalEulerAngles(g, {0.0f, 30.0f, 0.0f}, 0.1f, e); },
       euler, {0.0f, 30.0f, 0.0f, 0.0f}},
      {"EulerThenRotationZ",
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalEulerAngles(g, {0.0f, 0.0f, 45.0f}, 0.2f, e); },
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalRotationZ(g, -10.0f, 0.1f, e); }, euler,
       {0.0f, 0.0f, -10.0f, 0.0f}},
      {"ScaleThenScale",
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalScale(g, {3.0f, 3.0f, 3.0f}, 0.2f, e); },
       [](GameObject* g, Tint*, TweenEvents e) { return TweenLocalScale(g, {0.5f, 0.5f, 0.5f}, 0.0f, e); },
       [](GameObject* g, Tint*) { return glm::vec4(g->GetTransform().LocalScale(), 0.0f); },
       {0.5f, 0.5f, 0.5f, 0.0f}},
      {"ColorThenColor",
       [](GameObject*, Tint* t, TweenEvents e) { return FadeTint(t, {0.0f, 0.0f, 0.0f, 0.0f}, 0.2f, e); },
       [](GameObject*, Tint* t, TweenEvents e) { return FadeTint(t, {1.0f, 0.0f, 0.0f, 1.0f}, 0.1f, e); },
       [](GameObject*, Tint* t) { return t->color; }, {1.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows reuse go and tint, so each one starts from the same reset state.
    go->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    go->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
    go->GetTransform().SetLocalScale(glm::vec3(1.0f));
    tint->color = glm::vec4(1.0f);
    Calls firstCalls, secondCalls;
    const TweenHandle first = c.first(go, tint, firstCalls.Events());
    Frames(2);
    const TweenHandle second = c.second(go, tint, secondCalls.Events());
    // Cancelling happens when the second tween is made, not at the next step, so the handle is
    // already dead here.
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    // The first tween had 10 frames left and the second needs at most 6, so 20 frames would expose
    // a late write or callback from either.
    Frames(20);
    EXPECT_EQ(firstCalls.order, "S") << "the cancelled tween completed";
    EXPECT_EQ(secondCalls.order, "SC");
    const glm::vec4 v = c.read(go, tint);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-4f) << "axis " << i << " " << Str(v);
  }
}

TEST_F(TweenTest, TweensOfOtherPropertiesObjectsOrColourSourcesRunSideBySide) {
  GameObject* other = engine.CreateGameObject("Other");
  // A second Tint on the same object: the two fades share object and kind and differ only in their
  // colour source, so neither may cancel the other.
  Tint* secondTint = go->AddComponent<Tint>();
  Calls calls;
  TweenLocalPosition(go, {1.0f, 0.0f, 0.0f}, 0.1f, calls.CompleteOnly());
  TweenLocalScale(go, {2.0f, 2.0f, 2.0f}, 0.1f, calls.CompleteOnly());
  TweenLocalEulerAngles(go, {0.0f, 0.0f, 90.0f}, 0.1f, calls.CompleteOnly());
  FadeTint(tint, {0.0f, 0.0f, 0.0f, 1.0f}, 0.1f, calls.CompleteOnly());
  FadeTint(secondTint, {0.5f, 0.5f, 0.5f, 1.0f}, 0.1f, calls.CompleteOnly());
  TweenLocalPosition(other, {-1.0f, 0.0f, 0.0f}, 0.1f, calls.CompleteOnly());
  Frames(6);
  // One completion for each of the six tweens; a wrongly cancelled one would lower the total.
  EXPECT_EQ(calls.completes, 6);
  EXPECT_EQ(tint->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(secondTint->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(other->GetTransform().LocalPosition(), glm::vec3(-1.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, KillTweensStopsEveryTweenOfTheObjectWhereItIs) {
  GameObject* other = engine.CreateGameObject("Other");
  Calls calls, otherCalls;
  TweenLocalPosition(go, {6.0f, 0.0f, 0.0f}, 0.1f, calls.CompleteOnly());
  TweenLocalEulerAngles(go, {0.0f, 0.0f, 60.0f}, 0.1f, calls.CompleteOnly());
  FadeTint(tint, {0.0f, 0.0f, 0.0f, 0.0f}, 0.1f, calls.CompleteOnly());
  Frames(2);
  // Not yet stepped when killed: killed all the same.
  TweenLocalScale(go, {3.0f, 3.0f, 3.0f}, 0.1f, calls.CompleteOnly());
  TweenLocalPosition(other, {6.0f, 0.0f, 0.0f}, 0.1f, otherCalls.CompleteOnly());

  // Taken partway, with x at 6 * 2/6 = 2. Killing must neither jump to the target nor go back to
  // the start.
  const glm::vec3 pos = go->GetTransform().LocalPosition();
  const glm::vec3 euler = go->GetTransform().LocalEulerAngles();
  const glm::vec4 color = tint->color;
  // Counts the move, the rotation, the fade and the scale that has not stepped yet. The tween on
  // other is left out and still completes.
  EXPECT_EQ(KillTweens(go), 4);
  Frames(10);
  EXPECT_EQ(calls.completes, 0);
  EXPECT_EQ(go->GetTransform().LocalPosition(), pos);
  EXPECT_EQ(go->GetTransform().LocalEulerAngles(), euler);
  // The scale tween never got a step, so the value is untouched.
  EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(tint->color, color);
  EXPECT_EQ(otherCalls.completes, 1);
  EXPECT_EQ(KillTweens(go), 0);
}

TEST_F(TweenTest, KillingOneHandleLeavesTheOthers) {
  Calls moveCalls, scaleCalls;
  const TweenHandle move = TweenLocalPosition(go, {6.0f, 0.0f, 0.0f}, 0.1f, moveCalls.CompleteOnly());
  TweenLocalScale(go, {3.0f, 3.0f, 3.0f}, 0.1f, scaleCalls.CompleteOnly());
  Frames(3);
  EXPECT_TRUE(move.Kill());
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(KillTween(move)) << "killed twice";
  // An empty handle is harmless to kill: it returns false and, like the second kill above, logs no
  // error.
  EXPECT_FALSE(TweenHandle{}.Kill());
  Frames(5);
  EXPECT_EQ(moveCalls.completes, 0);
  // Frozen after three of six steps, at 6 * 3/6 = 3, although five more frames have run.
  EXPECT_NEAR(go->GetTransform().LocalPosition().x, 3.0f, 1e-3f);
  EXPECT_EQ(scaleCalls.completes, 1);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

TEST_F(TweenTest, TweensDieSilentlyWithTheirObjectOrColourSource) {
  struct DeathCase {
    const char* name;
    std::function<void(Engine&, GameObject* child, GameObject* parent, Tint*)> kill;
    int expectedCompletes;  // of the two tweens, move and fade
  };
  const std::vector<DeathCase> cases = {
      {"Object", [](Engine& e, GameObject* child, GameObject*, Tint*) { e.Destroy(child); }, 0},
      {"Parent", [](Engine& e, GameObject*, GameObject* parent, Tint*) { e.Destroy(parent); }, 0},
      // The object lives on, so only the fade goes.
      {"ColourComponent", [](Engine& e, GameObject*, GameObject*, Tint* t) { e.Destroy(t); }, 1},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = engine.CreateGameObject("Cart");
    GameObject* child = engine.CreateGameObject("Wheel", &parent->GetTransform());
    Tint* childTint = child->AddComponent<Tint>();
    // A Ref, because in the Parent row the object is freed long before the cleanup at the end of
    // the loop, where a raw pointer would dangle.
    const Ref<GameObject> parentRef(parent);
    Calls calls;
    TweenLocalPosition(child, {6.0f, 0.0f, 0.0f}, 0.1f, calls.Events());
    FadeTint(childTint, {0.0f, 0.0f, 0.0f, 0.0f}, 0.1f, calls.Events());
    // Both tweens have started by now, so their callbacks and targets are in use when the object
    // goes away.
    Frames(2);
    c.kill(engine, child, parent, childTint);
    // The first frame frees what was destroyed; the next ones would touch freed memory if the
    // tweens still held on.
    Frames(10);
    EXPECT_EQ(calls.completes, c.expectedCompletes);
    // Zero in every row: the tweens either died with their owner or, for the surviving move, ran
    // out within the ten frames.
    EXPECT_EQ(system->ActiveCount(), 0);
    engine.Destroy(parentRef.Get());
    Frames(1);
  }
}

TEST_F(TweenTest, AnObjectDestroyedByTheStartCallbackEndsItsTweenThere) {
  Calls calls;
  // The object is destroyed in the middle of the very step that would move it, so the tween has to
  // notice this after its start callback and stop without completing.
  TweenLocalPosition(go, {6.0f, 0.0f, 0.0f}, 0.1f, {[this] { engine.Destroy(go); }, calls.CompleteOnly().onComplete});
  Frames(8);
  EXPECT_EQ(calls.completes, 0);
  EXPECT_EQ(system->ActiveCount(), 0);
}

// Refusals ---------------------------------------------------------------------------------------

TEST_F(TweenTest, BadRequestsAreLoggedAndMakeNoTween) {
  GameObject* gone = engine.CreateGameObject("Gone");
  // No frame runs between this and the requests, so gone is marked as destroyed but not yet freed,
  // and the pointer can still be handed in.
  engine.Destroy(gone);
  // NaN and infinite durations are refused outright, unlike a negative one, which only warns and
  // then runs as zero.
  const std::vector<std::pair<const char*, std::function<TweenHandle()>>> cases = {
      {"NullObject", [] { return TweenLocalPosition(nullptr, glm::vec3(1.0f), 0.1f); }},
      {"DestroyedObject", [&] { return TweenLocalScale(gone, glm::vec3(2.0f), 0.1f); }},
      {"NanDuration", [&] { return TweenLocalPositionX(go, 1.0f, std::nanf("")); }},
      {"InfiniteDuration", [&] { return TweenLocalRotationZ(go, 1.0f, std::numeric_limits<float>::infinity()); }},
      {"NoColourSetter",
       [&] { return TweenColor(go, [] { return glm::vec4(1.0f); }, nullptr, glm::vec4(0.0f), 0.1f); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    log::ClearCaptured();
    EXPECT_TRUE(make().Empty());
    // Exactly one error per refusal, counted from the clear above, so neither silence nor repeated
    // logging passes.
    EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
  }
  // Gives a tween that was registered in spite of its empty handle the time to move go and be
  // caught.
  Frames(10);
  EXPECT_EQ(go->GetTransform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(go->GetTransform().LocalEulerAngles(), glm::vec3(0.0f));
}

// Uses plain TEST because the TweenTest fixture would add the TweenSystem whose absence matters
// here.
TEST(TweenWithoutSystem, EveryCallIsLoggedAndChangesNothing) {
  TempAssets assets;
  Engine engine(assets.path);
  GameObject* go = engine.CreateGameObject("Toy");
  log::ClearCaptured();
  EXPECT_TRUE(TweenLocalPosition(go, glm::vec3(1.0f), 0.0f).Empty());
  EXPECT_TRUE(TweenLocalEulerAngles(go, glm::vec3(90.0f), 0.1f).Empty());
  EXPECT_EQ(KillTweens(go), 0);
  // A made-up but non-empty handle, so the call has to look for a system; it counts as one of the
  // four errors, next to the two tween requests and KillTweens.
  EXPECT_FALSE(TweenHandle(12345).Kill());
  EXPECT_EQ(log::ErrorCount(), 4) << log::LastLines();
  // The zero-length move would show up after a single frame if it had been stored anywhere.
  engine.Frame(k_Dt);
  EXPECT_EQ(go->GetTransform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(go->GetTransform().LocalEulerAngles(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace pt
