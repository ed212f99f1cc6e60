/*
 * Converts between calendar dates and 100-ns ticks by way of a day count, parses and formats
 * dates, and supplies the run's clock and random numbers. Clock::Now reads the machine's local
 * time or a fixed start plus the time added by Advance, then lifts the result above the last one
 * it returned.
 */
#include "platform/engine/time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace pt {
namespace {
// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // Howard Hinnant's algorithm, days since 1970-01-01, then shifted.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months count from March (March 0, February 11), which puts the leap day at the end of the
  // year: 1 March gives 0 and 29 February gives (153 * 11 + 2) / 5 + 28 = 365.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days1970 = era * 146097 + doe - 719468;
  return days1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

// Inverse of DaysFromCivil. Day 0 gives z = 306, doe = 306, yoe = 0, doy = 306 and mp = 10, hence
// day 1, month 1 and year 0 + 1.
void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}
}  // namespace

Ticks ToTicks(const DateTime& dt) {
  const int64_t days = DaysFromCivil(dt.year, dt.month, dt.day);
  return days * k_TicksPerDay + (int64_t(dt.hour) * 3600 + dt.minute * 60 + dt.second) * k_TicksPerSecond;
}

DateTime FromTicks(Ticks ticks) {
  DateTime dt;
  const int64_t days = ticks / k_TicksPerDay;
  int64_t secs = (ticks % k_TicksPerDay) / k_TicksPerSecond;
  CivilFromDays(days, dt.year, dt.month, dt.day);
  dt.hour = int(secs / 3600);
  dt.minute = int((secs / 60) % 60);
  dt.second = int(secs % 60);
  return dt;
}

std::optional<DateTime> ParseDateTime(const std::string& text) {
  DateTime dt;
  char tail = 0;
  // `tail` matches only if text follows the seconds, making the count 7, so requiring exactly 6
  // rejects input such as a trailing "Z".
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &dt.year, &dt.month, &dt.day, &dt.hour, &dt.minute,
                  &dt.second, &tail) != 6)
    return std::nullopt;
  if (dt.year < 1 || dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.hour > 23 || dt.minute > 59 ||
      dt.second > 59 || dt.hour < 0 || dt.minute < 0 || dt.second < 0)
    return std::nullopt;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (dt.day > kDays[dt.month - 1]) return std::nullopt;
  if (dt.month == 2 && dt.day == 29 && !((dt.year % 4 == 0 && dt.year % 100 != 0) || dt.year % 400 == 0))
    return std::nullopt;
  return dt;
}

std::string FormatDateTime(const DateTime& dt) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                dt.second);
  return buf;
}

void Clock::UseSystemClock() { m_system = true; }

void Clock::UseFixedStart(Ticks start) {
  m_system = false;
  m_base = start;
  m_advanced = 0.0;
  // A new timeline: a reading of the system clock taken before must not hold it back (readings
  // only increase within one timeline).
  m_last = 0;
}

void Clock::Advance(double seconds) { m_advanced += seconds; }

Ticks Clock::Now() {
  Ticks now;
  if (m_system) {
    const auto sys = std::chrono::system_clock::now();
    const std::time_t tt = std::chrono::system_clock::to_time_t(sys);
    std::tm local{};
    localtime_r(&tt, &local);
    DateTime dt{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    const auto sub = std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count() % 1'000'000'000;
    now = ToTicks(dt) + sub / 100;
  } else {
    now = m_base + Ticks(m_advanced * double(k_TicksPerSecond));
  }
  // Covers two calls within one tick and a machine clock that jumps back, as at the end of summer
  // time: results then grow by one tick per call until the clock catches up.
  if (now <= m_last) now = m_last + 1;
  m_last = now;
  return now;
}

int Random::Range(int n) {
  if (n <= 0) return 0;
  return int(std::uniform_int_distribution<int>(0, n - 1)(m_engine));
}

float Random::Range(float a, float b) {
  if (!(b > a)) return a;
  // The distribution excludes its upper bound, so that bound is moved to the next float to make b
  // itself possible.
  return std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1.0f))(m_engine);
}

}  // namespace pt
