#include "engine/KeyValueStore.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/os/System.h"

namespace engine {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {
std::unique_ptr<KeyValueStore> gStore;
std::string gDir;
os::FolderLock gLock;    // the data folder's, held while the process owns it
uint8_t gNotices = 0;    // StoreNotice bits not yet shown
bool gMadeAnew = false;  // the identifier was made anew over progress scrambled with an old one

const char* KindName(const KeyValueStore::Value& v) {
  return v.index() == 0 ? "text" : v.index() == 1 ? "whole number" : "number";
}

uint32_t Crc32(const char* data, size_t n) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Writes a whole file under its name so that the name always holds either the old or the new content.
bool WriteAtomic(const std::string& path, const std::string& content) {
  std::string error;
  if (os::WriteFileAtomic(path, content, &error)) return true;
  Log::Error("%s", error.c_str());
  return false;
}

using Read = os::ReadResult;

// Moves a damaged or unreadable copy out of the way under the first free ".damaged" name, so that a
// person can look at it and no later write replaces it. Logs what really happened.
void KeepAside(const std::string& path, const char* what, const std::string& why) {
  std::string aside = path + ".damaged";
  for (int i = 1; os::PathExists(aside); ++i) aside = path + ".damaged." + std::to_string(i);
  if (os::ReplaceFile(path, aside)) {
    std::string folder = fs::path(path).parent_path().string();
    os::SyncFolder(folder.empty() ? "." : folder);
    Log::Warn("%s %s is %s; kept as %s", what, path.c_str(), why.c_str(), aside.c_str());
  } else {
    Log::Warn("%s %s is %s; it could not be kept aside (%s)", what, path.c_str(), why.c_str(), os::LastError().c_str());
  }
}

// Reads a file kept as the store keeps its own: the main copy, else its ".bak"; a copy that cannot be
// read or that `accept` refuses is kept aside. Gives "main", "backup", "damaged" or "new".
template <class Accept>
std::string LoadKept(const std::string& path, const char* what, Accept&& accept) {
  std::string text, why;
  Read m = os::ReadFileBounded(path, text, KeyValueStore::kMaxFileBytes, why);
  if (m == Read::ok && accept(text)) return "main";
  if (m != Read::missing) KeepAside(path, what, m == Read::ok ? "damaged" : why);
  std::string bak = path + ".bak";
  Read b = os::ReadFileBounded(bak, text, KeyValueStore::kMaxFileBytes, why);
  if (b == Read::ok && accept(text)) {
    Log::Warn("%s read from the backup copy %s", what, bak.c_str());
    return "backup";
  }
  if (b != Read::missing) KeepAside(bak, what, b == Read::ok ? "damaged" : why);
  return m == Read::missing && b == Read::missing ? "new" : "damaged";
}

const char* kHeader = "QVSTORE 1\n";
const char* kTrailer = "\n#crc32=";
}  // namespace

namespace {

// Well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF): what the JSON
// writer copies as it is.
bool WellFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
      len = 2;
    else if (c == 0xE0)
      len = 3, lo = 0xA0;
    else if (c == 0xED)
      len = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF)
      len = 3;
    else if (c == 0xF0)
      len = 4, lo = 0x90;
    else if (c == 0xF4)
      len = 4, hi = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3)
      len = 4;
    else
      return false;
    if (i + len > n) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    i += len;
  }
  return true;
}

// A JSON string exactly as nlohmann's dump writes it (no ASCII forcing): the short escapes, other
// control characters as \u00xx, everything else as it is. A string that is not well-formed UTF-8
// (never written by the game itself) goes through the library, which replaces the bad bytes.
void AppendJsonString(std::string& out, std::string_view s) {
  if (!WellFormedUtf8(s)) {
    out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  out += '"';
  for (const char ch : s) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char u[8];
          std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(ch)));
          out += u;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string KeyValueStore::Serialize(const std::map<std::string, Value, std::less<>>& values) {
  std::string text;
  SerializeInto(values, text);
  return text;
}

void KeyValueStore::SerializeInto(const std::map<std::string, Value, std::less<>>& values, std::string& text) {
  // Written straight into the caller's buffer, whose room a flush keeps for the next one: the same
  // bytes as a JSON object of [kind, value] pairs dumped by the library, with no tree built.
  text.assign(kHeader);
  text += '{';
  bool first = true;
  char number[64];
  for (auto& [k, v] : values) {
    const float* f = std::get_if<float>(&v);
    if (f && !std::isfinite(*f)) {
      Log::Warn("store: '%s' is not a finite number and is not written", k.c_str());
      continue;
    }
    if (!first) text += ',';
    first = false;
    AppendJsonString(text, k);
    if (auto* s = std::get_if<std::string>(&v)) {
      text += ":[\"s\",";
      AppendJsonString(text, *s);
    } else if (auto* i = std::get_if<int>(&v)) {
      text += ":[\"i\",";
      text.append(number, std::to_chars(number, number + sizeof number, *i).ptr);
    } else {
      text += ":[\"f\",";
      // The library's own shortest round-trip form of the double the float widens to.
      text.append(number, nlohmann::detail::to_chars(number, number + sizeof number, static_cast<double>(*f)));
    }
    text += ']';
  }
  text += '}';
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(text.data(), text.size()));
  text += kTrailer;
  text += crc;
  text += '\n';
}

std::string KeyValueStore::Seal(const std::string& body) {
  std::string text = kHeader + body;
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(text.data(), text.size()));
  return text + kTrailer + crc + "\n";
}

bool KeyValueStore::Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out) {
  const size_t header = std::strlen(kHeader);
  if (text.size() > kMaxFileBytes || text.compare(0, header, kHeader) != 0) return false;
  size_t t = text.rfind(kTrailer);
  if (t == std::string::npos || t < header) return false;
  // The checksum line is the last thing in the file: eight hex digits and a line end, nothing after.
  const size_t digits = t + std::strlen(kTrailer);
  if (text.size() != digits + 9 || text.back() != '\n') return false;
  uint32_t stored = 0;
  for (size_t i = digits; i < digits + 8; ++i) {
    char c = text[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    stored = stored << 4 | static_cast<uint32_t>(d);
  }
  if (Crc32(text.data(), t) != stored) return false;
  json body = json::parse(text.begin() + static_cast<long>(std::strlen(kHeader)), text.begin() + static_cast<long>(t),
                          nullptr, false);
  if (body.is_discarded() || !body.is_object()) return false;
  std::map<std::string, Value, std::less<>> values;
  for (auto it = body.begin(); it != body.end(); ++it) {
    const json& e = it.value();
    if (!e.is_array() || e.size() != 2 || !e[0].is_string()) return false;
    std::string kind = e[0].get<std::string>();
    if (kind == "s" && e[1].is_string()) {
      values[it.key()] = e[1].get<std::string>();
    } else if (kind == "i" && e[1].is_number_unsigned()) {
      uint64_t u = e[1].get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;  // would be truncated
      values[it.key()] = static_cast<int>(u);
    } else if (kind == "i" && e[1].is_number_integer()) {
      int64_t i = e[1].get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
      values[it.key()] = static_cast<int>(i);
    } else if (kind == "f" && e[1].is_number()) {
      double d = e[1].get<double>();
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
      values[it.key()] = static_cast<float>(d);
    } else {
      return false;
    }
  }
  out = std::move(values);
  return true;
}

void KeyValueStore::Open(const std::string& dataDir, bool lookOnly) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  gDir = dataDir;
  os::UnlockFolder(gLock);  // a store opened before lets its folder go first (tests reopen one)
  gStore = std::make_unique<KeyValueStore>();
  KeyValueStore& s = *gStore;
  s.dir_ = dataDir;
  s.path_ = (fs::path(dataDir) / "progress.store").string();
  // Names of this process's own: two games on one folder never write each other's temporaries.
  s.tmpPath_ = os::TempNameFor(s.path_);
  s.bakPath_ = s.path_ + ".bak";
  s.bakTmpPath_ = os::TempNameFor(s.bakPath_);
  if (lookOnly) {
    s.saving_ = Saving::lookOnly;
    Log::Info("screens opened for a look: nothing is saved in %s", dataDir.c_str());
  } else {
    gLock = os::LockFolder(dataDir);
    if (gLock.result == os::FolderLock::Result::busy) {
      // Refusing to start would only lose this game's window; writing would lose the other's
      // progress. So it plays, saves nothing, and tells the player.
      s.saving_ = Saving::notOwner;
      s.ownerWhy_ = gLock.why;
      Log::Warn("the data folder %s is in use: %s; this game saves nothing", dataDir.c_str(), gLock.why.c_str());
      PostNotice(StoreNotice::folderInUse);
    } else {
      if (gLock.result == os::FolderLock::Result::unavailable)
        Log::Warn("the data folder %s cannot be locked (%s)", dataDir.c_str(), gLock.why.c_str());
      else
        s.RemoveStaleTemporaries();
    }
  }
  s.Load();
  Device::ResetForTests();
}

void KeyValueStore::RemoveStaleTemporaries() const {
  // With the lock held no other game writes here: a temporary left is from a game that died
  // mid-write, and only takes the space.
  for (const std::string& name : os::FolderEntries(dir_)) {
    const bool ours = name.rfind("progress.store", 0) == 0 || name.rfind("device-id", 0) == 0;
    const bool temp = name.find(".tmp") != std::string::npos;
    if (ours && temp && os::RemoveFile((fs::path(dir_) / name).string()))
      Log::Info("removed %s, left by an interrupted save", name.c_str());
  }
}

void KeyValueStore::PostNotice(StoreNotice notice) { gNotices |= static_cast<uint8_t>(notice); }
bool KeyValueStore::HasNotice() { return gNotices != 0; }
StoreNotice KeyValueStore::TakeNotice() {
  for (StoreNotice n : {StoreNotice::folderInUse, StoreNotice::progressUnverified, StoreNotice::saveFailed})
    if (gNotices & static_cast<uint8_t>(n)) {
      gNotices &= static_cast<uint8_t>(~static_cast<uint8_t>(n));
      return n;
    }
  return StoreNotice::none;
}

void KeyValueStore::Close() {
  gStore.reset();
  os::UnlockFolder(gLock);
}

KeyValueStore& KeyValueStore::Get() {
  if (!gStore) {
    Open(os::DefaultDataFolder());
  }
  return *gStore;
}

const std::string& KeyValueStore::dataDir() {
  Get();
  return gDir;
}

void KeyValueStore::Load() {
  values_.clear();
  loadedFrom_ = LoadKept(path_, "progress file", [&](const std::string& text) { return Parse(text, values_); });
  if (loadedFrom_ != "main" && loadedFrom_ != "backup") values_.clear();
  mainGood_ = loadedFrom_ == "main";
  loadedPath_ = loadedFrom_ == "main" ? path_ : loadedFrom_ == "backup" ? bakPath_ : "";
}

// A value of the wrong kind in a file whose checksum holds was written by hand or by a faulty
// build: the default is used, and the file is kept aside as a damaged one would be.
void KeyValueStore::NoteWrongKind(std::string_view key, const char* wanted) const {
  auto it = values_.find(key);
  Log::Warn("store: '%.*s' holds a %s where a %s is read; its default is used", static_cast<int>(key.size()),
            key.data(), KindName(it->second), wanted);
  if (keptWrongKind_ || loadedPath_.empty() || saving_ != Saving::owner) return;
  keptWrongKind_ = true;
  std::string text, why, aside = path_ + ".damaged";
  for (int i = 1; os::PathExists(aside); ++i) aside = path_ + ".damaged." + std::to_string(i);
  if (os::ReadFileBounded(loadedPath_, text, kMaxFileBytes, why) == Read::ok && os::WriteFileDurable(aside, text)) {
    os::SyncFolder(dir_);
    Log::Warn("progress file %s holds a value of the wrong kind; a copy is kept as %s", loadedPath_.c_str(),
              aside.c_str());
  } else {
    os::RemoveFile(aside);
    Log::Warn("progress file %s holds a value of the wrong kind; no copy could be kept (%s)", loadedPath_.c_str(),
              why.empty() ? os::LastError().c_str() : why.c_str());
  }
}

bool KeyValueStore::FlushFailed(const char* fmt, const std::string& a, const std::string& b) {
  Log::Error(fmt, a.c_str(), b.c_str());
  ++failedFlushes_;
  lastFlushFailed_ = true;
  PostNotice(StoreNotice::saveFailed);
  return false;
}

void KeyValueStore::EndBatch() {
  if (batchDepth_ > 0 && --batchDepth_ == 0 && batchPending_) {
    batchPending_ = false;
    Flush();
  }
}

bool KeyValueStore::Flush() {
  if (batchDepth_ > 0) {
    batchPending_ = true;
    return true;
  }
  if (saving_ == Saving::lookOnly) return true;
  if (saving_ == Saving::notOwner) {
    // Said once when the store was opened; each save is a failure all the same.
    ++failedFlushes_;
    lastFlushFailed_ = true;
    PostNotice(StoreNotice::saveFailed);
    return false;
  }
  // The text and the paths are kept between flushes: a save mid-run allocates nothing.
  std::string& text = text_;
  SerializeInto(values_, text);
  if (text.size() > kMaxFileBytes) {
    // The reader would refuse it: keep the last file that reads.
    return FlushFailed("progress not saved: %s bytes is more than a store file may hold%s", std::to_string(text.size()),
                       "");
  }
  const std::string& tmp = tmpPath_;
  if (!os::WriteFileDurable(tmp, text)) {
    const std::string why = os::LastError();
    os::RemoveFile(tmp);  // a part written must not keep the space a later save needs
    return FlushFailed("cannot write %s: %s", tmp, why);
  }
  // The current file becomes the backup without ever leaving the main name empty. Only a main file
  // known to read back (loaded or written by us) becomes the backup, never an unreadable path.
  if (mainGood_) {
    const std::string &bak = bakPath_, &bakTmp = bakTmpPath_;
    os::RemoveFile(bakTmp);
    bool linked = os::LinkFile(path_, bakTmp);
    if (!linked) {
      std::string old, why;  // a file system without hard links: a copy (allocates; rare)
      linked = os::ReadFileBounded(path_, old, kMaxFileBytes, why) == Read::ok && os::WriteFileDurable(bakTmp, old);
    }
    if (!linked || !os::ReplaceFile(bakTmp, bak)) os::RemoveFile(bakTmp);
  }
  if (!os::ReplaceFile(tmp, path_)) {
    const std::string why = os::LastError();
    os::RemoveFile(tmp);
    return FlushFailed("cannot replace %s: %s", path_, why);
  }
  mainGood_ = true;
  if (lastFlushFailed_) Log::Info("progress saved again");
  lastFlushFailed_ = false;
  os::SyncFolder(dir_);
  return true;
}

bool KeyValueStore::Import(const std::string& text, std::string& error) {
  if (text.size() > kMaxFileBytes) return error = "the file is too large to be saved progress", false;
  std::map<std::string, Value, std::less<>> parsed;
  if (!Parse(text, parsed)) return error = "the file is not saved progress, or it is damaged", false;
  if (saving_ != Saving::owner) return error = "this game cannot save here", false;
  std::string why;
  if (!os::WriteFileAtomic((fs::path(dir_) / kBeforeImportName).string(), Serialize(values_), &why))
    return error = "cannot keep the current progress: " + why, false;
  values_.swap(parsed);
  if (!Flush()) {
    values_.swap(parsed);  // what is on disk is still the old progress
    return error = "the imported progress could not be saved", false;
  }
  Log::Info("progress imported (%zu values); the one before is in %s", values_.size(), kBeforeImportName);
  return true;
}

std::string KeyValueStore::GetString(std::string_view key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  NoteWrongKind(key, "text");
  return fallback;
}
int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  NoteWrongKind(key, "whole number");
  return fallback;
}
float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  NoteWrongKind(key, "number");
  return fallback;
}
// A key already there keeps its node and its text's room (saves repeat the same keys).
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::string(value));
  else if (auto* s = std::get_if<std::string>(&it->second))
    s->assign(value);
  else
    it->second = std::string(value);
}
void KeyValueStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
  // No file can hold infinity or NaN: refuse it here rather than write what the reader rejects.
  if (!std::isfinite(value)) {
    Log::Warn("store: '%.*s' refuses a value that is not a finite number", static_cast<int>(key.size()), key.data());
    return;
  }
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
}
bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
bool KeyValueStore::HasKeyEndingWith(std::string_view suffix) const {
  for (auto& [k, v] : values_)
    if (std::string_view(k).ends_with(suffix)) return true;
  return false;
}
void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}
void KeyValueStore::DeleteAll() { values_.clear(); }

// ---------- device ----------

namespace {
std::string gDeviceId;
}

void Device::ResetForTests() {
  gDeviceId.clear();
  gMadeAnew = false;
}

namespace {
// A copy of the identifier inside the progress itself, for when every file of its own is lost.
const char* kIdMirrorKey = "DeviceIdentifier";

bool ValidId(const std::string& id) {
  if (id.size() < 5 || id.size() > 64) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The identifier file in the store's own format; an older bare line ("id\n") still reads.
bool ParseId(const std::string& text, std::string& id, bool& legacy) {
  std::map<std::string, KeyValueStore::Value, std::less<>> m;
  if (KeyValueStore::Parse(text, m)) {
    auto it = m.find("id");
    auto* s = it == m.end() ? nullptr : std::get_if<std::string>(&it->second);
    if (!s || !ValidId(*s)) return false;
    id = *s;
    legacy = false;
    return true;
  }
  std::string line = text;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!ValidId(line)) return false;
  id = line;
  legacy = true;
  return true;
}

// Both copies in the current layout, each complete, then the copy in the store. A game that does
// not own the folder (or only looks) writes none of them.
void KeepId(const std::string& path, const std::string& id, bool mainIsCurrent) {
  KeyValueStore& store = KeyValueStore::Get();
  if (store.saving() != KeyValueStore::Saving::owner) return;
  std::string text = KeyValueStore::Serialize({{"id", id}}), bakText, seen, why;
  bool bakLegacy = false;
  Read br = os::ReadFileBounded(path + ".bak", bakText, KeyValueStore::kMaxFileBytes, why);
  bool bakSame = br == Read::ok && ParseId(bakText, seen, bakLegacy) && seen == id;
  if (!bakSame || bakLegacy) {
    if (br != Read::missing && !bakSame)
      KeepAside(path + ".bak", "device identifier", br == Read::ok ? "damaged" : why);
    WriteAtomic(path + ".bak", text);
  }
  if (!mainIsCurrent) WriteAtomic(path, text);
  if (store.GetString(kIdMirrorKey) != id) {
    store.SetString(kIdMirrorKey, id);
    store.Flush();
  }
}
}  // namespace

// The scramble key of the saved progress comes from this identifier, so it is kept as safely as the
// store: written atomically with a backup, read from the backup (or the copy in the store) when
// damaged, and a new one is made only when no copy is left.
const std::string& Device::uniqueIdentifier() {
  if (!gDeviceId.empty()) return gDeviceId;
  KeyValueStore& store = KeyValueStore::Get();
  std::string path = (fs::path(KeyValueStore::dataDir()) / "device-id").string();
  std::string id, raw, why;
  bool legacy = false;
  // An older bare-line file damaged after its first line still holds the identifier on that line.
  std::string salvage;
  if (os::ReadFileBounded(path, raw, KeyValueStore::kMaxFileBytes, why) == Read::ok) {
    std::string first = raw.substr(0, raw.find_first_of("\r\n"));
    if (ValidId(first)) salvage = first;
  }
  std::string from = LoadKept(path, "device identifier", [&](const std::string& t) { return ParseId(t, id, legacy); });
  if (from != "main" && from != "backup") {
    id.clear();
    std::string mirror = store.GetString(kIdMirrorKey);
    if (ValidId(mirror)) {
      id = mirror;
      Log::Warn("device identifier restored from the progress store");
    } else if (!salvage.empty()) {
      id = salvage;
      Log::Warn("device identifier recovered from the first line of its damaged file");
    }
  }
  gMadeAnew = false;
  if (id.empty()) {
    // Values scrambled with a lost identifier can no longer be verified: say so, never silently,
    // whether the files were damaged or are simply gone.
    gMadeAnew = store.HasKeyEndingWith("mh");
    if (gMadeAnew)
      Log::Warn(
          "no copy of the device identifier is left; a new one is made: the saved progress stays but no "
          "longer verifies unless its key can be found again");
    else if (from != "new")
      Log::Warn("no copy of the device identifier is left; a new one is made");
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    for (int i = 0; i < 16; ++i) id += alphabet[rd() % (sizeof alphabet - 1)];
  }
  KeepId(path, id, from == "main" && !legacy);
  return gDeviceId = id;
}

bool Device::madeAnewOverProgress() { return gMadeAnew; }

bool Device::AdoptPrefix(const std::string& prefix) {
  if (!gMadeAnew || gDeviceId.empty() || !ValidId(prefix) || prefix.size() > gDeviceId.size()) return false;
  std::string id = prefix + gDeviceId.substr(prefix.size());
  KeepId((fs::path(KeyValueStore::dataDir()) / "device-id").string(), id, false);
  gMadeAnew = false;
  gDeviceId = id;
  Log::Warn("device identifier made again with the key the saved progress was written with");
  return true;
}

std::string Device::systemLanguage() {
  std::string code = os::LocaleName();
  code = code.substr(0, code.find_first_of("_.:@"));
  for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"},       {"ru", "Russian"},       {"fr", "French"},        {"de", "German"},
      {"es", "Spanish"},       {"pt", "Portuguese"},    {"ar", "Arabic"},        {"ja", "Japanese"},
      {"ko", "Korean"},        {"zh", "Chinese"},       {"vi", "Vietnamese"},    {"it", "Italian"},
      {"nl", "Dutch"},         {"pl", "Polish"},        {"tr", "Turkish"},       {"uk", "Ukrainian"},
      {"th", "Thai"},          {"id", "Indonesian"},    {"sv", "Swedish"},       {"cs", "Czech"},
      {"af", "Afrikaans"},     {"eu", "Basque"},        {"be", "Belarusian"},    {"bg", "Bulgarian"},
      {"ca", "Catalan"},       {"da", "Danish"},        {"et", "Estonian"},      {"fo", "Faroese"},
      {"fi", "Finnish"},       {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
      {"hu", "Hungarian"},     {"is", "Icelandic"},     {"lv", "Latvian"},       {"lt", "Lithuanian"},
      {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"ro", "Romanian"},
      {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"},
      {"sk", "Slovak"},        {"sl", "Slovenian"}};
  for (auto& [iso, name] : names)
    if (code == iso) return name;
  return code.empty() ? "English" : "Unknown";
}

}  // namespace engine
