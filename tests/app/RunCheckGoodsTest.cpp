// A recorded run is checked by quorvane-verify against what the shop lets a player own: a
// recording that starts from upgrade levels or boosts past the shop's caps is refused, however
// well it replays; the same run from levels at the caps checks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "TestEnv.h"
#include "app/GameLaunch.h"
#include "core/Modules.h"
#include "engine/KeyValueStore.h"

namespace fs = std::filesystem;
using qv::Modules;

namespace {

qvtest::Launched Verify(const std::string& recording) {
  qvtest::Launched r;
  FILE* p = popen((std::string(QUORVANE_VERIFY_BIN) + " " + recording + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(RunCheckGoods, ARecordingStartingPastTheShopsCapsIsRefused) {
  struct Case {
    const char* what;
    std::function<void()> edit;  // on the saved progress the run starts from
    int code;                    // the verifier's exit: 0 checked, 1 refused
    std::string reason;          // the start of the reason given
  } cases[] = {
      {"every upgrade at the cap",
       [] {
         for (int* level : {&Modules::levelUpgradeRocket, &Modules::levelUpgradePower, &Modules::levelUpgradeMagnet,
                            &Modules::levelUpgradeXPoint, &Modules::levelUpgradeCable, &Modules::levelUpgradeSkis})
           *level = Modules::maxLevelItem;
         Modules::totalHeadStart = Modules::maxHeadstart;
         Modules::totalScoreBooster = Modules::maxScorebooster;
       },
       0, "-"},
      {"the magnet a level past the cap", [] { Modules::levelUpgradeMagnet = Modules::maxLevelItem + 1; }, 1,
       "upgrade 2 at level 11 above the shop's cap"},
      {"a negative jetpack level", [] { Modules::levelUpgradeRocket = -1; }, 1, "upgrade 0 at level -"},
      {"head starts past the most one can hold", [] { Modules::totalHeadStart = Modules::maxHeadstart + 1; }, 1,
       "boost 4 count 11 above the shop's cap"},
      {"score boosters past the most one can hold", [] { Modules::totalScoreBooster = Modules::maxScorebooster + 5; },
       1, "boost 5 count 12 above the shop's cap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = qvtest::FreshDir("goods"), data = dir + "/data";
    // The progress as the game keeps it (plain and scrambled, on this data folder's device key).
    engine::KeyValueStore::Open(data);
    Modules::SetDefaults();
    Modules::LoadDataSave();
    c.edit();
    for (auto save :
         {Modules::SaveLevelRocket, Modules::SaveLevelPower, Modules::SaveLevelMagnet, Modules::SaveLevelXPoint,
          Modules::SaveLevelCable, Modules::SaveLevelSkis, Modules::SaveHeadStart, Modules::SaveScoreBooster})
      save();
    engine::KeyValueStore::Get().Flush();
    engine::KeyValueStore::Close();
    qvtest::Launched game = qvtest::LaunchGame("--headless --autoplay --seed 5 --frames 900 --data-dir " + data +
                                               " --record-run " + dir + "/run.qvr");
    ASSERT_EQ(game.code, 0) << game.out;
    qvtest::Launched v = Verify(dir + "/run.qvr");
    EXPECT_EQ(v.code, c.code) << v.out;
    EXPECT_NE(v.out.find(" reason=" + c.reason), std::string::npos) << v.out;
    fs::remove_all(dir);
  }
  Modules::SetDefaults();
}

}  // namespace
