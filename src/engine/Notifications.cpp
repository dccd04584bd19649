#include "engine/Notifications.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/os/System.h"

namespace engine {

int LocalNotification::shown = 0;
bool LocalNotification::serviceMissing = false;

namespace {

int64_t EpochNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Titles and messages are one line each in the file.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// What the once-a-second check knows of the reminder file, so that it reads (and allocates)
// only when the file changed or its reminder is due, not every second of a run.
struct Watched {
  std::string dir, path;
  bool known = false, pending = false;
  os::FileStamp stamp;
  int64_t due = 0;
};
Watched gWatched;

bool DueNow(int64_t now) {
  Watched& w = gWatched;
  if (w.dir != KeyValueStore::dataDir()) {
    w.dir = KeyValueStore::dataDir();
    w.path = LocalNotification::FilePath();
    w.known = false;
  }
  os::FileStamp st;
  if (!os::StampOf(w.path, st)) {
    w.known = true, w.pending = false;
    w.stamp = os::FileStamp{};
    w.stamp.size = -1;
    return false;
  }
  if (!w.known || st != w.stamp) {
    Reminder r;
    w.pending = LocalNotification::Pending(r);
    w.due = r.due;
    w.known = true, w.stamp = st;
  }
  return w.pending && w.due <= now;
}

// Checked about once a second while any scene runs.
double gNextCheck = 0;
const bool kStepped = (Scene::AddSystem([](Scene&, float) {
                         if (Time::unscaledTime < gNextCheck) return;
                         gNextCheck = Time::unscaledTime + 1.0;
                         if (KeyValueStore::dataDir().empty()) return;
                         const int64_t now = EpochNow();
                         if (DueNow(now)) {
                           LocalNotification::PostIfDue(now);
                           gWatched.known = false;
                         }
                       }),
                       true);

}  // namespace

std::string LocalNotification::FilePath() {
  return (std::filesystem::path(KeyValueStore::dataDir()) / "reminder.txt").string();
}

std::string LocalNotification::Command() { return Settings::Get("notify-command", os::DefaultNotifyCommand()); }

void LocalNotification::CancelNotification(int id) {
  Reminder r;
  if (!Pending(r) || r.id != id) return;
  std::error_code ec;
  std::filesystem::remove(FilePath(), ec);
}

void LocalNotification::Write(const Reminder& r) {
  std::ostringstream out;
  out << "id=" << r.id << "\ndue=" << r.due << "\nrepeat=" << r.repeat << "\ntitle=" << OneLine(r.title)
      << "\nmessage=" << OneLine(r.message) << "\ncolour=" << r.colour << "\nicon=" << OneLine(r.largeIcon)
      << "\ninexact=" << (r.inexact ? 1 : 0) << "\n";
  std::string error;
  if (!os::WriteFileAtomic(FilePath(), out.str(), &error)) Log::Warn("reminder: %s", error.c_str());
}

void LocalNotification::SendNotification(int id, int64_t delaySeconds, const std::string& title,
                                         const std::string& message, const std::string& colour, bool, bool, bool,
                                         const std::string& largeIcon, bool inexact) {
  Reminder r{id, EpochNow() + delaySeconds, 0, title, message, colour, largeIcon, inexact};
  Write(r);
}

void LocalNotification::SendRepeatingNotification(int id, int64_t delaySeconds, int64_t intervalSeconds,
                                                  const std::string& title, const std::string& message,
                                                  const std::string& colour, bool, bool, bool,
                                                  const std::string& largeIcon) {
  Reminder r{
      id,   EpochNow() + delaySeconds, intervalSeconds > 0 ? intervalSeconds : 0, title, message, colour, largeIcon,
      false};
  Write(r);
}

bool LocalNotification::Pending(Reminder& out) {
  std::ifstream in(FilePath());
  if (!in) return false;
  Reminder r;
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string k = line.substr(0, eq), v = line.substr(eq + 1);
    try {
      if (k == "id")
        r.id = std::stoi(v), any = true;
      else if (k == "due")
        r.due = std::stoll(v);
      else if (k == "repeat")
        r.repeat = std::stoll(v);
      else if (k == "title")
        r.title = v;
      else if (k == "message")
        r.message = v;
      else if (k == "colour")
        r.colour = v;
      else if (k == "icon")
        r.largeIcon = v;
      else if (k == "inexact")
        r.inexact = v == "1";
    } catch (...) {
      return false;  // a damaged file is no reminder; the next start writes a new one
    }
  }
  if (!any) return false;
  out = r;
  return true;
}

bool LocalNotification::PostIfDue(int64_t now) {
  Reminder r;
  if (!Pending(r) || r.due > now) return false;
  std::string program;
  switch (os::ShowNotification(Command(), r.title, r.message, program)) {
    case os::NotifyResult::serviceMissing:
      if (!serviceMissing)
        Log::Info("reminder: no desktop notification service (%s not found); kept in %s", Command().c_str(),
                  FilePath().c_str());
      serviceMissing = true;
      break;
    case os::NotifyResult::shown: ++shown; break;
    case os::NotifyResult::cannotStart: Log::Warn("reminder: cannot start %s", program.c_str()); break;
  }
  if (r.repeat > 0) {
    while (r.due <= now) r.due += r.repeat;
    Write(r);
  } else {
    CancelNotification(r.id);
  }
  return !program.empty();
}

}  // namespace engine
