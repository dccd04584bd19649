// Service hosts come from settings.ini beside the saved progress, or from the process.
#include <fstream>

#include "TestEnv.h"
#include "engine/Settings.h"
#include "online/WebService.h"

namespace {

// Each test writes its own settings.ini in the test's data directory and reads the values back
// through Settings.
class SettingsFile : public qvtest::GameTest {
 protected:
  // The temporary stream closes at the end of its statement, so the text is on disk before Reload
  // reads it.
  void Write(const std::string& text) {
    std::ofstream(dataDir + "/settings.ini") << text;
    engine::Settings::Reload();
  }
  void TearDown() override {
    engine::Settings::Reload();
    GameTest::TearDown();
  }
};

TEST_F(SettingsFile, DefaultsFileAndOverrides) {
  engine::Settings::Reload();
  EXPECT_EQ(engine::Settings::scoreServer(), "http://127.0.0.1:8642");
  EXPECT_EQ(engine::Settings::geocoder(), "");
  EXPECT_EQ(qv::WebService::ScoreServerUrl("/PostScoreQV.php"), "http://127.0.0.1:8642/PostScoreQV.php");

  // Covers a comment, a blank line and spaces around the equals sign. The slash ending the server
  // address is dropped, so joining a path does not double it.
  Write(
      "# hosts of this deployment\nserver = http://scores.local:9000/\n\ngeocoder=http://geo.local\nlocation=1.5,2\n");
  EXPECT_EQ(engine::Settings::scoreServer(), "http://scores.local:9000");
  EXPECT_EQ(engine::Settings::geocoder(), "http://geo.local");
  EXPECT_EQ(engine::Settings::Get("location"), "1.5,2");
  EXPECT_EQ(qv::WebService::ScoreServerUrl("/GetMissions.php"), "http://scores.local:9000/GetMissions.php");

  // A value set by the process wins over the one in the file.
  engine::Settings::Set("server", "http://127.0.0.1:1234");
  EXPECT_EQ(engine::Settings::scoreServer(), "http://127.0.0.1:1234");
}

TEST_F(SettingsFile, ABrokenFileIsIgnoredWhole) {
  // The first line is valid, yet the default comes back: one bad line discards it too.
  Write("server=http://a.local\nthis line has no equals sign\n");
  EXPECT_EQ(engine::Settings::scoreServer(), "http://127.0.0.1:8642");
}

}  // namespace
