#pragma once
// Short on-screen messages, as a phone's system shows them: one at a time, the newest replacing
// the one before, gone after 2 s (short) or 3.5 s (long) of unscaled time.
#include <string>

namespace qv {

class Toast {
 public:
  static constexpr int LENGTH_SHORT = 0;
  static constexpr int LENGTH_LONG = 1;
  static void showText(const std::string& message, int duration = LENGTH_SHORT);
  // The message on screen now, or empty.
  static const std::string& current();
  static void ResetForTests();
};

}  // namespace qv
