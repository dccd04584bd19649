/*
 * Holds one message and the unscaled time it ends; showing another overwrites both, and expiry is
 * checked only when current() is read.
 */
#include "ads/Toast.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace qv {

namespace {
std::string gText;
double gUntil = 0;
}  // namespace

void Toast::showText(const std::string& message, int duration) {
  gText = message;
  // Any duration other than LENGTH_LONG counts as short.
  gUntil = engine::Time::unscaledTime + (duration == LENGTH_LONG ? 3.5 : 2.0);
  engine::Log::Info("toast: %s", message.c_str());
}

const std::string& Toast::current() {
  static const std::string none;
  if (engine::Time::unscaledTime >= gUntil) gText.clear();
  return gText.empty() ? none : gText;
}

void Toast::ResetForTests() {
  gText.clear();
  gUntil = 0;
}

}  // namespace qv
