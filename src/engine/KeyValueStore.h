#pragma once
// The persistent key-value store: strings, integers and floats in one file under the user's
// data folder. Every Flush writes a new file atomically and keeps the previous one as a backup,
// which is read when the main file is damaged; a damaged file is kept aside, never just deleted.
// One process at a time owns a data folder (a lock held while it runs): another one opening it
// plays on without saving, and says so.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// What the player is told about their saved progress; the game shows these on screen.
enum class StoreNotice : uint8_t {
  none = 0,
  saveFailed = 1,          // a save did not reach the disk (full, read-only): tried again at the next
  folderInUse = 2,         // another game owns the data folder: this one saves nothing
  progressUnverified = 4,  // the device identifier was made anew: the old progress no longer verifies
};

class KeyValueStore {
 public:
  using Value = std::variant<std::string, int, float>;

  // How this process may write the folder.
  enum class Saving {
    owner,     // it holds the folder's lock (or the folder can hold none): every flush writes
    notOwner,  // another process holds the lock: flushes write nothing and fail
    lookOnly,  // screens opened for a look: flushes write nothing and succeed
  };

  // Opens (or creates) the store in this folder; the folder is created when missing. The folder's
  // lock is taken (the one of a store opened before is let go) unless `lookOnly`, which never
  // writes anything and so needs none.
  static void Open(const std::string& dataDir, bool lookOnly = false);
  // Lets the folder go without a last flush (a test handing the folder to a game it starts); the
  // next Get opens the default folder.
  static void Close();
  static KeyValueStore& Get();
  static const std::string& dataDir();

  std::string GetString(std::string_view key, const std::string& fallback = "") const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  bool HasKeyEndingWith(std::string_view suffix) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes to disk; false when the write failed (the old file is then untouched, no temporary is
  // left, and the player is told: StoreNotice::saveFailed). The next flush tries again.
  bool Flush();
  // While a batch is held, flushes are put off and made once when the last hold ends: a start that
  // saves a dozen values writes (and syncs) the file once, not a dozen times.
  class Batch {
   public:
    Batch() { ++Get().batchDepth_; }
    ~Batch() { Get().EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
  Saving saving() const { return saving_; }
  // Why this process does not own the folder ("another game (process 123) holds it").
  const std::string& ownerWhy() const { return ownerWhy_; }
  // Flushes that failed since the store was opened, and whether the last one did.
  int failedFlushes() const { return failedFlushes_; }
  bool lastFlushFailed() const { return lastFlushFailed_; }

  // Notices for the player, raised by the store and the game, taken by whatever shows them (one
  // at a time, the most serious first). Cheap to poll every frame.
  static void PostNotice(StoreNotice notice);
  static StoreNotice TakeNotice();
  static bool HasNotice();
  // The saved progress as a file of its own, in the store's format (what the player exports to
  // keep it or carry it to another device; the web and the desktop read each other's).
  std::string ExportText() const { return Serialize(values_); }
  // Replaces the progress with an exported file's. The file is verified first (its header and
  // checksum, its size): a file that is not one changes nothing. The progress it replaces is kept
  // beside the store (kBeforeImportName). False with `error` when nothing was replaced.
  bool Import(const std::string& text, std::string& error);
  static constexpr const char* kBeforeImportName = "progress.before-import";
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
  void RemoveStaleTemporaries() const;
  void NoteWrongKind(std::string_view key, const char* wanted) const;
  bool FlushFailed(const char* fmt, const std::string& a, const std::string& b);
  void EndBatch();
  int batchDepth_ = 0;
  bool batchPending_ = false;
  std::string dir_, path_, tmpPath_, bakPath_, bakTmpPath_;
  std::string loadedPath_;  // the file the values came from ("" when new)
  std::string text_;        // the last file written; its room serves the next flush
  std::map<std::string, Value, std::less<>> values_;
  std::string loadedFrom_ = "new";
  bool mainGood_ = false;  // the main file reads back: it may become the backup
  Saving saving_ = Saving::owner;
  std::string ownerWhy_;
  int failedFlushes_ = 0;
  bool lastFlushFailed_ = false;
  mutable bool keptWrongKind_ = false;  // the file with a wrong-kind value is kept aside once
};

// The device: a stable identifier of at least 5 characters (letters and digits), made on the first
// run and kept beside the store, and the system language from the locale.
class Device {
 public:
  static const std::string& uniqueIdentifier();
  // Whether the last uniqueIdentifier() had to make a new identifier although the store holds
  // progress scrambled with an old one (every copy of the old one was lost).
  static bool madeAnewOverProgress();
  // Gives the identifier a new start (the scramble key the progress was written with, found by
  // the game), keeping the rest, and keeps it as the first one was kept. False when `prefix` is
  // not letters and digits or the identifier is not one made anew.
  static bool AdoptPrefix(const std::string& prefix);
  // English name of the system language ("English", "French", ...), "Unknown" when not mapped.
  static std::string systemLanguage();
  static void ResetForTests();
};

}  // namespace engine
