#include "engine/Clock.h"

#include <chrono>
#include <ctime>
#include <limits>

#include "engine/Replay.h"

namespace engine::Clock {
namespace {

bool gPinned = false;
int64_t gPinnedAt = 0;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Days from 1970-01-01 of a proleptic Gregorian date (exact for any int year).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

Civil FromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// time_t holds what the calendar routines can convert; beyond it the stamp is held at the edge.
std::time_t ToTimeT(int64_t s) {
  constexpr int64_t kEdge = int64_t{1} << 40;  // some 35 000 years either way
  return static_cast<std::time_t>(s > kEdge ? kEdge : s < -kEdge ? -kEdge : s);
}

}  // namespace

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
  return r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kMin : kMax;
  return r;
}

int64_t UtcSeconds() {
  if (gPinned) return gPinnedAt;
  // A recorded session reads the clock once, at its start, and counts on with its own time: its
  // replay then sees the same dates wherever and whenever it plays.
  return Replay::ClockUtcNow(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

void PinForTests(const int64_t* pinned) {
  gPinned = pinned != nullptr;
  gPinnedAt = pinned ? *pinned : 0;
}

Civil UtcOf(int64_t seconds) {
  const std::time_t t = ToTimeT(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return FromTm(tm);
}

Civil LocalOf(int64_t seconds) {
  // In the zone the session started in, for the same reason.
  if (int64_t offset = 0; !gPinned && Replay::ZoneOffset(offset)) return UtcOf(seconds + offset);
  const std::time_t t = ToTimeT(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm);
}

int64_t FromUtc(const Civil& c) {
  // Month carried into the year first so that hand-edited months outside 1..12 still count.
  const int64_t m0 = static_cast<int64_t>(c.month) - 1;
  const int64_t y = static_cast<int64_t>(c.year) + FloorDiv(m0, 12);
  const int64_t m = m0 - FloorDiv(m0, 12) * 12 + 1;
  const int64_t days = DaysFromCivil(y, m, 1) + static_cast<int64_t>(c.day) - 1;
  return days * 86400 + static_cast<int64_t>(c.hour) * 3600 + static_cast<int64_t>(c.minute) * 60 + c.second;
}

int64_t FromLocal(const Civil& c) {
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) {
    // Outside what the zone data knows: the zone's present offset is the best guess.
    const int64_t now = UtcSeconds();
    const Civil l = LocalOf(now);
    return FromUtc(c) - (FromUtc(l) - now);
  }
  return static_cast<int64_t>(t);
}

int64_t UtcDay(int64_t seconds) { return FloorDiv(seconds, 86400); }

}  // namespace engine::Clock
