#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestEnv.h"
#include "engine/Assets.h"
#include "engine/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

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
  // Both copies damaged: start empty, keep the damaged file.
  Write(file(), "junk");
  Write(file() + ".bak", "junk");
  KeyValueStore::Open(dir);
  EXPECT_EQ(KeyValueStore::Get().loadedFrom(), "damaged");
  EXPECT_EQ(KeyValueStore::Get().size(), 0u);
}

// A writer killed at any moment of a save never leaves a store that loses what was saved before.
TEST_F(Store, KilledWriterNeverLosesCommittedProgress) {
  for (int round = 0; round < 25; ++round) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      KeyValueStore::Open(dir);
      auto& s = KeyValueStore::Get();
      for (int i = 1;; ++i) {
        // Several keys change together: a loaded store must show one consistent save.
        s.SetInt("counter", i);
        s.SetString("mirror", std::to_string(i));
        s.SetString("padding", std::string(static_cast<size_t>(200 + i % 500), 'x'));
        if (!s.Flush()) _exit(3);
        if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(pipefd[1]);
    usleep(static_cast<useconds_t>(2000 + (round * 7919) % 30000));
    kill(pid, SIGKILL);
    int committed = 0, v;
    while (read(pipefd[0], &v, sizeof v) == sizeof v) committed = v;
    close(pipefd[0]);
    waitpid(pid, nullptr, 0);
    KeyValueStore::Open(dir);
    auto& s = KeyValueStore::Get();
    int counter = s.GetInt("counter", 0);
    EXPECT_GE(counter, committed) << "round " << round;
    EXPECT_EQ(s.GetString("mirror"), counter ? std::to_string(counter) : "") << "round " << round;
  }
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
  } cases[] = {{"fr_FR.UTF-8", "French"}, {"de_DE", "German"}, {"pt_BR.UTF-8", "Portuguese"},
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
    if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
    else unsetenv(names[i]);
}

}  // namespace
