// Callback lists, the clock, the random source and the named layers.
#include "fixtures/engine_fixture.h"

#include "platform/engine/events.h"
#include "platform/physics/collision_layers.h"
#include "platform/engine/time.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Lines = std::vector<std::string>;

// Callback lists -------------------------------------------------------------------------------------

TEST(EventList, RemovedDuringARaiseAreSkippedAndAddedWaitForTheNext) {
  Event<int> ev;
  Lines calls;
  // Declared ahead of the first callback, which captures it by reference. The real id is filled in
  // before the first Raise, so the removal hits the right entry.
  CallbackId second = 0;
  ev.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    ev.Remove(second);
    // Each raise adds one more "late" entry. Raise(2) calls the one added during Raise(1), while
    // the one it adds itself has to wait, so "late 2" appears once. Removing second again in that
    // raise does nothing.
    ev.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = ev.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
  ev.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });

  ev.Raise(1);
  EXPECT_EQ(calls, (Lines{"first 1", "third 1"}));
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, (Lines{"first 2", "third 2", "late 2"}));
}

TEST(EventList, AnEntryRemovingItselfRunsOnce) {
  Event<> ev;
  int count = 0;
  // Captured by reference, as the id is not known until Add returns. By the time of the raise it
  // holds the entry's own id.
  CallbackId self = 0;
  self = ev.Add([&] {
    ++count;
    ev.Remove(self);
  });
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(ev.Empty());
}

TEST(EventList, RaisingAnEmptyListDoesNothing) {
  Event<int> ev;
  EXPECT_TRUE(ev.Empty());
  ev.Raise(3);
  // An id that was never handed out is ignored.
  ev.Remove(42);
  const CallbackId id = ev.Add([](int) {});
  ev.Remove(id);
  EXPECT_TRUE(ev.Empty());
  ev.Raise(4);
}

class OwnedEvents : public EngineFixture {};

TEST_F(OwnedEvents, EntriesBoundToAnOwnerAreDroppedWhenItIsDestroyed) {
  Event<> ev;
  Lines calls;
  GameObject* owner = GetEngine().CreateGameObject("Owner");
  GameObject* other = GetEngine().CreateGameObject("Other");
  // An owner may be a component as well as an object. This one goes when its game object is
  // destroyed below.
  Recorder* ownerPart = MakeRecorded("Part")->GetComponent<Recorder>();
  ev.Add([&] { calls.push_back("owner"); }, owner);
  ev.Add([&] { calls.push_back("part"); }, ownerPart);
  ev.Add([&] { calls.push_back("other"); }, other);
  ev.Add([&] { calls.push_back("free"); });

  // Gone from the Destroy call on, before the end of the frame frees anything.
  GetEngine().Destroy(owner);
  GetEngine().Destroy(ownerPart->GetGameObject());
  ev.Raise();
  EXPECT_EQ(calls, (Lines{"other", "free"}));

  // The frame carries out the destruction. The same result afterwards shows that the dropped
  // entries do not come back once their owners have been freed.
  Frames(1);
  calls.clear();
  ev.Raise();
  EXPECT_EQ(calls, (Lines{"other", "free"}));
  // Drops the entries of an owner that is still alive. The entry without an owner stays until it
  // is removed by id.
  ev.RemoveOwner(other);
  calls.clear();
  ev.Raise();
  EXPECT_EQ(calls, (Lines{"free"}));
}

TEST_F(OwnedEvents, AnOwnerDestroyedDuringARaiseIsNotCalledAfterwards) {
  Event<> ev;
  Lines calls;
  GameObject* victim = GetEngine().CreateGameObject("Victim");
  // Added before the victim's entry and so called first. The owner must be checked right before
  // each call: a check made once at the start of the raise would still let "victim" through.
  ev.Add([&] {
    calls.push_back("killer");
    GetEngine().Destroy(victim);
  });
  ev.Add([&] { calls.push_back("victim"); }, victim);
  ev.Raise();
  EXPECT_EQ(calls, (Lines{"killer"}));
}

// Clock ------------------------------------------------------------------------------------------------

struct TicksCase {
  DateTime date;
  Ticks ticks;  // worked out apart: (date - datetime(1, 1, 1)).total_seconds() * 10**7 in Python
};

class ClockTicks : public ::testing::TestWithParam<TicksCase> {};

TEST_P(ClockTicks, CountFrom0001AndBack) {
  const TicksCase& c = GetParam();
  // Checks both directions against the same number, so two errors that cancel each other out in a
  // round trip would still show.
  EXPECT_EQ(ToTicks(c.date), c.ticks);
  const DateTime back = FromTicks(c.ticks);
  EXPECT_EQ(FormatDateTime(back), FormatDateTime(c.date));
}

// A tick is 100 ns, ten million to the second. 1970 is 719,162 days after the origin, and 719,162
// * 864,000,000,000 = 621,355,968,000,000,000. The other rows take in the origin itself, the leap
// day of a century year and the last second of year 9999.
INSTANTIATE_TEST_SUITE_P(Dates, ClockTicks,
                         ::testing::Values(TicksCase{{1, 1, 1, 0, 0, 0}, 0},
                                           TicksCase{{1970, 1, 1, 0, 0, 0}, 621'355'968'000'000'000},
                                           TicksCase{{2000, 2, 29, 13, 45, 30}, 630'874'287'300'000'000},
                                           TicksCase{{2026, 12, 23, 0, 0, 0}, 639'335'808'000'000'000},
                                           TicksCase{{9999, 12, 31, 23, 59, 59}, 3'155'378'975'990'000'000}),
                         [](const ::testing::TestParamInfo<TicksCase>& info) {
                           // GoogleTest accepts just letters, digits and underscores in these
                           // names, so the dashes and colons are replaced:
                           // "At_2000_02_29T13_45_30".
                           std::string name = FormatDateTime(info.param.date);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return "At_" + name;
                         });

TEST(ClockText, ParsesOnlyWellFormedDates) {
  const auto ok = ParseDateTime("2026-12-23T08:05:09");
  ASSERT_TRUE(ok);
  EXPECT_EQ(FormatDateTime(*ok), "2026-12-23T08:05:09");
  // Each text breaks a different rule: empty, no time, month 13, 29 February outside a leap year,
  // 31 April, hour 24, a trailing character, no date at all.
  for (const char* bad : {"", "2026-12-23", "2026-13-01T00:00:00", "2025-02-29T00:00:00", "2026-04-31T00:00:00",
                          "2026-12-23T24:00:00", "2026-12-23T00:00:00Z", "yesterday"})
    EXPECT_FALSE(ParseDateTime(bad)) << bad;
  EXPECT_TRUE(ParseDateTime("2024-02-29T00:00:00"));
}

TEST(ClockNow, AFixedStartInThePastIsNotHeldBackByAnEarlierReadingOfTheSystemClock) {
  Clock clock;  // the system clock until a start is set
  // This reading matters: a clock that strictly increases must remember its last value.
  // UseFixedStart has to forget it, or the earlier start would be lifted to the system time.
  const Ticks system = clock.Now();
  const Ticks start = system - 3600 * k_TicksPerSecond;  // an hour ago
  clock.UseFixedStart(start);
  EXPECT_EQ(clock.Now(), start);
  clock.Advance(120.0);
  EXPECT_EQ(clock.Now(), start + 120 * k_TicksPerSecond) << "two minutes on, not frozen at the system reading";
}

TEST(ClockNow, AFixedClockStartsWhereSetAndStrictlyIncreases) {
  Clock clock;
  const Ticks start = ToTicks({2026, 12, 23, 0, 0, 0});
  clock.UseFixedStart(start);
  const Ticks first = clock.Now();
  // No Advance between the readings, yet each is later than the one before, so stamps taken within
  // one frame still sort in order.
  const Ticks second = clock.Now();
  const Ticks third = clock.Now();
  EXPECT_EQ(first, start);
  EXPECT_GT(second, first);
  EXPECT_GT(third, second);
  clock.Advance(1.5);
  // Exactly 1.5 s after the start: the small steps that kept the three readings apart are not
  // added to the clock's time.
  EXPECT_EQ(clock.Now(), start + 15'000'000);
  EXPECT_DOUBLE_EQ(Clock::SecondsBetween(start, start + 15'000'000), 1.5);
  // From midnight on the 23rd to noon on the 25th is two and a half days.
  EXPECT_DOUBLE_EQ(Clock::DaysBetween(start, ToTicks({2026, 12, 25, 12, 0, 0})), 2.5);
}

// Random -----------------------------------------------------------------------------------------------

TEST(RandomSource, IntegersStayInTheHalfOpenRangeAndReachEveryValue) {
  // The fixed seed makes the draws the same in every run. With 2000 draws over six values, missing
  // one would point to the range and not to bad luck.
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = random.Range(6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    seen.insert(v);
    const int w = random.Range(-3, 2);
    ASSERT_GE(w, -3);
    ASSERT_LT(w, 2);
  }
  EXPECT_EQ(seen.size(), 6u);
  // A range with no values returns its lower bound, here 0, and equal bounds return that bound.
  // Callers need not check for an empty list before drawing, but must not use the result as an
  // index into it.
  EXPECT_EQ(random.Range(0), 0);
  EXPECT_EQ(random.Range(-5), 0);
  EXPECT_EQ(random.Range(4, 4), 4);
}

TEST(RandomSource, FloatsStayInTheClosedRange) {
  Random random(11);
  float lowest = 10.0f, highest = -10.0f;
  for (int i = 0; i < 5000; ++i) {
    const float v = random.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // The outer 0.1 at either end is 2% of the width of 5, about 100 of the 5000 draws, so both ends
  // should be reached.
  EXPECT_LT(lowest, -1.9f);
  EXPECT_GT(highest, 2.9f);
  EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomSource, TheSameSeedRepeatsTheSequence) {
  Random a(99), b(99), c(100);
  std::vector<int> fromA, fromB, fromC;
  for (int i = 0; i < 50; ++i) {
    fromA.push_back(a.Range(1000));
    fromB.push_back(b.Range(1000));
    fromC.push_back(c.Range(1000));
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
  // Seeding again starts the sequence over, whatever was drawn before.
  a.Seed(99);
  EXPECT_EQ(a.Range(1000), fromA[0]);
}

// Layers -----------------------------------------------------------------------------------------------

TEST(Layers, NamesIndicesAndMasks) {
  log::ClearCaptured();
  EXPECT_EQ(collision_layers::IndexOf("Default"), collision_layers::kDefault);
  EXPECT_EQ(collision_layers::NameOf(collision_layers::IndexOf("Floor")), "Floor");
  // 31 is a possible index without a name and -1 is none at all. Both give an empty name without a
  // warning, unlike the lookup of an unknown name below.
  EXPECT_EQ(collision_layers::NameOf(31), "");
  EXPECT_EQ(collision_layers::NameOf(-1), "");
  EXPECT_EQ(log::WarningCount(), 0);
  EXPECT_EQ(collision_layers::IndexOf("Lava"), -1);
  EXPECT_EQ(log::WarningCount(), 1);
  // "Lava" adds no bit to the mask and leaves the known names in place. Bit(0) stands for
  // "Default".
  EXPECT_EQ(collision_layers::MaskOf({"Default", "Floor", "Lava"}), collision_layers::Bit(0) | collision_layers::Bit(collision_layers::IndexOf("Floor")));
  // Shifting by a negative amount or by the full width is undefined in C++, so Bit must answer
  // these itself, with an empty mask. The -1 from a failed IndexOf can thus be passed on.
  EXPECT_EQ(collision_layers::Bit(-1), 0u);
  EXPECT_EQ(collision_layers::Bit(32), 0u);
}

}  // namespace
}  // namespace pt::test
