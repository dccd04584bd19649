// The desktop half of the system services: POSIX files and processes, the XDG folders, SDL's
// clipboard.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "engine/KeyValueStore.h"
#include "engine/os/System.h"

extern char** environ;

namespace engine::os {
namespace {
namespace fs = std::filesystem;

// Starts a program with these arguments, no shell; its exit is collected in the background.
bool Spawn(const std::string& program, std::vector<std::string> args, bool searchPath) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int r = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                           : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (r != 0) return false;
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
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

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

std::atomic<int> gFailWrites{0};  // durable writes still to fail as a full disk would; -1: all

bool WriteAll(int fd, std::string_view s) {
  if (int n = gFailWrites.load(); n != 0) {
    // As a full disk does: part of it lands, then the write fails.
    if (n > 0) gFailWrites.compare_exchange_strong(n, n - 1);
    size_t half = s.size() / 2;
    while (half > 0 && ::write(fd, s.data(), half) < 0 && errno == EINTR) {
    }
    errno = ENOSPC;
    return false;
  }
  size_t done = 0;
  while (done < s.size()) {
    ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  std::string d = fs::path(path).parent_path().string();
  return d.empty() ? "." : d;
}

bool IsFontFile(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

using FontMap = std::map<std::string, std::string, std::less<>>;

FontMap ScanFonts() {
  FontMap found;
  for (const std::string& root : FontFolders()) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    // Within one folder the directory order is arbitrary: take the smallest path so a name
    // present twice resolves the same way on every run.
    FontMap inRoot;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fileEc;
      if (!it->is_regular_file(fileEc) || !IsFontFile(it->path())) continue;
      const std::string base = it->path().filename().string();
      const std::string full = it->path().string();
      auto [pos, added] = inRoot.emplace(base, full);
      if (!added && full < pos->second) pos->second = full;
    }
    for (auto& [base, full] : inRoot) found.emplace(base, std::move(full));
  }
  return found;
}

}  // namespace

// ---- programs ----

bool OpenUrl(const std::string& url) { return Spawn("xdg-open", {"xdg-open", url}, true); }

const char* DefaultNotifyCommand() { return "notify-send"; }

NotifyResult ShowNotification(const std::string& command, const std::string& title, const std::string& message,
                              std::string& program) {
  program = FindOnPath(command);
  if (program.empty()) return NotifyResult::serviceMissing;
  // The texts go as arguments of their own: no shell ever reads them.
  return Spawn(program, {program, "--app-name=Quorvane", "--", title, message}, false) ? NotifyResult::shown
                                                                                       : NotifyResult::cannotStart;
}

// ---- files ----

void FailWritesForTests(int count) { gFailWrites = count; }

bool WriteFileDurable(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

std::string TempNameFor(const std::string& path) {
  static std::atomic<unsigned> count{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++count);
}

bool WriteFileAtomic(const std::string& path, std::string_view content, std::string* error) {
  const std::string tmp = TempNameFor(path);
  if (!WriteFileDurable(tmp, content)) {
    if (error) *error = "cannot write " + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

bool ReplaceFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool LinkFile(const std::string& existing, const std::string& newName) {
  return ::link(existing.c_str(), newName.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

ReadResult ReadFileBounded(const std::string& path, std::string& out, size_t limit, std::string& why) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::missing;
    why = std::strerror(errno);
    return ReadResult::unreadable;
  }
  struct stat st {};
  ReadResult result = ReadResult::ok;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    result = ReadResult::unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
    result = ReadResult::unreadable;
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    why = "larger than " + std::to_string(limit) + " bytes";
    result = ReadResult::unreadable;
  } else {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        result = ReadResult::unreadable;
        break;
      }
      if (n == 0) break;
      if (out.size() + static_cast<size_t>(n) > limit) {  // it grew while we read
        why = "larger than " + std::to_string(limit) + " bytes";
        result = ReadResult::unreadable;
        break;
      }
      out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (result != ReadResult::ok) out.clear();
  return result;
}

bool StampOf(const std::string& path, FileStamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out.device = st.st_dev, out.inode = st.st_ino, out.size = st.st_size;
  out.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// ---- the data folder's owner ----

// flock on a file of its own in the folder: held by the open file, so a second open (another
// process, or this one) is refused, and the system lets go when the process ends.
FolderLock LockFolder(const std::string& folder) {
  FolderLock lock;
  const std::string path = folder + "/quorvane.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  bool writable = fd >= 0;
  if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    lock.why = "cannot open " + path + ": " + std::strerror(errno);
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      char pid[32] = {};
      const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
      std::string who = n > 0 ? std::string(pid, static_cast<size_t>(n)) : "";
      who.erase(
          std::remove_if(who.begin(), who.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }),
          who.end());
      lock.result = FolderLock::Result::busy;
      lock.why = who.empty() ? "another game holds it" : "another game (process " + who + ") holds it";
    } else {
      lock.why = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(fd);
    return lock;
  }
  if (writable) {
    // Who holds it, for the message a second game shows.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  }
  lock.result = FolderLock::Result::held;
  lock.handle = fd;
  return lock;
}

void UnlockFolder(FolderLock& lock) {
  if (lock.handle >= 0) ::close(lock.handle);  // closing lets the lock go
  lock = FolderLock{};
}

std::string LastError() { return std::strerror(errno); }

// ---- folders ----

std::string DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
  return base + "/quorvane";
}

std::string ShareFolder() { return KeyValueStore::dataDir() + "/share"; }

std::vector<std::string> FontFolders() {
  std::vector<std::string> roots;
  auto add = [&](const std::string& folder) {
    if (std::find(roots.begin(), roots.end(), folder) == roots.end()) roots.push_back(folder);
  };
  const std::string home = EnvOr("HOME", "");
  const std::string dataHome = EnvOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
  if (!dataHome.empty()) add(dataHome + "/fonts");
  if (!home.empty()) {
    add(home + "/.local/share/fonts");  // also when XDG_DATA_HOME points elsewhere
    add(home + "/.fonts");
  }
  const std::string dataDirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  size_t start = 0;
  while (start <= dataDirs.size()) {
    const size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
    if (end > start) add(dataDirs.substr(start, end - start) + "/fonts");
    start = end + 1;
  }
  // Some sessions set XDG_DATA_DIRS without the system folders; the packaged fonts live there.
  for (const char* system : {"/usr/local/share/fonts", "/usr/share/fonts"}) add(system);
  return roots;
}

const std::string& SystemFontPath(std::string_view fileName) {
  static const FontMap fonts = ScanFonts();
  static const std::string none;
  auto it = fonts.find(fileName);
  return it == fonts.end() ? none : it->second;
}

// ---- the session ----

bool SetClipboardText(const std::string& text) {
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0;
}

std::string LocaleName() {
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* s = std::getenv(v);
    if (s && *s && std::strcmp(s, "C") != 0 && std::strcmp(s, "POSIX") != 0) return s;
  }
  return "";
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  for (size_t got = 0; got < bytes;) {
    ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<size_t>(n);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : raw) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

}  // namespace engine::os
