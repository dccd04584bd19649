#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>

#include "TestEnv.h"
#include "engine/Assets.h"
#include "engine/KeyValueStore.h"
#include "engine/os/System.h"

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

// Every "kept as NAME" the log prints must name a file that is really there.
void ExpectKeptAsNamesWhatExists(const std::string& log) {
  std::regex kept("kept as ([^ ;\n]+)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), kept); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(fs::exists(fs::symlink_status((*it)[1].str()))) << (*it)[1].str() << " in: " << log;
}

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::off);
    dir = qvtest::FreshDir("store");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string file() const { return dir + "/progress.store"; }
  void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string dir;
};

TEST_F(Store, RoundTripsEveryKindAcrossReopen) {
  KeyValueStore::Open(dir);
  auto& s = KeyValueStore::Get();
  s.SetString("name", "Zoë ;\n\"quoted\"");
  s.SetInt("coins", -42);
  s.SetFloat("ratio", 0.1f);
  ASSERT_TRUE(s.Flush());
  KeyValueStore::Open(dir);
  auto& r = KeyValueStore::Get();
  EXPECT_EQ(r.loadedFrom(), "main");
  EXPECT_EQ(r.GetString("name"), "Zoë ;\n\"quoted\"");
  EXPECT_EQ(r.GetInt("coins"), -42);
  EXPECT_FLOAT_EQ(r.GetFloat("ratio"), 0.1f);
  EXPECT_EQ(r.GetInt("name", 7), 7);  // wrong kind reads as absent
  r.DeleteKey("coins");
  EXPECT_FALSE(r.HasKey("coins"));
}

// Flushes inside a batch (nested too) write nothing until the last hold ends, then one file with
// every value; a batch with no flush writes nothing.
TEST_F(Store, ABatchWritesOnceWhenItEnds) {
  KeyValueStore::Open(dir);
  auto& s = KeyValueStore::Get();
  {
    KeyValueStore::Batch none;
    s.SetInt("untouched", 1);
  }
  EXPECT_FALSE(fs::exists(file())) << "no flush was asked for";
  {
    KeyValueStore::Batch outer;
    s.SetInt("coins", 5);
    EXPECT_TRUE(s.Flush());
    {
      KeyValueStore::Batch inner;
      s.SetString("name", "Mika");
      EXPECT_TRUE(s.Flush());
    }
    EXPECT_FALSE(fs::exists(file())) << "written before the outer hold ended";
    s.SetInt("keys", 3);
    EXPECT_TRUE(s.Flush());
  }
  ASSERT_TRUE(fs::exists(file()));
  KeyValueStore::Open(dir);
  auto& r = KeyValueStore::Get();
  EXPECT_EQ(r.GetInt("coins"), 5);
  EXPECT_EQ(r.GetString("name"), "Mika");
  EXPECT_EQ(r.GetInt("keys"), 3);
  EXPECT_EQ(r.GetInt("untouched"), 1);
  r.SetInt("coins", 6);
  ASSERT_TRUE(r.Flush()) << "flushes after a batch write at once";
  KeyValueStore::Open(dir);
  EXPECT_EQ(KeyValueStore::Get().GetInt("coins"), 6);
}

// A damaged main file falls back to the backup (the previous save) and is kept aside, never deleted.
TEST_F(Store, DamagedFilesFallBackAndAreKept) {
  const std::string damage[] = {"", "QVSTORE 1\n{\"a\": [\"i\", 1]}", std::string("\x00\xff garbage\x01", 11),
                                "QVSTORE 1\n{\"coins\": [\"i\", 5]}\n#crc32=00000000\n", "{\"other\": \"layout\"}"};
  for (const std::string& bad : damage) {
    fs::remove_all(dir);
    KeyValueStore::Open(dir);
    KeyValueStore::Get().SetInt("coins", 1);
    KeyValueStore::Get().Flush();
    KeyValueStore::Get().SetInt("coins", 2);
    KeyValueStore::Get().Flush();  // backup now holds coins=1
    Write(file(), bad);
    KeyValueStore::Open(dir);
    EXPECT_EQ(KeyValueStore::Get().loadedFrom(), "backup");
    EXPECT_EQ(KeyValueStore::Get().GetInt("coins"), 1);
    EXPECT_TRUE(fs::exists(file() + ".damaged"));
  }
  // Both copies damaged: start empty, keep both damaged files aside, and say only what happened.
  fs::remove_all(dir);
  fs::create_directories(dir);
  Write(file(), "junk main");
  Write(file() + ".bak", "junk backup");
  engine::Log::SetLevel(engine::LogLevel::warn);
  testing::internal::CaptureStderr();
  KeyValueStore::Open(dir);
  std::string log = testing::internal::GetCapturedStderr();
  engine::Log::SetLevel(engine::LogLevel::off);
  EXPECT_EQ(KeyValueStore::Get().loadedFrom(), "damaged");
  EXPECT_EQ(KeyValueStore::Get().size(), 0u);
  ExpectKeptAsNamesWhatExists(log);
  KeyValueStore::Get().SetInt("coins", 9);
  ASSERT_TRUE(KeyValueStore::Get().Flush());
  ASSERT_TRUE(KeyValueStore::Get().Flush());  // the new backup replaces nothing that was not kept
  std::set<std::string> kept;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string text;
    if (e.path().string().find(".damaged") != std::string::npos && engine::ReadFile(e.path().string(), text))
      kept.insert(text);
  }
  EXPECT_EQ(kept, (std::set<std::string>{"junk main", "junk backup"}));
}

// Any body framed with a valid checksum, as the writer frames its own.
std::string Sealed(const std::string& body) { return KeyValueStore::Seal(body); }

// The reader takes only what fits its kind: a number that would be truncated or become infinite,
// or anything after the checksum line, makes the file damaged instead of silently changing a value.
TEST(StoreFormat, ReaderRefusesWhatDoesNotFit) {
  struct Case {
    std::string text;
    bool accepted;
  } cases[] = {
      {Sealed(R"({"c": ["i", 2147483647]})"), true},
      {Sealed(R"({"c": ["i", -2147483648]})"), true},
      {Sealed(R"({"c": ["i", 2147483648]})"), false},
      {Sealed(R"({"c": ["i", 4294967295]})"), false},  // would read as -1, a first start
      {Sealed(R"({"c": ["i", -2147483649]})"), false},
      {Sealed(R"({"c": ["i", 99999999999999999999999]})"), false},
      {Sealed(R"({"f": ["f", 3.4028234663852886e38]})"), true},
      {Sealed(R"({"f": ["f", 3.5e38]})"), false},
      {Sealed(R"({"f": ["f", -1e300]})"), false},
      {Sealed(R"({"f": ["f", null]})"), false},
      {Sealed(R"({"c": ["i", 1]})") + "x", false},
      {Sealed(R"({"c": ["i", 1]})") + "\n", false},
      {Sealed(R"({"c": ["i", 1]})").erase(Sealed(R"({"c": ["i", 1]})").size() - 1), false},  // no line end
  };
  for (const Case& c : cases) {
    std::map<std::string, KeyValueStore::Value, std::less<>> out;
    EXPECT_EQ(KeyValueStore::Parse(c.text, out), c.accepted) << c.text;
  }
  // A checksum with fewer digits than the writer writes is not a checksum.
  std::string good = Sealed(R"({"c": ["i", 1]})");
  size_t at = good.rfind('=');
  std::map<std::string, KeyValueStore::Value, std::less<>> out;
  EXPECT_FALSE(KeyValueStore::Parse(good.substr(0, at + 1) + " " + good.substr(at + 2), out));
}

// Whatever the store takes it must read back: the writer can never write what the reader refuses.
TEST_F(Store, EveryValueTheWriterTakesReadsBack) {
  KeyValueStore::Open(dir);
  auto& s = KeyValueStore::Get();
  const float floats[] = {0.0f,
                          -0.0f,
                          0.1f,
                          -1e-45f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min()};
  const int ints[] = {0, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  const std::string strings[] = {
      "", "plain", std::string("nul\0inside", 10), "tab\tquote\"back\\slash\x01", "Zoë 日本語", std::string(5000, 'y')};
  for (size_t i = 0; i < std::size(floats); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(ints); ++i) s.SetInt("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < std::size(strings); ++i) s.SetString("s" + std::to_string(i), strings[i]);
  s.SetString("bad utf-8", "\xff\xfe ok");
  // Numbers that no file can hold are refused; the key keeps what it had.
  s.SetFloat("kept", 2.5f);
  for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    s.SetFloat("kept", bad);
    s.SetFloat("never", bad);
  }
  EXPECT_FLOAT_EQ(s.GetFloat("kept"), 2.5f);
  EXPECT_FALSE(s.HasKey("never"));
  ASSERT_TRUE(s.Flush());
  ASSERT_TRUE(s.Flush());  // twice, as a start does: the backup must read too
  for (const char* copy : {"", ".bak"}) {
    std::string text;
    ASSERT_TRUE(engine::ReadFile(file() + copy, text));
    std::map<std::string, KeyValueStore::Value, std::less<>> out;
    EXPECT_TRUE(KeyValueStore::Parse(text, out)) << copy;
  }
  KeyValueStore::Open(dir);
  auto& r = KeyValueStore::Get();
  ASSERT_EQ(r.loadedFrom(), "main");
  for (size_t i = 0; i < std::size(floats); ++i) {
    float back = r.GetFloat("f" + std::to_string(i), 99);
    EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i];
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(r.GetInt("i" + std::to_string(i)), ints[i]);
  for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(r.GetString("s" + std::to_string(i)), strings[i]);
  EXPECT_NE(r.GetString("bad utf-8").find(" ok"), std::string::npos);
  EXPECT_FLOAT_EQ(r.GetFloat("kept"), 2.5f);
  // The format's own writer refuses too, whoever calls it.
  std::map<std::string, KeyValueStore::Value, std::less<>> raw{{"nan", std::numeric_limits<float>::quiet_NaN()},
                                                               {"ok", 1}};
  std::map<std::string, KeyValueStore::Value, std::less<>> out;
  EXPECT_TRUE(KeyValueStore::Parse(KeyValueStore::Serialize(raw), out));
  EXPECT_EQ(out.count("ok"), 1u);
}

// The writer builds the file without a JSON tree (a save mid-run must not allocate), so its bytes
// are held to those the library writes for the same values: old files and tools keep reading.
TEST(StoreFormat, WriterWritesTheLibrarysBytes) {
  using Values = std::map<std::string, KeyValueStore::Value, std::less<>>;
  auto library = [](const Values& values) {
    nlohmann::json body = nlohmann::json::object();
    for (auto& [k, v] : values) {
      if (auto* s = std::get_if<std::string>(&v))
        body[k] = nlohmann::json::array({"s", *s});
      else if (auto* i = std::get_if<int>(&v))
        body[k] = nlohmann::json::array({"i", *i});
      else
        body[k] = nlohmann::json::array({"f", std::get<float>(v)});
    }
    return KeyValueStore::Seal(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  };
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  const Values cases[] = {
      {},
      {{"CoinPlayer", 1234},
       {"neg", -7},
       {"max", std::numeric_limits<int>::max()},
       {"min", std::numeric_limits<int>::min()}},
      {{"f0", 0.0f},
       {"f1", -0.0f},
       {"f2", 0.1f},
       {"f3", 1.0f},
       {"f4", 1e21f},
       {"f5", 1e-7f},
       {"f6", 123456.789f},
       {"f7", std::numeric_limits<float>::max()},
       {"f8", std::numeric_limits<float>::denorm_min()},
       {"f9", -3.25e15f}},
      {{"empty", std::string()}, {"quote\"key", "back\\slash \"q\" /"}, {"controls", controls + "\x7f"}},
      {{"utf8", "Zoë 日本語 😀 ﷺ"}, {"nul", std::string("a\0b", 3)}},
      // Not UTF-8: the library's replacement characters either way.
      {{"bad", "\xff\xfe ok"},
       {"cut", "ab\xe6\x97"},
       {"overlong", "\xc0\xaf"},
       {"surrogate", "\xed\xa0\x80"},
       {"\xc3(", "v"}},
  };
  for (const Values& v : cases) EXPECT_EQ(KeyValueStore::Serialize(v), library(v));
  // Into a buffer that held a longer file before: the same bytes, nothing of the old one left.
  std::string buffer(5000, 'z');
  KeyValueStore::SerializeInto(cases[1], buffer);
  EXPECT_EQ(buffer, library(cases[1]));
}

// A main path that cannot be read as a file is a read error, not an empty store: the progress comes
// from the backup, the odd thing is moved aside (and said so), and the next saves keep a backup that reads.
TEST_F(Store, UnreadableMainPathIsAReadErrorNotAnEmptyFile) {
  const char* kinds[] = {"directory", "device", "fifo", "huge"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    fs::remove_all(dir);
    KeyValueStore::Open(dir);
    KeyValueStore::Get().SetInt("coins", 1);
    KeyValueStore::Get().Flush();
    KeyValueStore::Get().SetInt("coins", 2);
    KeyValueStore::Get().Flush();  // backup: coins=1
    fs::remove(file());
    if (std::string(kind) == "directory") fs::create_directories(file() + "/inside");
    if (std::string(kind) == "device") fs::create_symlink("/dev/zero", file());  // a file that never ends
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    }
    if (std::string(kind) == "huge") {
      std::ofstream(file()) << "x";
      fs::resize_file(file(), KeyValueStore::kMaxFileBytes + 1);  // sparse: nothing real to read
    }
    engine::Log::SetLevel(engine::LogLevel::warn);
    testing::internal::CaptureStderr();
    KeyValueStore::Open(dir);
    std::string log = testing::internal::GetCapturedStderr();
    engine::Log::SetLevel(engine::LogLevel::off);
    EXPECT_EQ(KeyValueStore::Get().loadedFrom(), "backup");
    EXPECT_EQ(KeyValueStore::Get().GetInt("coins"), 1);
    EXPECT_EQ(KeyValueStore::Get().size(), 1u);
    ExpectKeptAsNamesWhatExists(log);
    KeyValueStore::Get().SetInt("coins", 3);
    ASSERT_TRUE(KeyValueStore::Get().Flush());
    KeyValueStore::Get().SetInt("coins", 4);
    ASSERT_TRUE(KeyValueStore::Get().Flush());
    std::string bak;
    ASSERT_TRUE(engine::ReadFile(file() + ".bak", bak));
    std::map<std::string, KeyValueStore::Value, std::less<>> out;
    EXPECT_TRUE(KeyValueStore::Parse(bak, out));
    fs::remove(file());  // and the backup still brings the progress back
    KeyValueStore::Open(dir);
    EXPECT_EQ(KeyValueStore::Get().loadedFrom(), "backup");
    EXPECT_EQ(KeyValueStore::Get().GetInt("coins"), 3);
  }
}

// A writer killed at any moment of a save never loses what was saved before: hundreds of kills at
// points spread over the write, each followed by a reload that must show the last acknowledged save.
TEST_F(Store, KilledWriterNeverLosesCommittedProgress) {
  const int kKills = 240;
  int lost = 0, inconsistent = 0, loadedFromBackup = 0;
  for (int round = 0; round < kKills; ++round) {
    if (round % 40 == 0) {
      fs::remove_all(dir);  // now and then from an empty folder too: the first saves matter
      fs::create_directories(dir);
    }
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      KeyValueStore::Open(dir);
      auto& s = KeyValueStore::Get();
      for (int i = s.GetInt("counter", 0) + 1;; ++i) {
        // Several keys change together: a loaded store must show one consistent save.
        s.SetInt("counter", i);
        s.SetString("mirror", std::to_string(i));
        s.SetString("padding", std::string(static_cast<size_t>(200 + (i * 37) % 4000), 'x'));
        if (!s.Flush()) _exit(3);
        if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(pipefd[1]);
    // Wait for a few acknowledged saves, then kill after a spread delay inside the next one.
    int committed = 0, v, seen = 0;
    while (seen < 1 + round % 3 && read(pipefd[0], &v, sizeof v) == sizeof v) committed = v, ++seen;
    usleep(static_cast<useconds_t>((round * 7919) % 3000));
    kill(pid, SIGKILL);
    while (read(pipefd[0], &v, sizeof v) == sizeof v) committed = v;
    close(pipefd[0]);
    waitpid(pid, nullptr, 0);
    KeyValueStore::Open(dir);
    auto& s = KeyValueStore::Get();
    int counter = s.GetInt("counter", 0);
    if (counter < committed) ++lost;
    if (s.GetString("mirror") != (counter ? std::to_string(counter) : "")) ++inconsistent;
    if (s.loadedFrom() == "backup") ++loadedFromBackup;
  }
  std::printf("[ kill -9 ] kills %d, values lost %d, inconsistent %d, read from backup %d\n", kKills, lost,
              inconsistent, loadedFromBackup);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(inconsistent, 0);
}

TEST_F(Store, DeviceIdentifierIsStableAndFromTheTable) {
  KeyValueStore::Open(dir);
  std::string id = engine::Device::uniqueIdentifier();
  EXPECT_GE(id.size(), 5u);
  for (char c : id) EXPECT_TRUE(qv::SaveLoadData::InTable(c)) << c;
  KeyValueStore::Open(dir);  // a later launch
  EXPECT_EQ(engine::Device::uniqueIdentifier(), id);
}

TEST(SystemLanguage, FromTheLocale) {
  struct Case {
    const char* lang;
    const char* expect;
  } cases[] = {{"fr_FR.UTF-8", "French"}, {"de_DE", "German"},  {"pt_BR.UTF-8", "Portuguese"},
               {"C", "English"},          {"xx_YY", "Unknown"}, {"vi_VN", "Vietnamese"}};
  const char* saved[] = {getenv("LANGUAGE"), getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG")};
  std::string keep[4];
  for (int i = 0; i < 4; ++i) keep[i] = saved[i] ? saved[i] : "";
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (auto& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(engine::Device::systemLanguage(), c.expect) << c.lang;
  }
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 4; ++i)
    if (saved[i])
      setenv(names[i], keep[i].c_str(), 1);
    else
      unsetenv(names[i]);
}

}  // namespace

namespace {

std::string Slurp(const std::string& path) {
  std::string out;
  engine::ReadFile(path, out);
  return out;
}

int Temporaries(const std::string& dir) {
  int n = 0;
  for (const std::string& name : engine::os::FolderEntries(dir)) n += name.find(".tmp") != std::string::npos;
  return n;
}

// A failed save leaves the last good file, no temporary taking the space, and a notice for the
// player; the next save tries again and lands.
TEST_F(Store, AFailedSaveIsToldLeavesNoTemporaryAndIsTriedAgain) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> fail, heal;
  } cases[] = {
      {"a full disk", [](const std::string&) { engine::os::FailWritesForTests(-1); },
       [](const std::string&) { engine::os::FailWritesForTests(0); }},
      {"the main name taken by a folder",
       [](const std::string& f) {
         fs::remove(f);
         fs::create_directories(f + "/x");
       },
       [](const std::string& f) { fs::remove_all(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    KeyValueStore::Open(dir);
    while (KeyValueStore::TakeNotice() != engine::StoreNotice::none) {
    }
    auto& s = KeyValueStore::Get();
    s.SetInt("coins", 1);
    ASSERT_TRUE(s.Flush());
    s.SetInt("coins", 2);
    c.fail(file());
    EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(s.lastFlushFailed());
    EXPECT_EQ(KeyValueStore::TakeNotice(), engine::StoreNotice::saveFailed);
    EXPECT_EQ(Temporaries(dir), 0);
    c.heal(file());
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(s.lastFlushFailed());
    EXPECT_EQ(s.failedFlushes(), 1);
    KeyValueStore::Open(dir);
    EXPECT_EQ(KeyValueStore::Get().GetInt("coins"), 2);
  }
}

// One game owns a data folder: a second one (here a second hold in this process, which the lock
// refuses just as it refuses another process) saves nothing and says so.
TEST_F(Store, ASecondGameOnTheFolderSavesNothingAndSaysSo) {
  KeyValueStore::Open(dir);
  KeyValueStore::Get().SetInt("coins", 5);
  ASSERT_TRUE(KeyValueStore::Get().Flush());
  engine::os::FolderLock other = engine::os::LockFolder(dir);
  EXPECT_EQ(other.result, engine::os::FolderLock::Result::busy) << other.why;
  KeyValueStore::Close();
  other = engine::os::LockFolder(dir);
  ASSERT_EQ(other.result, engine::os::FolderLock::Result::held) << other.why;
  while (KeyValueStore::TakeNotice() != engine::StoreNotice::none) {
  }
  KeyValueStore::Open(dir);
  auto& s = KeyValueStore::Get();
  EXPECT_EQ(s.saving(), KeyValueStore::Saving::notOwner);
  EXPECT_NE(s.ownerWhy().find(std::to_string(::getpid())), std::string::npos) << s.ownerWhy();
  EXPECT_EQ(s.GetInt("coins"), 5);  // it reads the progress all the same
  EXPECT_EQ(KeyValueStore::TakeNotice(), engine::StoreNotice::folderInUse);
  s.SetInt("coins", 1);
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(KeyValueStore::TakeNotice(), engine::StoreNotice::saveFailed);
  engine::os::UnlockFolder(other);
  KeyValueStore::Open(dir);
  EXPECT_EQ(KeyValueStore::Get().saving(), KeyValueStore::Saving::owner);
  EXPECT_EQ(KeyValueStore::Get().GetInt("coins"), 5);
}

// Temporaries have names of their own per write and process; the owner clears those an
// interrupted game left; a look-only store writes nothing at all.
TEST_F(Store, TemporariesAreOwnAndStaleOnesGoAndALookWritesNothing) {
  const std::string a = engine::os::TempNameFor(file()), b = engine::os::TempNameFor(file());
  EXPECT_NE(a, b);
  EXPECT_NE(a.find("." + std::to_string(::getpid()) + "."), std::string::npos) << a;
  for (const std::string& stale : {file() + ".tmp", file() + ".tmp.99999.1", dir + "/device-id.tmp.7.2"})
    Write(stale, "half");
  Write(dir + "/notes.tmp", "not ours");
  KeyValueStore::Open(dir);
  EXPECT_EQ(Temporaries(dir), 1);
  EXPECT_TRUE(fs::exists(dir + "/notes.tmp"));
  KeyValueStore::Get().SetInt("coins", 3);
  ASSERT_TRUE(KeyValueStore::Get().Flush());
  const std::string before = Slurp(file());
  KeyValueStore::Open(dir, true);
  EXPECT_EQ(KeyValueStore::Get().saving(), KeyValueStore::Saving::lookOnly);
  KeyValueStore::Get().SetInt("coins", 1000);
  EXPECT_TRUE(KeyValueStore::Get().Flush());
  EXPECT_EQ(Slurp(file()), before);
  // A look takes no lock: the game can own the folder meanwhile.
  engine::os::FolderLock game = engine::os::LockFolder(dir);
  EXPECT_EQ(game.result, engine::os::FolderLock::Result::held);
  engine::os::UnlockFolder(game);
}

// A value of the wrong kind in a file whose checksum holds: the default, a warning, and a copy
// of the file kept aside as for a damaged one.
TEST_F(Store, AWrongKindIsWarnedAndTheFileKeptAside) {
  struct Case {
    const char* body;
    std::function<bool(KeyValueStore&)> readsDefault;
  } cases[] = {
      {R"({"SaveTotalUseGame":["s","5"]})", [](KeyValueStore& s) { return s.GetInt("SaveTotalUseGame", -1) == -1; }},
      {R"({"SaveCoin":["i",12]})", [](KeyValueStore& s) { return s.GetString("SaveCoin", "d") == "d"; }},
      {R"({"ratio":["s","x"]})", [](KeyValueStore& s) { return s.GetFloat("ratio", 9) == 9; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string sealed = KeyValueStore::Seal(c.body);
    Write(file(), sealed);
    KeyValueStore::Open(dir);
    ASSERT_EQ(KeyValueStore::Get().loadedFrom(), "main");
    engine::Log::SetLevel(engine::LogLevel::warn);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.readsDefault(KeyValueStore::Get()));
    c.readsDefault(KeyValueStore::Get());
    const std::string log = testing::internal::GetCapturedStderr();
    engine::Log::SetLevel(engine::LogLevel::off);
    EXPECT_NE(log.find("wrong kind"), std::string::npos) << log;
    ExpectKeptAsNamesWhatExists(log);
    EXPECT_EQ(Slurp(file() + ".damaged"), sealed);
    EXPECT_FALSE(fs::exists(file() + ".damaged.1"));  // once per load
  }
}

}  // namespace

namespace {

// An export is the store's file; an import verifies it, keeps the progress it replaces beside the
// store, and is what the store reads from then on (the web's store is the same file in IndexedDB).
TEST_F(Store, ExportedProgressImportsElsewhereAndKeepsWhatItReplaced) {
  const std::string other = qvtest::FreshDir("store-other");
  KeyValueStore::Open(other);
  KeyValueStore::Get().SetInt("SaveCoin", 1234);
  KeyValueStore::Get().SetString("SaveCoinmh", "x7;Q");
  ASSERT_TRUE(KeyValueStore::Get().Flush());
  const std::string exported = KeyValueStore::Get().ExportText();
  std::string onDisk, why;
  ASSERT_EQ(engine::os::ReadFileBounded(other + "/progress.store", onDisk, 1 << 20, why), engine::os::ReadResult::ok);
  EXPECT_EQ(exported, onDisk) << "the export is the store's file as it is";

  KeyValueStore::Open(dir);
  KeyValueStore::Get().SetInt("SaveCoin", 5);
  KeyValueStore::Get().SetInt("onlyHere", 1);
  ASSERT_TRUE(KeyValueStore::Get().Flush());
  std::string error;
  ASSERT_TRUE(KeyValueStore::Get().Import(exported, error)) << error;
  EXPECT_EQ(KeyValueStore::Get().GetInt("SaveCoin"), 1234);
  EXPECT_FALSE(KeyValueStore::Get().HasKey("onlyHere")) << "replaced whole, not merged";
  KeyValueStore::Open(dir);
  EXPECT_EQ(KeyValueStore::Get().GetInt("SaveCoin"), 1234) << "saved, not only in memory";
  EXPECT_EQ(KeyValueStore::Get().GetString("SaveCoinmh"), "x7;Q");

  std::string before;
  ASSERT_EQ(engine::os::ReadFileBounded(dir + "/" + KeyValueStore::kBeforeImportName, before, 1 << 20, why),
            engine::os::ReadResult::ok);
  std::map<std::string, KeyValueStore::Value, std::less<>> kept;
  ASSERT_TRUE(KeyValueStore::Parse(before, kept));
  EXPECT_EQ(std::get<int>(kept.at("SaveCoin")), 5);
  EXPECT_EQ(std::get<int>(kept.at("onlyHere")), 1);
  fs::remove_all(other);
}

TEST_F(Store, AnImportThatIsNotSavedProgressChangesNothing) {
  KeyValueStore::Open(dir);
  KeyValueStore::Get().SetInt("SaveCoin", 5);
  ASSERT_TRUE(KeyValueStore::Get().Flush());
  const std::string good = KeyValueStore::Get().ExportText();
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 1;
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"one byte changed", flipped},
      {"a bare JSON object", R"({"SaveCoin": 99999})"},
      {"too large", std::string(KeyValueStore::kMaxFileBytes + 1, ' ')},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    std::string error;
    EXPECT_FALSE(KeyValueStore::Get().Import(text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(KeyValueStore::Get().GetInt("SaveCoin"), 5);
    EXPECT_FALSE(fs::exists(dir + "/" + KeyValueStore::kBeforeImportName)) << "nothing was replaced";
  }
  KeyValueStore::Open(dir);
  EXPECT_EQ(KeyValueStore::Get().GetInt("SaveCoin"), 5);
}

}  // namespace
