#include "engine/Notifications.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"

extern char** environ;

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

// Finds a program on PATH the way the shell would, without one.
std::string FindOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty()) continue;
    const std::string full = dir + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

// What the once-a-second check knows of the reminder file, so that it reads (and allocates)
// only when the file changed or its reminder is due, not every second of a run.
struct Watched {
  std::string dir, path;
  bool known = false, pending = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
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
  struct stat st {};
  if (::stat(w.path.c_str(), &st) != 0) {
    w.known = true, w.pending = false;
    w.dev = 0, w.ino = 0, w.size = -1;
    return false;
  }
  const bool same = w.known && st.st_dev == w.dev && st.st_ino == w.ino && st.st_size == w.size &&
                    st.st_mtim.tv_sec == w.mtime.tv_sec && st.st_mtim.tv_nsec == w.mtime.tv_nsec;
  if (!same) {
    Reminder r;
    w.pending = LocalNotification::Pending(r);
    w.due = r.due;
    w.known = true, w.dev = st.st_dev, w.ino = st.st_ino, w.size = st.st_size, w.mtime = st.st_mtim;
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

std::string LocalNotification::Command() { return Settings::Get("notify-command", "notify-send"); }

void LocalNotification::CancelNotification(int id) {
  Reminder r;
  if (!Pending(r) || r.id != id) return;
  std::error_code ec;
  std::filesystem::remove(FilePath(), ec);
}

void LocalNotification::Write(const Reminder& r) {
  const std::string path = FilePath(), tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << "id=" << r.id << "\ndue=" << r.due << "\nrepeat=" << r.repeat << "\ntitle=" << OneLine(r.title)
        << "\nmessage=" << OneLine(r.message) << "\ncolour=" << r.colour << "\nicon=" << OneLine(r.largeIcon)
        << "\ninexact=" << (r.inexact ? 1 : 0) << "\n";
    if (!out) {
      Log::Warn("reminder: cannot write %s", tmp.c_str());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) Log::Warn("reminder: cannot write %s", path.c_str());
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
  const std::string program = FindOnPath(Command());
  if (program.empty()) {
    if (!serviceMissing)
      Log::Info("reminder: no desktop notification service (%s not found); kept in %s", Command().c_str(),
                FilePath().c_str());
    serviceMissing = true;
  } else {
    // The texts go as arguments of their own: no shell ever reads them.
    std::vector<std::string> args = {program, "--app-name=Quorvane", "--", r.title, r.message};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
      ++shown;
      std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } else {
      Log::Warn("reminder: cannot start %s", program.c_str());
    }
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
