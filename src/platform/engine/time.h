#pragma once
// Frame time, the local wall clock and the one random source of a run.
#include <cstdint>
#include <random>
#include <string>
#include <optional>

namespace pt {

// Frame time. Headless runs use a fixed 1/60 s frame so a script repeats exactly.
struct Time {
  float deltaTime = 1.0f / 60.0f;     // this frame's duration, seconds
  double time = 0.0;                  // summed frame time up to and including this frame
  uint64_t frameCount = 0;            // frames begun so far (the first frame is 1)
  float fixedDeltaTime = 1.0f / 60.0f;
  int maxFixedStepsPerFrame = 5;
};

// Local date and time as 100-ns ticks since 0001-01-01 00:00:00.
using Ticks = int64_t;
constexpr Ticks k_TicksPerSecond = 10'000'000;
constexpr Ticks k_TicksPerDay = 86'400 * k_TicksPerSecond;

struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Ticks of a calendar date-time (proleptic Gregorian), and back.
Ticks ToTicks(const DateTime& dt);
DateTime FromTicks(Ticks ticks);
// Parses "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed.
std::optional<DateTime> ParseDateTime(const std::string& text);
std::string FormatDateTime(const DateTime& dt);

// The local wall clock. It either follows the machine's clock or starts at a set instant and
// advances only with frame time (headless runs), and Now() strictly increases within a run so
// names made from it in one frame still differ.
class Clock {
 public:
  // Follows the machine's local time.
  void UseSystemClock();
  // Starts at `start` and advances with Advance().
  void UseFixedStart(Ticks start);
  void Advance(double seconds);
  Ticks Now();
  DateTime NowDateTime() { return FromTicks(Now()); }
  static double DaysBetween(Ticks from, Ticks to) { return double(to - from) / double(k_TicksPerDay); }
  static double SecondsBetween(Ticks from, Ticks to) { return double(to - from) / double(k_TicksPerSecond); }

 private:
  bool m_system = true;
  Ticks m_base = 0;
  double m_advanced = 0.0;
  Ticks m_last = 0;
};

// The run's single random source; --seed makes it repeatable.
class Random {
 public:
  explicit Random(uint64_t seed = 12345) : m_engine(seed) {}
  void Seed(uint64_t seed) { m_engine.seed(seed); }
  // Uniform integer in [0, n); 0 when n <= 0.
  int Range(int n);
  // Uniform integer in [lo, hi).
  int Range(int lo, int hi) { return lo + Range(hi - lo); }
  // Uniform float in [a, b].
  float Range(float a, float b);

 private:
  std::mt19937_64 m_engine;
};

}  // namespace pt
