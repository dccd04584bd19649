// Where the game finds its assets: the source tree for its own build, the install prefix for an
// installed copy, $QUORVANE_ASSETS otherwise, and a clear "not found" with the places looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestEnv.h"
#include "engine/Assets.h"

namespace fs = std::filesystem;
using engine::Assets;
using engine::AssetSearch;

namespace {

// Builds a throwaway folder tree holding a source tree, an install prefix and an unpacked copy,
// then checks which of them Assets::Locate picks for a given executable path and environment
// value. Each search starts from Built, and a test then redirects single places to paths that do
// not exist. The chosen roots are process-wide state, so SetUp saves them and TearDown puts them
// back before the tree is deleted.
class AssetsLocate : public ::testing::Test {
 protected:
  void SetUp() override {
    oldAssets_ = Assets::assetsDir();
    oldGenerated_ = Assets::generatedDir();
    oldOrigin_ = Assets::origin();
    root = qvtest::FreshDir("locate");
    // A source tree, a build folder in some other place, an install prefix and a loose copy.
    Scenes(root + "/src/assets");
    fs::create_directories(root + "/elsewhere/build");
    Scenes(root + "/prefix/share/quorvane/assets");
    Scenes(root + "/unpacked/assets");
    fs::create_directories(root + "/unpacked/generated");
  }
  void TearDown() override {
    Assets::SetRoots(oldAssets_, oldGenerated_, oldOrigin_);
    fs::remove_all(root);
  }
  static void Scenes(const std::string& dir) {
    fs::create_directories(dir + "/scenes");
    std::ofstream(dir + "/scenes/Loading.json") << "{\"objects\": []}";
  }
  // Describes one build as seen from different executable paths. The environment stays unset here,
  // so a test that needs it fills it in.
  AssetSearch Built(const std::string& exe) const {
    AssetSearch s;
    s.executable = exe;
    s.sourceAssets = root + "/src/assets";
    s.buildDir = root + "/elsewhere/build";
    s.installData = root + "/prefix/share/quorvane";
    s.installRel = "../share/quorvane";
    return s;
  }
  std::string root, oldAssets_, oldGenerated_, oldOrigin_;
};

TEST_F(AssetsLocate, EachPlaceInItsOrder) {
  struct Case {
    const char* what;
    std::string exe, env;
    bool dropSource, dropPrefix;
    std::string assets, generated, origin;
  };
  const std::string r = root;
  // The expected generated folder need not exist: SetUp creates only the unpacked one, yet the
  // build and prefix cases still name theirs. For the environment it is the sibling of the assets
  // folder, and the last case also shows that "/src/.." is folded out of the path.
  const Case cases[] = {
      {"a build outside the source tree reads the source's assets and its own generated files",
       r + "/elsewhere/build/quorvane", "", false, false, r + "/src/assets", r + "/elsewhere/build/generated",
       "source tree"},
      {"the source tree wins over the environment", r + "/elsewhere/build/quorvane", r + "/unpacked/assets", false,
       false, r + "/src/assets", r + "/elsewhere/build/generated", "source tree"},
      {"an installed copy reads its prefix, not the source tree it was built from", r + "/prefix/bin/quorvane", "",
       false, false, r + "/prefix/share/quorvane/assets", r + "/prefix/share/quorvane/generated", "install prefix"},
      {"a copy elsewhere falls back to the configured prefix", r + "/loose/quorvane", "", false, false,
       r + "/prefix/share/quorvane/assets", r + "/prefix/share/quorvane/generated", "install prefix"},
      {"with no source tree and no prefix, the environment", r + "/loose/quorvane", r + "/unpacked/assets", true, true,
       r + "/unpacked/assets", r + "/unpacked/generated", "QUORVANE_ASSETS"},
      {"a build whose source tree went away uses the environment and its own generated files",
       r + "/elsewhere/build/quorvane", r + "/src/../unpacked/assets", true, true, r + "/unpacked/assets",
       r + "/unpacked/generated", "QUORVANE_ASSETS"},
  };
  for (const Case& c : cases) {
    // A fresh search per case, so a place dropped in one case is back in the next.
    AssetSearch s = Built(c.exe);
    s.environment = c.env;
    // Nothing creates "/gone", so this place fails the lookup while the rest of the search stays
    // the same.
    if (c.dropSource) s.sourceAssets = r + "/gone/assets";
    if (c.dropPrefix) s.installData = r + "/gone/share/quorvane";
    ASSERT_TRUE(Assets::Locate(s)) << c.what;
    EXPECT_EQ(Assets::assetsDir(), c.assets) << c.what;
    EXPECT_EQ(Assets::generatedDir(), c.generated) << c.what;
    EXPECT_EQ(Assets::origin(), c.origin) << c.what;
  }
}

TEST_F(AssetsLocate, NothingFoundSaysWhereItLooked) {
  AssetSearch s = Built(root + "/loose/quorvane");
  s.installData = root + "/gone/share/quorvane";
  s.environment = root + "/nothing-here";
  // Recognisable values, so that a failed search overwriting the roots would show.
  Assets::SetRoots("before", "before-generated", "set");
  std::vector<std::string> tried;
  EXPECT_FALSE(Assets::Locate(s, &tried));
  EXPECT_EQ(Assets::assetsDir(), "before");  // left as it was
  // The places in the order they are tried. The source assets do exist, but the executable lies
  // outside the build folder, so they are listed and not taken. The second entry is installRel
  // resolved from the executable's folder: "/loose" plus "../share/quorvane" gives
  // "/share/quorvane", then "/assets". The third comes from installData, and the environment's
  // path is last, used as given.
  const std::vector<std::string> expected = {root + "/src/assets", root + "/share/quorvane/assets",
                                             root + "/gone/share/quorvane/assets", root + "/nothing-here"};
  EXPECT_EQ(tried, expected);
}

}  // namespace
