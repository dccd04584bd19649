#include "engine/Notifications.h"

#include <charconv>
#include <filesystem>
#include <sstream>

#include "engine/Clock.h"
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

int64_t EpochNow() { return Clock::UtcSeconds(); }

// What a reminder file may hold; anything else is a damaged file, and no reminder.
constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr int64_t kMaxDue = 253402300799;        // 9999-12-31 23:59:59 UTC
constexpr int64_t kMaxRepeat = 366LL * 86400LL;  // the game repeats every few days

int64_t ClampDue(int64_t due) { return due < 0 ? 0 : due > kMaxDue ? kMaxDue : due; }

// A whole decimal number within [lo, hi], nothing else on the line but a carriage return.
bool ParseNumber(std::string_view v, int64_t lo, int64_t hi, int64_t& out) {
  if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
  out = n;
  return true;
}

// The latest due time this process already showed: a reminder whose file could not be moved on
// (a full disk) is not shown again every second.
int64_t gShownThrough = -1;

// Titles and messages are one line each in the file.
std::string OneLine(std::string s) {
  // A line break inside a text would start a new key when Pending reads the file back: the title
  // "Hi\ndue=0" would change the due time. It is stored as "Hi due=0".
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
  return w.pending && w.due <= now && w.due > gShownThrough;
}

// Checked about once a second while any scene runs.
double gNextCheck = 0;
const bool kStepped = (Scene::AddSystem([](Scene&, float) {
                         if (Time::unscaledTime < gNextCheck) return;
                         gNextCheck = Time::unscaledTime + 1.0;
                         if (KeyValueStore::dataDir().empty()) return;
                         const int64_t now = EpochNow();
                         if (DueNow(now)) {
                           gShownThrough = gWatched.due;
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

bool LocalNotification::Write(const Reminder& r) {
  std::ostringstream out;
  out << "id=" << r.id << "\ndue=" << r.due << "\nrepeat=" << r.repeat << "\ntitle=" << OneLine(r.title)
      << "\nmessage=" << OneLine(r.message) << "\ncolour=" << r.colour << "\nicon=" << OneLine(r.largeIcon)
      << "\ninexact=" << (r.inexact ? 1 : 0) << "\n";
  // Atomic: on a failure (a full disk) the reminder recorded before stays whole.
  std::string error;
  if (os::WriteFileAtomic(FilePath(), out.str(), &error)) return true;
  Log::Error("reminder: %s; the reminder recorded before is kept", error.c_str());
  return false;
}

bool LocalNotification::SendNotification(int id, int64_t delaySeconds, const std::string& title,
                                         const std::string& message, const std::string& colour, bool, bool, bool,
                                         const std::string& largeIcon, bool inexact) {
  Reminder r{id,     ClampDue(Clock::SaturatingAdd(EpochNow(), delaySeconds)), 0, title, message, colour, largeIcon,
             inexact};
  return Write(r);
}

bool LocalNotification::SendRepeatingNotification(int id, int64_t delaySeconds, int64_t intervalSeconds,
                                                  const std::string& title, const std::string& message,
                                                  const std::string& colour, bool, bool, bool,
                                                  const std::string& largeIcon) {
  const int64_t repeat = intervalSeconds <= 0 ? 0 : intervalSeconds > kMaxRepeat ? kMaxRepeat : intervalSeconds;
  Reminder r{id,   ClampDue(Clock::SaturatingAdd(EpochNow(), delaySeconds)), repeat, title, message, colour, largeIcon,
             false};
  return Write(r);
}

bool LocalNotification::Pending(Reminder& out) {
  std::string text, why;
  switch (os::ReadFileBounded(FilePath(), text, kMaxFileBytes, why)) {
    case os::ReadResult::missing: return false;
    case os::ReadResult::unreadable:
      Log::Warn("reminder: %s: %s; no reminder", FilePath().c_str(), why.c_str());
      return false;
    case os::ReadResult::ok: break;
  }
  Reminder r;
  bool any = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view k = line.substr(0, eq), v = line.substr(eq + 1);
    int64_t n = 0;
    bool ok = true;
    if (k == "id") {
      ok = ParseNumber(v, INT32_MIN, INT32_MAX, n);
      r.id = static_cast<int>(n), any = ok;
    } else if (k == "due") {
      ok = ParseNumber(v, 0, kMaxDue, r.due);
    } else if (k == "repeat") {
      ok = ParseNumber(v, 0, kMaxRepeat, r.repeat);
    } else if (k == "title") {
      r.title = v;
    } else if (k == "message") {
      r.message = v;
    } else if (k == "colour") {
      r.colour = v;
    } else if (k == "icon") {
      r.largeIcon = v;
    } else if (k == "inexact") {
      r.inexact = v == "1";
    }
    if (!ok) {
      // A damaged file is no reminder; the next start writes a new one.
      Log::Warn("reminder: %s: bad %.*s; no reminder", FilePath().c_str(), static_cast<int>(k.size()), k.data());
      return false;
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
    // The first repeat after now, by division: a long absence is one step, not millions.
    const int64_t steps = Clock::SaturatingAdd(now, -r.due) / r.repeat + 1;
    r.due = ClampDue(Clock::SaturatingAdd(r.due, Clock::SaturatingMul(steps, r.repeat)));
    Write(r);
  } else {
    CancelNotification(r.id);
  }
  return !program.empty();
}

}  // namespace engine
