// Damaged scene data stops the real game with one line naming file, object and field, and exit 3:
// never a crash, a stack overflow or minutes of building.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestEnv.h"
#include "app/GameLaunch.h"

namespace fs = std::filesystem;

namespace {

// Called with the same count for the opening and the closing text, it keeps the brackets of deeply
// nested JSON balanced; a count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(BadSceneData, GameStopsWithOneLineAndExitCode3) {
  // Each template F0 to F23 holds the next one twice, so F0 stands for 2^24 = 16777216 copies of
  // F24, though the text is short and the nesting only 24 deep.
  std::string fan = R"({"templates": [)";
  for (int i = 0; i < 24; ++i)
    fan += R"({"name": "F)" + std::to_string(i) + R"(", "children": [{"template": "F)" + std::to_string(i + 1) +
           R"("}, {"template": "F)" + std::to_string(i + 1) + R"("}]}, )";
  // F24 has no children, which ends the chain, and takes no trailing comma, which keeps the JSON
  // valid.
  fan += R"({"name": "F24"}]})";
  // An empty templates text means that no template file is written; mentions are pieces of text
  // that must all occur in the output.
  struct Case {
    const char* what;
    std::string scene, templates;
    std::vector<std::string> mentions;
  } cases[] = {
      {"name of the wrong type",
       R"({"objects": [{"name": "Hud", "children": [{"name": 12}]}]})",
       "",
       {"scenes/Loading.json", "'Hud'", "'name'"}},
      {"override that is not an object",
       R"({"objects": [{"template": "T", "name": "P", "overrides": ["x"]}]})",
       R"({"templates": [{"name": "T"}]})",
       {"scenes/Loading.json", "'P'", "overrides[0]"}},
      {"integer beyond its type",
       R"({"objects": [{"name": "X", "components": [{"type": "Text", "fontSize": 4294967296}]}]})",
       "",
       {"scenes/Loading.json", "'X", "fontSize"}},
      {"nested 100000 levels",
       R"({"objects": [)" + Repeat(R"({"name": "N", "children": [)", 100000) + Repeat("]}", 100000) + "]}",
       "",
       {"scenes/Loading.json", "nest"}},
      {"templates that fan out", R"({"objects": [{"template": "F0"}]})", fan, {"templates/", "objects"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = qvtest::FreshDir("badscene");
    fs::create_directories(dir + "/assets/scenes");
    fs::create_directories(dir + "/assets/templates");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(dir + "/assets/scenes/Loading.json") << c.scene;
    if (!c.templates.empty()) std::ofstream(dir + "/assets/templates/t.json") << c.templates;
    qvtest::Launched r =
        qvtest::LaunchGame("--headless --frames 10 --assets " + dir + "/assets --data-dir " + dir + "/data");
    EXPECT_EQ(r.code, 3) << r.out;
    for (const std::string& m : c.mentions) EXPECT_NE(r.out.find(m), std::string::npos) << r.out;
    // Counts newlines over the whole captured output, so an extra message fails the case even when
    // the expected words are there.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    fs::remove_all(dir);
  }
}

}  // namespace
