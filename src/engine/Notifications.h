#pragma once
// Local reminders of the desktop build: the one pending reminder is kept in the data folder
// ("reminder.txt"), replaced at each start, and shown through the desktop's notification service
// (notify-send) when it comes due while the game runs; without that service the log says so and
// the reminder stays recorded.
#include <cstdint>
#include <string>

namespace engine {

struct Reminder {
  int id = 0;
  int64_t due = 0;     // seconds since the epoch
  int64_t repeat = 0;  // seconds between repeats, 0 for one reminder
  std::string title, message;
  std::string colour = "255,68,68,255";
  std::string largeIcon;
  bool inexact = false;
};

class LocalNotification {
 public:
  static void CancelNotification(int id);
  // Each replaces the pending reminder in one step; false (and logged) when it could not be
  // recorded, the one before then staying as it was. Due times are held within year 9999.
  static bool SendNotification(int id, int64_t delaySeconds, const std::string& title, const std::string& message,
                               const std::string& colour, bool sound, bool vibrate, bool lights,
                               const std::string& largeIcon, bool inexact);
  static bool SendRepeatingNotification(int id, int64_t delaySeconds, int64_t intervalSeconds, const std::string& title,
                                        const std::string& message, const std::string& colour, bool sound, bool vibrate,
                                        bool lights, const std::string& largeIcon);
  // The pending reminder as recorded (false when none, and when the file is damaged: too large,
  // not a file, or a number out of range).
  static bool Pending(Reminder& out);
  // Shows the pending reminder if it is due at `now` (epoch seconds); a repeating one moves on.
  // Called about once a second while the game runs. True when one was shown.
  static bool PostIfDue(int64_t now);
  static std::string FilePath();
  // The program the desktop shows notifications with (setting "notify-command", default notify-send).
  static std::string Command();
  // How many were shown through the desktop service, and whether it was found (tests, reports).
  static int shown;
  static bool serviceMissing;

 private:
  static bool Write(const Reminder& r);
};

}  // namespace engine
