// The social layer's own rules without a server: score replies decoded, picture paths, the
// share reward once, the files a share leaves for the player to send, the drawn pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "TestEnv.h"
#include "core/Modules.h"
#include "engine/Settings.h"
#include "engine/render/Png.h"
#include "engine/web/Picture.h"
#include "pages/MessageSetting.h"
#include "social/FacebookController.h"
#include "social/ScoreCard.h"

using qv::Modules;

namespace {

using Social = qvtest::GameTest;

TEST(SocialDecode, ScoreRepliesKeepWellFormedEntriesOnly) {
  struct Case {
    const char* reply;
    size_t entries;
  };
  const Case cases[] = {
      {R"({"data":[{"score":900,"user":{"name":"Bob Smith","id":"ABCDEFGH","picture":"Null"}},
                   {"score":12.5,"user":{"name":"Cid","id":"X"}}]})",
       2},
      {R"({"data":[]})", 0},
      {"", 0},
      {"null", 0},
      {"Error: wrong token", 0},
      {R"({"data":{"score":1}})", 0},
      {R"([{"score":1,"user":{"name":"A","id":"B"}}])", 0},
      // Entries without a number score or without a user are skipped, the others kept.
      {R"({"data":[{"score":"9","user":{"name":"A"}},{"user":{}},{"score":3},7,{"score":4,"user":{"name":"D"}}]})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(qv::FacebookController::DeserializeScores(c.reply).size(), c.entries);
  }
  auto e = qv::FacebookController::DeserializeScores(cases[0].reply);
  EXPECT_EQ(e[0].name, "Bob Smith");
  EXPECT_EQ(e[0].id, "ABCDEFGH");
  EXPECT_EQ(e[1].score, 12.5f);
  EXPECT_EQ(e[1].picture, "Null");
  EXPECT_EQ(e[0].run, 0);
  // A friend's checked best names its run; anything but a positive whole number is none.
  auto runs = qv::FacebookController::DeserializeScores(
      R"({"data":[{"score":9,"run":42,"user":{"name":"A"}},{"score":8,"run":"42","user":{"name":"B"}},
                  {"score":7,"run":-3,"user":{"name":"C"}},{"score":6,"run":1.5,"user":{"name":"D"}}]})");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].run, 42);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(runs[i].run, 0) << runs[i].name;
}

TEST(SocialDecode, PicturePaths) {
  using FB = qv::FacebookController;
  EXPECT_EQ(FB::GetPictureURL("42", 128, 128), "/42/picture?g&width=128&height=128");
  EXPECT_EQ(FB::GetPictureURL("42"), "/42/picture");
  EXPECT_EQ(FB::GetPictureURL("42", -1, -1, "square"), "/42/picture?g&type=square");
  EXPECT_EQ(FB::GetPictureURL("42", 64, -1, "large"), "/42/picture?g&width=64&type=large");
}

TEST_F(Social, SharingUnlocksTheCharacterOnceAndLeavesTheFilesToSend) {
  Modules::LoadDataSave();
  engine::Settings::Set("store", "file:///dev/null");  // no browser opens in a test
  Modules::totalScore = 1234.6f;
  Modules::fbName = "Ann";
  size_t before = Modules::listHeroUnlock.size();
  ASSERT_FALSE(Modules::CheckReceivedFB());
  Modules::ClickShareFB();
  Modules::ClickShareFB();
  Modules::RewardShareFB();  // a cancelled share reports back too
  EXPECT_TRUE(Modules::CheckReceivedFB());
  EXPECT_EQ(Modules::listHeroUnlock.size(), before + 1);
  // Saved: still there, once, after a relaunch.
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(std::count(Modules::listHeroUnlock.begin(), Modules::listHeroUnlock.end(), "002"), 1);

  std::string folder = qv::SocialShare::ShareFolder();
  std::ifstream text(folder + "/share.txt");
  std::string title, description, link;
  std::getline(text, title);
  std::getline(text, description);
  std::getline(text, link);
  EXPECT_EQ(title, "Quorvane");
  EXPECT_EQ(description,
            "Quorvane is a fun, addicting, endless running game. I scored 1235 points, in Quorvane, what about you?");
  EXPECT_EQ(link, "file:///dev/null");
  std::ifstream png(folder + "/share.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
  engine::Picture card;
  std::string error;
  ASSERT_TRUE(engine::DecodePicture(bytes, card, error)) << error;
  EXPECT_EQ(card.width, 600);
  EXPECT_EQ(card.height, 315);
  engine::Settings::Reload();
}

TEST_F(Social, SharingTheRunSendsThisRunsScoreBesideTheBestAndGivesNoReward) {
  Modules::LoadDataSave();
  engine::Settings::Set("store", "file:///dev/null");
  Modules::totalScore = 9000;
  Modules::fbName = "Null";  // no name yet: the card leaves the line out
  size_t before = Modules::listHeroUnlock.size();
  ASSERT_TRUE(qv::SocialShare::ShareRun(1234, 56));
  ASSERT_TRUE(qv::SocialShare::ShareRun(-5, -1));  // a run that never scored: nothing below zero
  EXPECT_EQ(Modules::listHeroUnlock.size(), before);
  const std::string folder = qv::SocialShare::ShareFolder();
  std::ifstream text(folder + "/run.txt");
  std::string title, line, link;
  std::getline(text, title);
  std::getline(text, line);
  std::getline(text, link);
  EXPECT_EQ(title, "Quorvane");
  EXPECT_EQ(line, "I scored 0 points, in Quorvane, what about you?");
  EXPECT_EQ(link, "file:///dev/null");
  // The best score's files are the game's share, not touched by the run's.
  EXPECT_FALSE(std::filesystem::exists(folder + "/share.txt"));
  std::ifstream png(folder + "/run.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
  engine::Picture card;
  std::string error;
  ASSERT_TRUE(engine::DecodePicture(bytes, card, error)) << error;
  EXPECT_EQ(card.width, 600);
  EXPECT_EQ(card.height, 315);
  // The run's coins under the score: the card's foot is no longer plain.
  engine::Picture best = qv::ScoreCard::Card("Quorvane", "", 0);
  EXPECT_NE(card.rgba, best.rgba);
  engine::Settings::Reload();
}

TEST(SocialLinks, ThePrivacyAndStoreLinksFollowTheScoreServerUnlessSetThemselves) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    const char *privacy, *store;
  };
  const Case cases[] = {
      {{{"server", "http://scores.test:9000/"}},
       "http://scores.test:9000/privacy",
       "http://scores.test:9000/Others/ChangeLink.php?index=0"},
      {{{"server", "http://scores.test"}, {"links", "http://links.test"}},
       "http://scores.test/privacy",
       "http://links.test/Others/ChangeLink.php?index=0"},
      {{{"server", "http://scores.test"}, {"privacy-url", "https://p.test/policy"}, {"store", "https://s.test/app"}},
       "https://p.test/policy",
       "https://s.test/app"},
  };
  for (const Case& c : cases) {
    engine::Settings::Reload();
    for (const auto& [key, value] : c.settings) engine::Settings::Set(key, value);
    EXPECT_EQ(qv::MessageSetting::PrivacyUrl(), c.privacy) << c.settings.front().second;
    EXPECT_EQ(qv::SocialShare::StoreLink(), c.store) << c.settings.front().second;
  }
  engine::Settings::Reload();
}

TEST_F(Social, InviteRewardIsCappedAndNeverPaysAJoinerTwice) {
  Modules::LoadDataSave();
  Modules::totalCoin = 0;
  Modules::coinMaxInvite = 5000;
  EXPECT_EQ(qv::FacebookController::PayInvites(3), 900);
  EXPECT_EQ(qv::FacebookController::PayInvites(3), 0);
  EXPECT_EQ(qv::FacebookController::PayInvites(2), 0);       // fewer than paid for: nothing back
  EXPECT_EQ(qv::FacebookController::PayInvites(100), 4100);  // the rest of the day's budget
  EXPECT_EQ(Modules::coinMaxInvite, 0);
  EXPECT_EQ(qv::FacebookController::PayInvites(101), 0);
  EXPECT_EQ(Modules::totalCoin, 5000);
}

TEST(SocialPictures, InitialsAndDrawnAvatar) {
  EXPECT_EQ(qv::ScoreCard::Initials("bob smith jr"), "BS");
  EXPECT_EQ(qv::ScoreCard::Initials("  élise"), "É");
  EXPECT_EQ(qv::ScoreCard::Initials("민준 김"), "민김");
  EXPECT_EQ(qv::ScoreCard::Initials(""), "");
  engine::Picture a = qv::ScoreCard::Avatar("Bob"), b = qv::ScoreCard::Avatar("Bob");
  EXPECT_EQ(a.width, 128);
  EXPECT_EQ(a.rgba, b.rgba);  // the same name, the same picture
  EXPECT_EQ(a.rgba[3], 0);    // a disc: the corners are clear
  EXPECT_EQ(a.rgba[(64 * 128 + 10) * 4 + 3], 255);
}

}  // namespace
