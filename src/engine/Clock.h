#pragma once
// The wall clock. Saved stamps and day changes are kept in UTC seconds so that a time-zone or
// daylight-saving change moves nothing; the local date and time are only for showing and for
// the reminder's time of day. Tests pin the clock.
#include <cstdint>

namespace engine::Clock {

struct Civil {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Seconds since the epoch now (the system's, or the pinned one).
int64_t UtcSeconds();
// Pins UtcSeconds() at *pinned; nullptr returns to the system clock.
void PinForTests(const int64_t* pinned);

// The UTC and local (TZ) calendar date and time of an instant.
Civil UtcOf(int64_t seconds);
Civil LocalOf(int64_t seconds);
// The instant of a UTC date and time (out-of-range parts carry over as on a calendar).
int64_t FromUtc(const Civil& c);
// The instant of a local date and time in the current zone (the earlier one in a repeated hour).
int64_t FromLocal(const Civil& c);
// Days since 1970-01-01 of a UTC instant (floor, also before 1970).
int64_t UtcDay(int64_t seconds);

// a + b and a * b held at the int64 range instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b);
int64_t SaturatingMul(int64_t a, int64_t b);

}  // namespace engine::Clock
