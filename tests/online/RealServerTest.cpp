// The game's online routines against the real quorvane-server on loopback: the rival list of a
// run fills and the best score posts; the mission and challenge of the day arrive.
#ifdef QUORVANE_SERVER_BIN

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "ServerProcess.h"
#include "TestEnv.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/Settings.h"
#include "online/ChallengeController.h"
#include "online/DailyData.h"
#include "online/ListMissionsClass.h"
#include "online/LoadListEnemy.h"
#include "online/MissionsController.h"
#include "online/ScoreServer.h"
#include "online/WebService.h"

using qv::Modules;

namespace {

class RealServer : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(server.Start(dataDir + "/scores.db")) << "quorvane-server did not start";
    engine::Settings::Reload();
    engine::Settings::Set("server", "http://127.0.0.1:" + std::to_string(server.port));
    qv::WebService::Reset({});
  }
  void TearDown() override {
    qv::WebService::Reset({});
    engine::Settings::Reload();
    GameTest::TearDown();
  }
  template <class F>
  bool RunUntil(F done, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      scene->Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // Another device's best score, posted as the game posts it.
  void OtherPlayer(const std::string& id, const std::string& name, int score) {
    engine::WebClient::Fields f = qv::ScoreServer::PostFields();
    for (auto& [k, v] : f) {
      if (k == "idUser") v = id;
      if (k == "name") v = name;
      if (k == "score") v = std::to_string(score);
    }
    auto r = qv::WebService::Client().Post(qv::WebService::ScoreServerUrl(Modules::linkPost), f);
    ASSERT_TRUE(RunUntil([&] { return r->isDone(); }));
    ASSERT_EQ(r->text(), "Done") << r->error();
  }
  qvtest::ServerProcess server;
};

TEST_F(RealServer, ARunsRivalListFillsAndTheBestScorePosts) {
  qv::SaveLoadData::SaveData("CodeCountry", "FR", true);
  OtherPlayer("device-a", "Ana", 900);
  OtherPlayer("device-b", "Ben", 500);
  OtherPlayer("device-c", "Cid", 300);
  OtherPlayer("device-twin", "Me", 450);  // a namesake with our picture and score, ranked first
  qv::SaveLoadData::SaveData("CodeCountry", "DE", true);
  OtherPlayer("device-d", "Dora", 700);  // another country: never a rival here
  qv::SaveLoadData::SaveData("CodeCountry", "FR", true);

  Modules::fbName = "Me";
  Modules::totalScore = 450;
  Modules::winNow = 2;
  Modules::loseNow = 1;
  auto* loader = scene->CreateObject("LoadListEnemy")->AddComponent<qv::LoadListEnemy>();
  loader->CallStart();
  ASSERT_TRUE(RunUntil([&] { return !Modules::fbNameEnemy.empty(); }));
  EXPECT_TRUE(loader->statusPost);
  EXPECT_EQ(Modules::winNow, 0);
  EXPECT_EQ(Modules::loseNow, 0);
  // Our own row is left out by identity: the namesake stays a rival.
  EXPECT_EQ(Modules::fbNameEnemy, (std::vector<std::string>{"Ana", "Ben", "Me"}));
  EXPECT_EQ(Modules::fbHighScore, (std::vector<float>{900, 500, 450}));
  EXPECT_FLOAT_EQ(Modules::totalScoreNow, 450);

  // The post stored the best score: the country's list now holds it.
  std::string list;
  auto r = qv::WebService::Client().Post(qv::WebService::ScoreServerUrl(Modules::linkGetCountry),
                                         qv::ScoreServer::ListFields(true));
  ASSERT_TRUE(RunUntil([&] { return r->isDone(); }));
  std::vector<qv::ScoreRow> rows;
  ASSERT_TRUE(qv::ScoreServer::ParseRows(r->text(), rows));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3].name, "Me");
  EXPECT_EQ(rows[3].score, "450");
}

TEST_F(RealServer, TheMissionAndChallengeOfTheDayAreAccepted) {
  std::vector<std::unique_ptr<qv::ListMissionsClass>> items;
  for (int i = 0; i < 8; ++i) items.push_back(std::make_unique<qv::ListMissionsClass>(nullptr, nullptr));
  for (auto& i : items) Modules::listMissions.push_back(i.get());
  auto* page = scene->CreateObject("PageMainGame");
  auto* missions = page->AddComponent<qv::MissionsController>();
  auto* challenge = page->AddComponent<qv::ChallengeController>();
  missions->StartShowMessage(true);
  challenge->StartShowMessage(true);
  ASSERT_TRUE(RunUntil([&] { return missions->runningTasks() == 0 && challenge->runningTasks() == 0; }));
  EXPECT_EQ(qv::DailyData::Split(Modules::dataMissionsUse, ';').size(), 6u) << Modules::dataMissionsUse;
  EXPECT_EQ(qv::DailyData::Split(Modules::dataChallengeUse, ';').size(), 5u) << Modules::dataChallengeUse;
  EXPECT_GT(Modules::totalItemMissions, 0);
  EXPECT_FALSE(Modules::listTextRequire.empty());
  Modules::listMissions.clear();
}

// The executable itself, headless, pointed at the server from the command line: the check scene
// runs what a run's reset does online and prints what arrived.
TEST_F(RealServer, TheHeadlessGameFillsItsRivalsAndPostsItsScore) {
  qv::SaveLoadData::SaveData("CodeCountry", "FR", true);
  OtherPlayer("device-a", "Ana", 900);
  OtherPlayer("device-b", "Ben", 500);
  OtherPlayer("device-c", "Cid", 50);

  std::string url = "http://127.0.0.1:" + std::to_string(server.port);
  std::string cmd = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=fr_FR.UTF-8 QUORVANE_LOG=warn " +
                    std::string(QUORVANE_BIN) + " --headless --frames 100000 --scene online-check --server " + url +
                    " --data-dir " + dataDir + "/game 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;
  EXPECT_NE(out.find("online server=" + url + " country=FR posted=1 rivals=Ana,Ben next=500 "), std::string::npos)
      << out;

  // The fresh player's best score (100) is on the server now, between Ben and Cid.
  auto r = qv::WebService::Client().Post(qv::WebService::ScoreServerUrl(Modules::linkGetCountry),
                                         qv::ScoreServer::ListFields(true));
  ASSERT_TRUE(RunUntil([&] { return r->isDone(); }));
  std::vector<qv::ScoreRow> rows;
  ASSERT_TRUE(qv::ScoreServer::ParseRows(r->text(), rows));
  ASSERT_EQ(rows.size(), 4u) << r->text();
  EXPECT_EQ(rows[2].score, "100");
}

}  // namespace
#endif
