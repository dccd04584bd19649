// The browser's half of the system services. The data folder is IndexedDB mounted at /data
// (MainLoopWeb.cpp loads it before the game starts; SyncFolder writes it back); fonts and assets
// are in the page's packed files; pages open in a new tab; the page's address adds flags.
#include <SDL.h>
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/KeyValueStore.h"
#include "engine/PageQuery.h"
#include "engine/os/System.h"

namespace engine::os {
namespace {
constexpr const char* kDataRoot = "/data";
constexpr const char* kFonts = "/fonts";
constexpr const char* kPageInput = "/tmp/page-input.txt";

// Writes the IndexedDB folder back (MainLoopWeb.cpp mounted it and brings the writer).
EM_JS(void, qv_sync_data, (), {
  if (Module.qvSyncData) Module.qvSyncData();
});

EM_JS(int, qv_open_url, (const char* url), { return window.open(UTF8ToString(url), '_blank') ? 1 : 0; });

// The address's query ("?seed=7&..."), as a new C string the caller frees.
EM_JS(char*, qv_location_search, (), {
  var s = (typeof location != 'undefined') ? location.search : '';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(char*, qv_browser_language, (), {
  var s = (typeof navigator != 'undefined' && navigator.language) ? navigator.language : '';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// The page's origin when it came over http(s), else an empty string (a new C string as above).
EM_JS(char*, qv_page_origin, (), {
  var s = (typeof location != 'undefined' && / ^https ?: $ /.test(location.protocol)) ? location.origin : '';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

std::string TakeString(char* p) {
  std::string s = p ? p : "";
  free(p);
  return s;
}
}  // namespace

// ---- programs ----

bool OpenUrl(const std::string& url) { return qv_open_url(url.c_str()) != 0; }

// No notification service: the reminders stay inside the game.
const char* DefaultNotifyCommand() { return "browser"; }

NotifyResult ShowNotification(const std::string&, const std::string&, const std::string&, std::string& program) {
  program.clear();
  return NotifyResult::serviceMissing;
}

// ---- files ----

void SyncFolder(const std::string& folder) {
  if (folder == kDataRoot || folder.rfind(std::string(kDataRoot) + "/", 0) == 0) qv_sync_data();
}

// ---- folders ----

std::string DefaultDataFolder() { return std::string(kDataRoot) + "/default"; }

std::string ShareFolder() { return KeyValueStore::dataDir() + "/share"; }

std::vector<std::string> FontFolders() { return {kFonts}; }

const std::string& SystemFontPath(std::string_view fileName) {
  // The packed fonts are few and flat: one look per name, kept.
  static std::map<std::string, std::string, std::less<>> known;
  if (auto it = known.find(fileName); it != known.end()) return it->second;
  std::string path = std::string(kFonts) + "/" + std::string(fileName);
  if (!PathExists(path)) path.clear();
  return known.emplace(std::string(fileName), std::move(path)).first->second;
}

// ---- the session ----

bool SetClipboardText(const std::string& text) {
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0;
}

std::string LocaleName() {
  std::string tag = TakeString(qv_browser_language());  // "fr-FR"
  for (char& c : tag)
    if (c == '-') c = '_';
  return tag;
}

std::string ServedFrom() { return TakeString(qv_page_origin()); }

bool PlatformArguments(std::vector<std::string>& out, std::string& error) {
  PageQuery q = ParsePageQuery(TakeString(qv_location_search()), kDataRoot);
  if (!q.error.empty()) return error = q.error, false;
  out = std::move(q.args);
  if (!q.inputScript.empty()) {
    FILE* f = std::fopen(kPageInput, "wb");
    if (!f || std::fwrite(q.inputScript.data(), 1, q.inputScript.size(), f) != q.inputScript.size()) {
      if (f) std::fclose(f);
      return error = "input=: cannot write the script", false;
    }
    std::fclose(f);
    out.insert(out.end(), {"--input", kPageInput});
  }
  return true;
}

// The browser's crypto source, through getentropy (at most 256 bytes a call).
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  for (size_t got = 0; got < bytes;) {
    const size_t n = std::min<size_t>(256, bytes - got);
    if (getentropy(raw.data() + got, n) != 0) return {};
    got += n;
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
