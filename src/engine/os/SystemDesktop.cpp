// The desktop half of the system services: POSIX files and processes, the XDG folders, SDL's
// clipboard.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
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

// Starts helper programs, moves files to and from the player, and finds the data, share and font
// folders. A notification program is looked up on PATH first and then started by its full path,
// while a link leaves the search to the spawn call. A file asked for is read at once into gAsked
// and waits there for the take, so the ask must come first. Font lookups share one table, built at
// the first lookup by scanning the listed folders.
extern char** environ;

namespace engine::os {
namespace {
namespace fs = std::filesystem;

// Starts a program with these arguments, no shell; its exit is collected in the background.
bool Spawn(const std::string& program, std::vector<std::string> args, bool searchPath) {
  // argv points into the strings of args, which is why args is a copy of its own and must live
  // until the spawn returns. The null entry ends the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int r = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                           : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (r != 0) return false;
  // Without a wait the finished child would stay a zombie while this process runs. The exit status
  // is dropped, so true means started, not succeeded.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

// Finds a program on PATH the way the shell would, without one.
std::string FindOnPath(const std::string& name) {
  // A name with a slash is a path already and is checked as it stands, never joined to a PATH
  // folder.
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
  // Set but empty counts as unset, as the XDG folder variables require.
  return (v && *v) ? std::string(v) : fallback;
}

bool IsFontFile(const fs::path& p) {
  std::string ext = p.extension().string();
  // tolower is undefined for negative values, which a plain char can hold for a non-ASCII byte;
  // hence the unsigned char.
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
    // An error in ec ends the walk of this root but keeps what it found, and the next root is
    // still scanned. fileEc is separate so that one unreadable file is only skipped.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fileEc;
      if (!it->is_regular_file(fileEc) || !IsFontFile(it->path())) continue;
      const std::string base = it->path().filename().string();
      const std::string full = it->path().string();
      auto [pos, added] = inRoot.emplace(base, full);
      if (!added && full < pos->second) pos->second = full;
    }
    // emplace leaves a name already present alone, so the earlier folder wins: with the same file
    // in ~/.fonts and /usr/share/fonts, the one in ~/.fonts is kept.
    for (auto& [base, full] : inRoot) found.emplace(base, std::move(full));
  }
  return found;
}

}  // namespace

// ---- programs ----

bool OpenUrl(const std::string& url) { return Spawn("xdg-open", {"xdg-open", url}, true); }

const char* DefaultNotifyCommand() { return "notify-send"; }

std::string GraphicsRenderer() { return {}; }

bool KeepScreenOn(bool on) {
  // The screen saver belongs to SDL's video subsystem; false tells the caller that nothing was
  // changed.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
  return true;
}

// The separate lookup lets a missing program be told from one that fails to start. program
// receives the path found, or an empty string. The "--" ends the options, so a title starting with
// a dash stays text.
NotifyResult ShowNotification(const std::string& command, const std::string& title, const std::string& message,
                              std::string& program) {
  program = FindOnPath(command);
  if (program.empty()) return NotifyResult::serviceMissing;
  // The texts go as arguments of their own: no shell ever reads them.
  return Spawn(program, {program, "--app-name=Quorvane", "--", title, message}, false) ? NotifyResult::shown
                                                                                       : NotifyResult::cannotStart;
}

// ---- files (the rest are in FilesPosix.cpp) ----

void SyncFolder(const std::string& folder) {
  // Syncing the folder itself, not just the file, makes a new or renamed entry survive a power
  // loss. A folder that cannot be opened is passed over silently.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// ---- folders ----

std::string DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && *xdg) return std::string(xdg) + "/quorvane";
  if (home && *home) return std::string(home) + "/.local/share/quorvane";
  // No XDG folder and no home (a phone's app): the system's own folder for the app's files.
  if (char* pref = SDL_GetPrefPath("", "quorvane")) {
    std::string path = pref;
    // SDL allocated the string, so it is copied before being freed with SDL's own call. Its
    // trailing slash goes next, since callers append "/share".
    SDL_free(pref);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (!path.empty()) return path;
  }
  return "./.local/share/quorvane";
}

std::string ShareFolder() { return KeyValueStore::dataDir() + "/share"; }

namespace {
// ready alone says whether an answer waits: a failed read is an answer too, with its reason in
// error.
struct Asked {
  bool ready = false;
  std::string content, error;
} gAsked;
}  // namespace

bool GiveFileToPlayer(const std::string& name, std::string_view content, std::string& where) {
  const std::string folder = ShareFolder();
  std::error_code ec;
  // ec is not looked at: when the folder could not be made, the write below fails and supplies the
  // reason.
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + "/" + name;
  std::string why;
  if (!WriteFileAtomic(path, content, &why)) return where = why, false;
  where = path;
  return true;
}

// The answer is complete on return, failure included. A new ask discards one that was not taken.
void AskFileFromPlayer(const std::string& name) {
  gAsked = Asked{};
  gAsked.ready = true;
  const std::string path = ShareFolder() + "/" + name;
  std::string why;
  switch (ReadFileBounded(path, gAsked.content, KeyValueStore::kMaxFileBytes, why)) {
    case ReadResult::ok: break;
    case ReadResult::missing: gAsked.error = "no file " + path; break;
    case ReadResult::unreadable: gAsked.error = path + ": " + why; break;
  }
}

// Hands an answer over once; true with a non-empty error means the read failed. The reset makes
// later calls return false until the next ask.
bool TakeFileFromPlayer(std::string& content, std::string& error) {
  if (!gAsked.ready) return false;
  content = std::move(gAsked.content);
  error = std::move(gAsked.error);
  gAsked = Asked{};
  return true;
}

// The order is the priority ScanFonts gives the folders: the user's before the system's. add keeps
// the first place of a repeated folder.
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
  // Empty entries are dropped: "/a::/b" adds /a/fonts for 0 to 2, nothing at 3, then /b/fonts for
  // 4 to 6, and start = 7 ends the loop.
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
  // Scanned once, so fonts installed later are not seen until a restart. Both statics outlive the
  // call, which keeps the returned reference valid.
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
  // The first usable variable wins, and C or POSIX is passed over rather than ending the search:
  // LC_ALL=C with LANG=fr_FR.UTF-8 gives "fr_FR.UTF-8".
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* s = std::getenv(v);
    if (s && *s && std::strcmp(s, "C") != 0 && std::strcmp(s, "POSIX") != 0) return s;
  }
  return "";
}

std::string ServedFrom() { return ""; }

bool PlatformArguments(std::vector<std::string>& out, std::string&) {
  out.clear();
  return true;
}

}  // namespace engine::os
