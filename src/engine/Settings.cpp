/*
 * Answers a setting lookup from layers, first match winning: values set in code, the parsed
 * command line, settings.ini, then the caller's fallback. The overrides and the parsed file live
 * in one process-wide state. The file is read lazily, at the first lookup the two upper layers
 * leave open, and again after a reload or when the data folder changes. The address getters go
 * through the same lookup and trim the result.
 */
#include "engine/Settings.h"

#include <map>
#include <sstream>

#include "engine/App.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/os/System.h"

namespace engine {
namespace {

struct State {
  std::map<std::string, std::string, std::less<>> file;
  std::map<std::string, std::string, std::less<>> overrides;
  std::string loadedDir;
  bool loaded = false;
};
State& S() {
  static State s;
  return s;
}

// The flags exist before main parses the command line.
const bool kFlagsDeclared = [] {
  App::DeclareFlag({"server", true, "score server address, e.g. http://127.0.0.1:8642"});
  App::DeclareFlag({"geocoder", true, "reverse-geocoding service address (empty: off)"});
  App::DeclareFlag({"location", true, "device position LAT,LON for the country lookup"});
  App::DeclareFlag({"record", true, "write the played input (keys, touches, times) to FILE in the --input format"});
  return true;
}();

// The '\r' is cut too, because getline removes only '\n' and a file with Windows line ends would
// keep it in each value. Blank text gives an empty string.
std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c"; a repeated key keeps its
// last value. On a bad line, the entries before it are already in out, so pass a map that can be
// thrown away.
bool ParseInto(const std::string& text, std::map<std::string, std::string, std::less<>>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    size_t eq = t.find('=');
    std::string key = eq == std::string::npos ? std::string() : Trim(std::string_view(t).substr(0, eq));
    if (key.empty()) {
      error = "line " + std::to_string(n) + ": expected key=value";
      return false;
    }
    out[key] = Trim(std::string_view(t).substr(eq + 1));
  }
  return true;
}

// A few hundred bytes in practice; a limit keeps a device or a runaway file out.
constexpr size_t kMaxFileBytes = 1024 * 1024;

void EnsureLoaded() {
  State& s = S();
  const std::string& dir = KeyValueStore::dataDir();
  if (s.loaded && s.loadedDir == dir) return;
  // Set before the read, so a missing or broken file is not tried and warned about again at every
  // lookup.
  s.loaded = true;
  s.loadedDir = dir;
  // Values from the previous folder must go before the early returns below, or they would live on
  // there.
  s.file.clear();
  if (dir.empty()) return;
  std::string text, why;
  switch (os::ReadFileBounded(dir + "/" + Settings::kFileName, text, kMaxFileBytes, why)) {
    case os::ReadResult::missing: return;  // no file: every setting at its default
    case os::ReadResult::unreadable:
      Log::Warn("%s/%s: %s; file ignored", dir.c_str(), Settings::kFileName, why.c_str());
      return;
    case os::ReadResult::ok: break;
  }
  std::map<std::string, std::string, std::less<>> parsed;
  std::string error;
  if (!ParseInto(text, parsed, error)) {
    // A broken file must not half-apply: ignore it whole and say where it broke.
    Log::Warn("%s/%s: %s; file ignored", dir.c_str(), Settings::kFileName, error.c_str());
    return;
  }
  s.file = std::move(parsed);
}

}  // namespace

// A key that is present with an empty value counts as found: "geocoder=" in the file returns ""
// and not the fallback.
std::string Settings::Get(std::string_view key, const std::string& fallback) {
  (void)kFlagsDeclared;
  State& s = S();
  if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
  const auto& values = App::options().values;
  if (auto it = values.find(std::string(key)); it != values.end()) return it->second;
  EnsureLoaded();
  if (auto it = s.file.find(key); it != s.file.end()) return it->second;
  return fallback;
}

void Settings::Set(std::string_view key, std::string value) { S().overrides[std::string(key)] = std::move(value); }

// Nothing is read here; the old file values stay in the map until the next EnsureLoaded clears
// them.
void Settings::Reload() {
  S().overrides.clear();
  S().loaded = false;
}

static std::string WithoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// A page the score server served talks to that server unless told otherwise.
std::string Settings::scoreServer() {
  // The origin is only the fallback, so an override, a flag or a file entry still beats it.
  std::string origin = os::ServedFrom();
  return WithoutTrailingSlash(Get("server", origin.empty() ? kDefaultScoreServer : origin));
}
std::string Settings::geocoder() { return WithoutTrailingSlash(Get("geocoder", "")); }

}  // namespace engine
