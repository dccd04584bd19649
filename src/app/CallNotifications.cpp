/*
 * Works out when the next reminder is due and records it as a local notification. Start asks
 * ComputeDelay for the delay, which combines the weekday from Weekday, the extra days from
 * CountToDate and the time-of-day difference from SecondOnDate, where ParseTime reads the text.
 * These steps share the dayOfWeek table, filled by the constructor and open to change through
 * VisitFields, and Start keeps the result in timeDelay.
 */
#include "app/CallNotifications.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Notifications.h"
#include "lang/AllLanguages.h"

namespace qv {

// Entry 0 must stay Monday, because CountToDate looks up day number t at entry t - 1.
CallNotifications::CallNotifications() {
  static const char* kNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  for (const char* n : kNames) dayOfWeek.push_back({n, true, "19:00:00"});
}

void CallNotifications::VisitFields(engine::FieldVisitor& v) {
  size_t count = dayOfWeek.size();
  if (v.BeginList("dayOfWeek", count)) {
    // Resized before the loop so that each index visited has an entry.
    dayOfWeek.resize(count);
    for (size_t i = 0; i < count; ++i) {
      v.Element(i);
      v.Field("dayName", dayOfWeek[i].dayName);
      v.Field("alowRemind", dayOfWeek[i].alowRemind);
      v.Field("time", dayOfWeek[i].time);
    }
    v.EndList();
  }
  v.Field("minDate", minDate);
  v.Field("loopRemind", loopRemind);
}

int CallNotifications::Weekday(const Modules::DateTime& d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day comes last in the counted
  // year. For 1 January 2024, y is 2023 and 2023 + 505 - 20 + 5 + 0 + 1 = 2514 leaves 1, Monday.
  int y = d.year - (d.month < 3 ? 1 : 0);
  return (y + y / 4 - y / 100 + y / 400 + t[(d.month + 11) % 12] + d.day) % 7;
}

int CallNotifications::CountToDate(int t) const {
  // ComputeDelay passes 1 to 13, so one subtraction is enough: Friday (5) plus 4 days is 9, which
  // becomes 2, Tuesday.
  if (t > 7) t -= 7;
  const int size = static_cast<int>(dayOfWeek.size());
  int i = std::max(t - 1, 0);
  while (i < size && !dayOfWeek[i].alowRemind) ++i;
  const int k = i - t;
  if (k != -1) return k + 1;
  if (t - 1 < 1) return 0;
  for (int j = 0; j <= t - 2 && j < size; ++j)
    if (dayOfWeek[j].alowRemind) return j;
  return t - 1;
}

bool CallNotifications::ParseTime(const std::string& text, int& h, int& m, int& s) {
  int hh = 0, mm = 0, ss = 0, used = 0;
  char rest[8] = {};
  // The %n count is not part of the return value, so 2 means both numbers were read.
  const int got = std::sscanf(text.c_str(), " %d:%d%n", &hh, &mm, &used);
  if (got < 2) return false;
  std::string tail = text.substr(static_cast<size_t>(used));
  if (!tail.empty() && tail[0] == ':') {
    int n = 0;
    if (std::sscanf(tail.c_str(), ":%d%n", &ss, &n) < 1) return false;
    tail = tail.substr(static_cast<size_t>(n));
  }
  std::sscanf(tail.c_str(), " %7s", rest);
  std::string ampm(rest);
  for (char& c : ampm) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "7:30 PM" becomes 19:30 and "12:15 AM" becomes 0:15.
  if (ampm == "PM" && hh < 12)
    hh += 12;
  else if (ampm == "AM" && hh == 12)
    hh = 0;
  else if (!ampm.empty() && ampm != "AM" && ampm != "PM")
    return false;
  if (hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59) return false;
  // Written only on success: SecondOnDate relies on its zeros surviving text that cannot be read,
  // which then means midnight.
  h = hh, m = mm, s = ss;
  return true;
}

int CallNotifications::SecondOnDate(int e, const Modules::DateTime& now) const {
  int h = 0, m = 0, s = 0;
  if (e >= 0 && e < static_cast<int>(dayOfWeek.size())) ParseTime(dayOfWeek[e].time, h, m, s);
  return (h - now.hour) * 3600 + (m - now.minute) * 60 + (s - now.second);
}

int CallNotifications::ComputeDelay(const Modules::DateTime& now, int* days) const {
  // Beyond 1..7 days the table's arithmetic leaves the week; keep it inside.
  const int least = std::clamp(minDate, 1, 7);
  const int w = Weekday(now);
  const int d = CountToDate(least + w);
  const int n = d + least;
  // At least 1, as an empty table would make the remainder below divide by zero.
  const int size = std::max(1, static_cast<int>(dayOfWeek.size()));
  if (days) *days = n;
  // The second term is negative when the hour has already passed today: n = 4 at 20:00 with an
  // entry of 19:00 gives 345600 - 3600 = 342000.
  return n * 86400 + SecondOnDate((n - 1) % size, now);
}

void CallNotifications::Start() {
  // Sending id 1 replaces the pending reminder in one step; cancelling it first would leave none
  // when the new one cannot be written (a full disk).
  int n = 0;
  timeDelay = ComputeDelay(Modules::Now(), &n);
  engine::Log::Info("=====\nRimind after: %d days count down: %d secs\n======", n, timeDelay);
  const std::string& title = AllLanguages::Text(AllLanguages::notifiTitle);
  const std::string& message = AllLanguages::Text(AllLanguages::notifiContent);
  const bool recorded =
      loopRemind ? engine::LocalNotification::SendRepeatingNotification(1, timeDelay, timeDelay, title, message,
                                                                        "255,68,68,255", true, true, true, "app_icon")
                 : engine::LocalNotification::SendNotification(1, timeDelay, title, message, "255,68,68,255", true,
                                                               true, true, "app_icon", true);
  if (!recorded) engine::Log::Error("reminder: the next reminder could not be recorded");
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CallNotifications, "CallNotifications")
