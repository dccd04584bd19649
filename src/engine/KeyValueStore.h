#pragma once
// The persistent key-value store: strings, integers and floats in one file under the user's
// data folder. Every Flush writes a new file atomically and keeps the previous one as a backup,
// which is read when the main file is damaged; a damaged file is kept aside, never just deleted.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class KeyValueStore {
 public:
  using Value = std::variant<std::string, int, float>;

  // Opens (or creates) the store in this folder; the folder is created when missing.
  static void Open(const std::string& dataDir);
  static KeyValueStore& Get();
  static const std::string& dataDir();

  std::string GetString(std::string_view key, const std::string& fallback = "") const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes to disk; false when the write failed (the old file is then untouched).
  bool Flush();
  // How the last Open went, for the log and tests: "new", "main", "backup", "damaged".
  const std::string& loadedFrom() const { return loadedFrom_; }
  size_t size() const { return values_.size(); }
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

  // The file format, exposed for tests and tools. Parse takes exactly what Serialize can write.
  static std::string Serialize(const std::map<std::string, Value, std::less<>>& values);
  // The same into `text`, reusing its room.
  static void SerializeInto(const std::map<std::string, Value, std::less<>>& values, std::string& text);
  static bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out);
  // Frames a JSON body with the header and its checksum line, as Serialize does.
  static std::string Seal(const std::string& body);
  // No store file is read or written beyond this size.
  static constexpr size_t kMaxFileBytes = 16u << 20;

 private:
  void Load();
  std::string dir_, path_, tmpPath_, bakPath_, bakTmpPath_;
  std::string text_;  // the last file written; its room serves the next flush
  std::map<std::string, Value, std::less<>> values_;
  std::string loadedFrom_ = "new";
  bool mainGood_ = false;  // the main file reads back: it may become the backup
};

// The device: a stable identifier of at least 5 characters (letters and digits), made on the first
// run and kept beside the store, and the system language from the locale.
class Device {
 public:
  static const std::string& uniqueIdentifier();
  // English name of the system language ("English", "French", ...), "Unknown" when not mapped.
  static std::string systemLanguage();
  static void ResetForTests();
};

}  // namespace engine
