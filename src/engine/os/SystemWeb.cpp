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
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace engine::os {
namespace {
constexpr const char* kDataRoot = "/data";
constexpr const char* kFonts = "/fonts";
constexpr const char* kPageInput = "/tmp/page-input.txt";
constexpr const char* kChosenFile = "/tmp/chosen-file";
int gChosen = -1;  // -1 none yet, 1 read into kChosenFile, 0 failed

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
  var s = (typeof location != 'undefined' && (location.protocol == 'http:' || location.protocol == 'https:'))
              ? location.origin
              : '';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// The Notification API: shown when the player allowed it; otherwise asked for once (browsers
// answer only during a tap, so the question may wait for a later reminder) and 0.
EM_JS(int, qv_notify, (const char* title, const char* body), {
  if (typeof Notification == 'undefined') return 0;
  if (Notification.permission == 'granted') {
    try {
      new Notification(UTF8ToString(title), {body : UTF8ToString(body), icon : 'icons/app_192.png'});
      return 1;
    } catch (e) {
      return 0;  // some phones show them only through a service worker
    }
  }
  if (Notification.permission == 'default' && !Module.qvAskedNotify) {
    Module.qvAskedNotify = true;
    try {
      Notification.requestPermission();
    } catch (e) {
    }
  }
  return 0;
});

// The Wake Lock API: a lock held while on, taken again when the page comes back (the browser
// lets it go whenever the page is hidden).
EM_JS(int, qv_keep_screen_on, (int on), {
  if (typeof navigator == 'undefined' || !navigator.wakeLock) return 0;
  Module.qvWakeWanted = !!on;
  function take() {
    if (!Module.qvWakeWanted || Module.qvWakeLock || document.visibilityState != 'visible') return;
    navigator.wakeLock.request('screen')
        .then(function(lock) {
          Module.qvWakeLock = lock;
          lock.addEventListener(
              'release', function() { Module.qvWakeLock = null; });
          if (!Module.qvWakeWanted) lock.release();
        })
        .catch(function(){});
  }
  if (!Module.qvWakeListening) {
    Module.qvWakeListening = true;
    document.addEventListener('visibilitychange', take);
  }
  if (on)
    take();
  else if (Module.qvWakeLock)
    Module.qvWakeLock.release().catch(function(){});
  return 1;
});

// The current WebGL context's unmasked renderer ("ANGLE (Google, SwiftShader ...)"), where the
// browser tells it; a new C string the caller frees.
EM_JS(char*, qv_gl_renderer, (), {
  var s = '';
  try {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
    if (ext) s = String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || '');
  } catch (e) {
  }
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// A download of the bytes under `name` (a Blob and a link clicked).
EM_JS(int, qv_download, (const char* name, const char* data, int size), {
  try {
    var blob = new Blob([HEAPU8.slice(data, data + size)], {
      type:
        'application/octet-stream'
    });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    setTimeout(
        function() {
          URL.revokeObjectURL(a.href);
          a.remove();
        },
        1000);
    return 1;
  } catch (e) {
    return 0;
  }
});

// The browser's file chooser; the file read is written to `path` in memory and the game told
// (qv_file_chosen: 1 read, 0 failed). A tap opened the dialog that asks, so the browser allows it.
EM_JS(void, qv_choose_file, (const char* path), {
  var to = UTF8ToString(path);
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = '.store,application/octet-stream';
  input.style.display = 'none';
  input.onchange = function() {
    var file = input.files && input.files[0];
    input.remove();
    if (!file) return;
    file.arrayBuffer()
        .then(function(buffer) {
          FS.writeFile(to, new Uint8Array(buffer));
          Module['_qv_file_chosen'](1);
        })
        .catch(function() { Module['_qv_file_chosen'](0); });
  };
  document.body.appendChild(input);
  input.click();
});

std::string TakeString(char* p) {
  std::string s = p ? p : "";
  free(p);
  return s;
}
}  // namespace

// ---- programs ----

bool OpenUrl(const std::string& url) { return qv_open_url(url.c_str()) != 0; }

// The browser's notifications, where the player allows them; the command setting means nothing here.
const char* DefaultNotifyCommand() { return "browser"; }

NotifyResult ShowNotification(const std::string&, const std::string& title, const std::string& message,
                              std::string& program) {
  program = "Notification";
  return qv_notify(title.c_str(), message.c_str()) ? NotifyResult::shown : NotifyResult::serviceMissing;
}

std::string GraphicsRenderer() { return TakeString(qv_gl_renderer()); }

bool KeepScreenOn(bool on) { return qv_keep_screen_on(on ? 1 : 0) != 0; }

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

// ---- files the player carries ----

bool GiveFileToPlayer(const std::string& name, std::string_view content, std::string& where) {
  if (!qv_download(name.c_str(), content.data(), static_cast<int>(content.size())))
    return where = "download refused", false;
  where = name;
  return true;
}

void AskFileFromPlayer(const std::string&) {
  gChosen = -1;
  qv_choose_file(kChosenFile);
}

bool TakeFileFromPlayer(std::string& content, std::string& error) {
  if (gChosen < 0) return false;
  const bool read = gChosen == 1;
  gChosen = -1;
  content.clear();
  error.clear();
  if (!read) return error = "the file could not be read", true;
  std::string why;
  if (ReadFileBounded(kChosenFile, content, KeyValueStore::kMaxFileBytes, why) != ReadResult::ok)
    error = "the file could not be read: " + why;
  RemoveFile(kChosenFile);
  return true;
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

}  // namespace engine::os

extern "C" EMSCRIPTEN_KEEPALIVE void qv_file_chosen(int read) { engine::os::gChosen = read ? 1 : 0; }

// For whoever drives the page (the browser tests): how many characters of a UTF-8 text no font
// of the named font's fallback chain has, each of which would be drawn as the box; -1 when the
// font itself is not there.
extern "C" EMSCRIPTEN_KEEPALIVE int qv_glyphs_missing(const char* fontName, const char* utf8) {
  engine::Font* font = engine::Font::LoadAsset(fontName ? fontName : "");
  engine::FontSize* size = font ? font->AtSize(32) : nullptr;
  if (!size || !size->ok()) return -1;
  const std::string_view text = utf8 ? utf8 : "";
  int missing = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = engine::utf8::Next(text, i);
    if (cp > 0x20 && !size->Source(cp)) ++missing;
  }
  return missing;
}
