#pragma once
// At each start: replaces the one pending "come back and play" reminder with a new one, some days
// ahead on a weekday the table allows, at that day's time.
#include <string>
#include <vector>

#include "core/Modules.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace qv {

struct DayOfWeek {
  std::string dayName;  // a label only
  bool alowRemind = true;
  std::string time = "19:00:00";
};

class CallNotifications : public engine::Behaviour {
  QV_COMPONENT(CallNotifications)
 public:
  CallNotifications();
  void VisitFields(engine::FieldVisitor& v) override;
  void Start() override;

  // Monday first.
  std::vector<DayOfWeek> dayOfWeek;
  int minDate = 4;
  int timeDelay = 0;
  bool loopRemind = true;

  // The steps, for the start and for tests: weekday w (Sunday 0), the day count for t, the
  // seconds from the present time of day to entry e's, and the whole delay at `now`.
  static int Weekday(const Modules::DateTime& d);
  int CountToDate(int t) const;
  int SecondOnDate(int e, const Modules::DateTime& now) const;
  // Whole days from today (n) and the delay in seconds.
  int ComputeDelay(const Modules::DateTime& now, int* days = nullptr) const;
  // "HH:MM[:SS]" with an optional AM/PM; false when it does not read as a time of day.
  static bool ParseTime(const std::string& text, int& h, int& m, int& s);
};

}  // namespace qv
