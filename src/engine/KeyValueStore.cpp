#include "engine/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {
std::unique_ptr<KeyValueStore> gStore;
std::string gDir;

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

bool WriteAll(int fd, const std::string& s) {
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

bool WriteDurable(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

void SyncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

const char* kHeader = "QVSTORE 1\n";
const char* kTrailer = "\n#crc32=";
}  // namespace

std::string KeyValueStore::Serialize(const std::map<std::string, Value, std::less<>>& values) {
  json body = json::object();
  for (auto& [k, v] : values) {
    if (auto* s = std::get_if<std::string>(&v)) body[k] = json::array({"s", *s});
    else if (auto* i = std::get_if<int>(&v)) body[k] = json::array({"i", *i});
    else body[k] = json::array({"f", std::get<float>(v)});
  }
  std::string text = kHeader + body.dump(-1, ' ', false, json::error_handler_t::replace);
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(text.data(), text.size()));
  return text + kTrailer + crc + "\n";
}

bool KeyValueStore::Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out) {
  if (text.compare(0, std::strlen(kHeader), kHeader) != 0) return false;
  size_t t = text.rfind(kTrailer);
  if (t == std::string::npos) return false;
  unsigned stored = 0;
  if (std::sscanf(text.c_str() + t + std::strlen(kTrailer), "%8x", &stored) != 1) return false;
  if (Crc32(text.data(), t) != stored) return false;
  json body = json::parse(text.begin() + static_cast<long>(std::strlen(kHeader)), text.begin() + static_cast<long>(t), nullptr, false);
  if (body.is_discarded() || !body.is_object()) return false;
  std::map<std::string, Value, std::less<>> values;
  for (auto it = body.begin(); it != body.end(); ++it) {
    const json& e = it.value();
    if (!e.is_array() || e.size() != 2 || !e[0].is_string()) return false;
    std::string kind = e[0].get<std::string>();
    if (kind == "s" && e[1].is_string()) values[it.key()] = e[1].get<std::string>();
    else if (kind == "i" && e[1].is_number_integer()) values[it.key()] = e[1].get<int>();
    else if (kind == "f" && e[1].is_number()) values[it.key()] = e[1].get<float>();
    else return false;
  }
  out = std::move(values);
  return true;
}

void KeyValueStore::Open(const std::string& dataDir) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  gDir = dataDir;
  gStore = std::make_unique<KeyValueStore>();
  gStore->dir_ = dataDir;
  gStore->path_ = (fs::path(dataDir) / "progress.store").string();
  gStore->Load();
  Device::ResetForTests();
}

KeyValueStore& KeyValueStore::Get() {
  if (!gStore) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
    Open(base + "/quorvane");
  }
  return *gStore;
}

const std::string& KeyValueStore::dataDir() {
  Get();
  return gDir;
}

void KeyValueStore::Load() {
  std::error_code ec;
  std::string text;
  bool mainExists = fs::exists(path_, ec);
  if (mainExists && ReadFile(path_, text) && Parse(text, values_)) {
    loadedFrom_ = "main";
    return;
  }
  if (mainExists) {
    // Keep the damaged file for a person to look at; the next Flush replaces the main one.
    std::string aside = path_ + ".damaged";
    for (int i = 1; fs::exists(aside, ec); ++i) aside = path_ + ".damaged." + std::to_string(i);
    fs::copy_file(path_, aside, ec);
    Log::Warn("progress file damaged; kept as %s", aside.c_str());
  }
  std::string bak = path_ + ".bak";
  if (fs::exists(bak, ec) && ReadFile(bak, text) && Parse(text, values_)) {
    loadedFrom_ = "backup";
    Log::Warn("progress read from the backup copy");
    return;
  }
  values_.clear();
  loadedFrom_ = mainExists ? "damaged" : "new";
}

bool KeyValueStore::Flush() {
  std::string text = Serialize(values_);
  std::string tmp = path_ + ".tmp";
  if (!WriteDurable(tmp, text)) {
    Log::Error("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
    return false;
  }
  std::error_code ec;
  if (fs::exists(path_, ec)) {
    // The current file becomes the backup without ever leaving the main name empty.
    std::string bak = path_ + ".bak", bakTmp = path_ + ".bak.tmp";
    ::unlink(bakTmp.c_str());
    if (::link(path_.c_str(), bakTmp.c_str()) != 0) {
      std::string old;
      if (!ReadFile(path_, old) || !WriteDurable(bakTmp, old)) bakTmp.clear();
    }
    if (!bakTmp.empty()) ::rename(bakTmp.c_str(), bak.c_str());
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    Log::Error("cannot replace %s: %s", path_.c_str(), std::strerror(errno));
    return false;
  }
  SyncDir(dir_);
  return true;
}

std::string KeyValueStore::GetString(std::string_view key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}
int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}
float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}
void KeyValueStore::SetString(std::string_view key, std::string value) { values_[std::string(key)] = std::move(value); }
void KeyValueStore::SetInt(std::string_view key, int value) { values_[std::string(key)] = value; }
void KeyValueStore::SetFloat(std::string_view key, float value) { values_[std::string(key)] = value; }
bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}
void KeyValueStore::DeleteAll() { values_.clear(); }

// ---------- device ----------

namespace {
std::string gDeviceId;
}

void Device::ResetForTests() { gDeviceId.clear(); }

const std::string& Device::uniqueIdentifier() {
  if (!gDeviceId.empty()) return gDeviceId;
  std::string path = (fs::path(KeyValueStore::dataDir()) / "device-id").string();
  std::string text;
  if (ReadFile(path, text)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    bool ok = text.size() >= 5;
    for (char c : text) ok = ok && std::isalnum(static_cast<unsigned char>(c));
    if (ok) return gDeviceId = text;
  }
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  std::string id;
  for (int i = 0; i < 16; ++i) id += alphabet[rd() % (sizeof alphabet - 1)];
  std::string tmp = path + ".tmp";
  if (WriteDurable(tmp, id + "\n") && ::rename(tmp.c_str(), path.c_str()) == 0) SyncDir(KeyValueStore::dataDir());
  return gDeviceId = id;
}

std::string Device::systemLanguage() {
  const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string code;
  for (const char* v : vars) {
    const char* s = std::getenv(v);
    if (s && *s && std::strcmp(s, "C") != 0 && std::strcmp(s, "POSIX") != 0) {
      code = s;
      break;
    }
  }
  code = code.substr(0, code.find_first_of("_.:@"));
  for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"}, {"ru", "Russian"}, {"fr", "French"}, {"de", "German"}, {"es", "Spanish"},
      {"pt", "Portuguese"}, {"ar", "Arabic"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"zh", "Chinese"},
      {"vi", "Vietnamese"}, {"it", "Italian"}, {"nl", "Dutch"}, {"pl", "Polish"}, {"tr", "Turkish"},
      {"uk", "Ukrainian"}, {"th", "Thai"}, {"id", "Indonesian"}, {"sv", "Swedish"}, {"cs", "Czech"},
      {"af", "Afrikaans"}, {"eu", "Basque"}, {"be", "Belarusian"}, {"bg", "Bulgarian"}, {"ca", "Catalan"},
      {"da", "Danish"}, {"et", "Estonian"}, {"fo", "Faroese"}, {"fi", "Finnish"}, {"el", "Greek"},
      {"he", "Hebrew"}, {"iw", "Hebrew"}, {"hu", "Hungarian"}, {"is", "Icelandic"}, {"lv", "Latvian"},
      {"lt", "Lithuanian"}, {"no", "Norwegian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"},
      {"ro", "Romanian"}, {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
      {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"}};
  for (auto& [iso, name] : names)
    if (code == iso) return name;
  return code.empty() ? "English" : "Unknown";
}

}  // namespace engine
