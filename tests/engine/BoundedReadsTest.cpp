// settings.ini and --input scripts are read as the store is: regular files of a bounded size,
// anything else said and refused; a recording that cannot be written is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestEnv.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/os/System.h"

namespace {

namespace fs = std::filesystem;

class BoundedReads : public qvtest::GameTest {
 protected:
  void TearDown() override {
    engine::os::FailWritesForTests(0);
    engine::Input::StopRecording();
    engine::Settings::Reload();
    GameTest::TearDown();
  }
  // Puts one kind of bad file at `path`.
  void Plant(const std::string& kind, const std::string& path) {
    fs::remove_all(path);
    if (kind == "device") fs::create_symlink("/dev/zero", path);
    if (kind == "folder") fs::create_directory(path);
    if (kind == "too large") {
      std::ofstream f(path, std::ios::binary);
      const std::string line = "# " + std::string(1022, 'x') + "\n";
      for (int i = 0; i < 17 * 1024; ++i) f << line;  // 17 MiB
    }
  }
  const char* kinds[3] = {"device", "folder", "too large"};
};

TEST_F(BoundedReads, ASettingsFileThatIsNoFileLeavesEverySettingAtItsDefault) {
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    Plant(kind, dataDir + "/" + engine::Settings::kFileName);
    engine::Settings::Reload();
    EXPECT_EQ(engine::Settings::Get("notify-command", "fallback"), "fallback");
  }
  // A good file is still read.
  Plant("none", dataDir + "/" + engine::Settings::kFileName);
  std::ofstream(dataDir + "/" + engine::Settings::kFileName) << "notify-command = my-notifier\n";
  engine::Settings::Reload();
  EXPECT_EQ(engine::Settings::Get("notify-command", "fallback"), "my-notifier");
}

TEST_F(BoundedReads, AnInputScriptThatIsNoFileIsRefusedWithTheReason) {
  struct Case {
    const char* kind;
    const char* why;
  } cases[] = {{"device", "not a regular file"},
               {"folder", "a directory"},
               {"too large", "larger than"},
               {"missing", "no such file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string path = dataDir + "/script.txt";
    Plant(c.kind, path);
    engine::ScriptedInput script;
    std::string error;
    EXPECT_FALSE(script.Load(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST_F(BoundedReads, ARecordingOnAFullDiskIsReportedAndLeavesNoTemporary) {
  const std::string path = dataDir + "/played.txt";
  ASSERT_TRUE(engine::Input::StartRecording(path));
  engine::os::FailWritesForTests(-1);
  EXPECT_FALSE(engine::Input::StopRecording());
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  // A folder that cannot take it is said at the start.
  EXPECT_FALSE(engine::Input::StartRecording(dataDir + "/no-such-folder/played.txt"));
  engine::os::FailWritesForTests(0);
  ASSERT_TRUE(engine::Input::StartRecording(path));
  EXPECT_TRUE(engine::Input::StopRecording());
  engine::ScriptedInput script;
  std::string error;
  EXPECT_TRUE(script.Load(path, error)) << error;
}

}  // namespace
