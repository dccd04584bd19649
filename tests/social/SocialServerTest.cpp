// The social layer against the real quorvane-server: the login and its one-time gift, friends
// added by code, the friends' scores as a run's rivals and as the leaderboard, a forged token,
// an unknown code, and the invite reward for players who joined by our code.
#ifdef QUORVANE_SERVER_BIN

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "TestEnv.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/KeyValueStore.h"
#include "engine/SceneLoader.h"
#include "engine/Settings.h"
#include "engine/os/System.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "online/LoadListEnemy.h"
#include "online/ScoreServer.h"
#include "online/ServerProcess.h"
#include "online/WebService.h"
#include "pages/PageAchievement.h"
#include "pages/PageMainGame.h"
#include "social/FacebookController.h"
#include "social/SocialDialogs.h"

using qv::Modules;

namespace {

class SocialServer : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(server.Start(dataDir + "/scores.db")) << "quorvane-server did not start";
    engine::Settings::Reload();
    engine::Settings::Set("server", server.Base());
    qv::WebService::Reset({});
    Modules::LoadDataSave();  // as at start: the store's scrambling key is the device's
    fb = scene->CreateObject("FacebookController")->AddComponent<qv::FacebookController>();
  }
  void TearDown() override {
    qv::WebService::Reset({});
    engine::Settings::Reload();
    GameTest::TearDown();
    if (!oldAssets_.empty()) {
      engine::SceneLoader::ClearTemplates();
      engine::Assets::SetRoots(oldAssets_, oldGenerated_);
    }
  }
  // The game scene over this server, its social controller being the fixture's.
  qv::PageMainGame* LoadGameScene() {
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    const std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
    engine::SceneLoader::LoadScene(*scene, "MainGame");
    RunUntil([] { return false; }, 2);
    qv::PageMainGame* page = qv::PageMainGame::instance();
    // The day's dialogs out of the way.
    if (page)
      for (engine::GameObject* box : {page->missionsBox, page->challengeBox})
        if (box) box->SetActive(false);
    return page;
  }
  static engine::ui::Text* TextAt(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform.Find(path);
    return t ? t->gameObject->GetComponent<engine::ui::Text>() : nullptr;
  }
  static void Click(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform.Find(path);
    auto* b = t ? t->gameObject->GetComponent<engine::ui::Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path;
    b->Click();
  }
  // A player's friends (with a score) and the requests waiting for it, as the server has them.
  template <class Player>
  std::vector<std::string> FriendsOf(const Player& o) {
    auto j = nlohmann::json::parse(
        Call("/SocialScores.php", {{"idUser", o.id}, {"token", o.token}, {"table", "useQuorvane"}, {"who", "friends"}})
            .text());
    std::vector<std::string> names;
    for (const auto& e : j["data"]) names.push_back(e["user"]["name"]);
    std::sort(names.begin(), names.end());
    return names;
  }
  long MeStatus(const std::string& id, const std::string& token) {
    return Call("/SocialMe.php", {{"idUser", id}, {"token", token}}).status();
  }
  template <class F>
  bool RunUntil(F done, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      scene->Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  engine::WebRequest& Call(const std::string& script, const engine::WebClient::Fields& f) {
    auto r = qv::WebService::Client().Post(qv::WebService::ScoreServerUrl(script), f);
    EXPECT_TRUE(RunUntil([&] { return r->isDone(); }));
    kept.push_back(r);
    return *r;
  }
  // Another device that logs in and posts its best score.
  struct Other {
    std::string id, token, code;
  };
  Other OtherPlayer(const std::string& id, const std::string& name, int score) {
    auto j =
        nlohmann::json::parse(Call("/SocialLogin.php", {{"idUser", id}, {"name", name}, {"avatar", "Null"}}).text());
    Other o{id, j.value("token", ""), j.value("id", "")};
    engine::WebClient::Fields f{
        {"table", "useQuorvane"}, {"idUser", id}, {"name", name}, {"avatar", "Null"}, {"score", std::to_string(score)},
        {"country", "Null"},      {"win", "0"},   {"lose", "0"},  {"fail", "0"},      {"token", o.token}};
    EXPECT_EQ(Call("/PostScoreQV.php", f).text(), "Done");
    return o;
  }
  bool LogIn(const std::string& name) {
    std::optional<bool> result;
    fb->Login(name, "Null", [&](bool ok) { result = ok; });
    return RunUntil([&] { return result.has_value(); }) && *result;
  }
  // The other side accepts our request by adding us back.
  void Accept(const Other& o) {
    EXPECT_EQ(Call("/SocialAddFriend.php", {{"idUser", o.id}, {"token", o.token}, {"code", fb->friendCode()}}).status(),
              200);
  }
  std::pair<bool, std::string> Add(const std::string& code) {
    std::optional<std::pair<bool, std::string>> result;
    fb->AddFriend(code, [&](bool ok, std::string m) { result = {ok, m}; });
    EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
    return result.value_or(std::pair<bool, std::string>{false, "timeout"});
  }

  qvtest::ServerProcess server;
  qv::FacebookController* fb = nullptr;
  std::vector<std::shared_ptr<engine::WebRequest>> kept;
  std::string oldAssets_, oldGenerated_;
};

TEST_F(SocialServer, LoginAddFriendsByCodeAndRaceTheirScores) {
  Other bob = OtherPlayer("device-bob", "Bob Smith", 900);
  Other cid = OtherPlayer("device-cid", "Cid", 300);
  Other eve = OtherPlayer("device-eve", "Eve", 5000);  // no friend of ours: never a rival

  Modules::totalCoin = 50;
  ASSERT_TRUE(LogIn("Me Too"));
  EXPECT_TRUE(fb->IsLoggedIn());
  EXPECT_EQ(Modules::totalCoin, 10050);
  EXPECT_EQ(Modules::bonusFacebook, "Yes");
  EXPECT_EQ(Modules::fbName, "Me Too");
  EXPECT_EQ(Modules::fbID.size(), 8u);
  EXPECT_EQ(Modules::fbID, fb->friendCode());
  EXPECT_NE(Modules::fbMyAvatar, nullptr);  // drawn from the name: no picture address
  // A second login, and one after a relaunch (the flag read back), give nothing more.
  ASSERT_TRUE(LogIn("Me"));
  Modules::LoadDataSave();
  ASSERT_TRUE(LogIn("Me"));
  EXPECT_EQ(Modules::totalCoin, 10050);
  EXPECT_EQ(Modules::fbName, "Me");

  EXPECT_EQ(Add(bob.code), (std::pair<bool, std::string>{true, "Bob Smith"}));
  EXPECT_TRUE(fb->lastAddPending()) << "a code asks the other side first: the dialog says a request went";
  EXPECT_EQ(Add(cid.code).first, true);
  Accept(bob);
  Accept(cid);
  EXPECT_EQ(Add("ZZZZ2222"), (std::pair<bool, std::string>{false, "no player has that friend code"}));
  EXPECT_FALSE(Add("??").first);

  // A run with friends as rivals: the best score is posted, then the friends at or above it.
  Modules::countryEnemy = 0;
  Modules::totalScore = 300;
  auto* loader = scene->CreateObject("LoadListEnemy")->AddComponent<qv::LoadListEnemy>();
  loader->CallStart();
  ASSERT_TRUE(RunUntil([&] { return fb->isGetDone; }));
  // Cid's 300 equals ours: a rival; our own row is not; names by their first word.
  EXPECT_EQ(Modules::fbNameEnemy, (std::vector<std::string>{"Bob", "Cid"}));
  EXPECT_EQ(Modules::fbHighScore, (std::vector<float>{900, 300}));
  EXPECT_EQ(Modules::fbAvatarEnemy, (std::vector<std::string>{"Null", "Null"}));
  EXPECT_EQ(Modules::totalScoreNow, 300);
  // The leaderboard tab: the friends and the player, best first.
  ASSERT_EQ(fb->scoresList().size(), 3u);
  EXPECT_EQ(fb->scoresList()[0].name, "Bob Smith");
  EXPECT_EQ(fb->scoresList()[1].id == fb->friendCode() || fb->scoresList()[2].id == fb->friendCode(), true);

  // Our best went to the server with the token; a better one later replaces it.
  auto me = [&] {
    auto f = qv::FacebookController::LoginFields();
    f.insert(f.end(), {{"table", "useQuorvane"}, {"who", "me"}});
    return nlohmann::json::parse(Call("/SocialScores.php", f).text())["data"];
  };
  ASSERT_EQ(me().size(), 1u);
  EXPECT_EQ(me()[0]["score"], 300);
  Modules::totalScore = 1200;
  loader->CallStart();
  ASSERT_TRUE(RunUntil([&] { return fb->isGetDone; }));
  EXPECT_EQ(me()[0]["score"], 1200);
  EXPECT_TRUE(Modules::fbNameEnemy.empty());  // nobody is at 1200 or more
  (void)eve;
}

TEST_F(SocialServer, TheTypedNameGoesWithTheLoginAndAChangedOneWithTheToken) {
  auto* dialog = scene->CreateObject("DialogFriends")->AddComponent<qv::MessageFriendsFB>();
  auto typeName = [&](std::string_view name) {
    dialog->ButtonNameClick();
    while (!dialog->nameEntry().empty()) dialog->ButtonBackspaceClick();
    dialog->TypeName(name);
    dialog->FinishName();
  };
  auto serverName = [&] {
    return nlohmann::json::parse(Call("/SocialMe.php", qv::FacebookController::LoginFields()).text()).value("name", "");
  };
  typeName("Zo\xc3\xab K.");  // before any login: only saved
  EXPECT_FALSE(fb->IsLoggedIn());
  EXPECT_EQ(Modules::fbName, "Zo\xc3\xab K.");
  dialog->ButtonLoginClick();
  ASSERT_TRUE(RunUntil([&] { return Modules::fbID.size() == 8; }));
  EXPECT_EQ(serverName(), "Zo\xc3\xab K.");

  // A new name is sent with the token at once; the profile read back is saved for the next start.
  typeName("Zed");
  RunUntil([] { return false; }, 300);  // the login and the profile read back
  EXPECT_EQ(serverName(), "Zed");
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::fbName, "Zed");
  // The same name again sends nothing: no login is under way.
  typeName("Zed");
  EXPECT_EQ(Modules::fbName, "Zed");
}

TEST_F(SocialServer, ForgedTokenIsRefusedAndChangesNothing) {
  ASSERT_TRUE(LogIn("Me"));
  bool posted = false;
  Modules::totalScore = 400;
  scene->CreateObject("T")->AddComponent<qv::LoadListEnemy>()->StartTask(qv::ScoreServer::PostScore(posted, 0.05f, 5));
  ASSERT_TRUE(RunUntil([&] { return posted; }));  // the real token: accepted

  qv::SaveLoadData::SaveData(qv::ScoreServer::kNameVarSocialToken, std::string(64, 'a'), true);
  Modules::totalScore = 99999;
  bool forgedPosted = true;
  auto* t = scene->CreateObject("T2")->AddComponent<qv::LoadListEnemy>();
  t->StartTask(qv::ScoreServer::PostScore(forgedPosted, 0.05f, 5));
  ASSERT_TRUE(RunUntil([&] { return t->runningTasks() == 0; }));
  EXPECT_FALSE(forgedPosted);
  // The profile read is refused: the name shown stays.
  Modules::fbName = "Shown";
  std::optional<bool> ok;
  fb->FetchProfile([&](bool r) { ok = r; });
  ASSERT_TRUE(RunUntil([&] { return ok.has_value(); }));
  EXPECT_FALSE(*ok);
  EXPECT_EQ(Modules::fbName, "Shown");
  EXPECT_EQ(Call("/GetScoreQV.php", {{"table", "useQuorvane"}, {"limit", "30"}}).text(), "Me;Null;400\n");
}

TEST_F(SocialServer, ALoginWhoseReplyWasLostIsMadeAgainWithTheSavedSecret) {
  ASSERT_TRUE(LogIn("Me"));
  std::string code = fb->friendCode();
  std::string secret = qv::SaveLoadData::LoadData(qv::FacebookController::kSecretKey, true);
  EXPECT_EQ(secret.size(), 64u);
  // As if the reply never came: no token kept.
  qv::SaveLoadData::SaveData(qv::ScoreServer::kNameVarSocialToken, "", true);
  EXPECT_FALSE(fb->IsLoggedIn());
  ASSERT_TRUE(LogIn("Me"));
  EXPECT_EQ(fb->friendCode(), code);
  EXPECT_EQ(qv::SaveLoadData::LoadData(qv::FacebookController::kSecretKey, true), secret);
}

TEST_F(SocialServer, InviteCoinsForEachJoinerOnceAsTheServerPaysThem) {
  ASSERT_TRUE(LogIn("Me"));
  Modules::totalCoin = 0;
  Modules::coinMaxInvite = 700;
  auto profile = [&] {
    std::optional<bool> ok;
    fb->FetchProfile([&](bool r) { ok = r; });
    EXPECT_TRUE(RunUntil([&] { return ok.has_value(); }));
    // The claim follows the profile.
    for (int i = 0; i < 200; ++i)
      scene->Frame(1.0f / 60.0f), std::this_thread::sleep_for(std::chrono::microseconds(500));
  };
  // The code we hand out (valid for a day): joiners who type it are friends at once.
  std::string shared = nlohmann::json::parse(Call("/SocialShareCode.php", qv::FacebookController::LoginFields()).text())
                           .value("code", "");
  ASSERT_EQ(shared.size(), 8u);
  for (const char* id : {"device-a", "device-b"}) {
    Other o = OtherPlayer(id, id, 10);
    EXPECT_EQ(Call("/SocialAddFriend.php", {{"idUser", o.id}, {"token", o.token}, {"code", shared}}).status(), 200);
  }
  profile();
  EXPECT_EQ(Modules::totalCoin, 600);
  EXPECT_EQ(Modules::coinMaxInvite, 100);
  profile();  // the same joiners are not paid again, nor after a relaunch
  Modules::LoadDataSave();
  profile();
  EXPECT_EQ(Modules::totalCoin, 600);
  // The day's budget is the server's, by its date: the game's own count does not hold a third back.
  Other c = OtherPlayer("device-c", "C", 10);
  Call("/SocialAddFriend.php", {{"idUser", c.id}, {"token", c.token}, {"code", shared}});
  profile();
  EXPECT_EQ(Modules::totalCoin, 900);
  EXPECT_EQ(Modules::coinMaxInvite, 0);
}

TEST_F(SocialServer, TheResultsPagesFriendsTabLogsInAndListsTheFriendsWithTheOwnRowMarked) {
  const std::string oldAssets = engine::Assets::assetsDir(), oldGenerated = engine::Assets::generatedDir();
  const std::string bin = QUORVANE_BIN;
  engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
  engine::SceneLoader::ClearTemplates();
  engine::SceneLoader::LoadTemplates();
  Other bob = OtherPlayer("device-bob", "Bob Smith", 900);
  OtherPlayer("device-me2", "Me", 300);  // a namesake with our score, no friend of ours
  // The page as the scene builds it: the friends tab with its login offer and loading label.
  engine::GameObject* root = scene->CreateObject("AchievementRoot");
  Modules::containAchievement = root;
  auto* page = scene->CreateObject("MainCamera", &root->transform)->AddComponent<qv::PageAchievement>();
  page->listTempFriend = engine::SceneLoader::Get("ListTopFriend");
  ASSERT_NE(page->listTempFriend, nullptr);
  page->parentListFriend = scene->CreateObject("ListFriend", &root->transform);
  page->panelFBLogin = scene->CreateObject("PanelFBLogin", &page->parentListFriend->transform);
  page->panelLoadingA = scene->CreateObject("LoadingFriend", &page->parentListFriend->transform);
  Modules::totalScore = 300;
  Modules::countryEnemy = 1;

  page->CallStart();
  EXPECT_TRUE(page->panelFBLogin->activeSelf()) << "not logged in: the offer";
  page->ButtonLoginFacebook();
  ASSERT_TRUE(RunUntil([&] { return fb->IsLoggedIn(); })) << "LOG IN logs in";
  EXPECT_EQ(Add(bob.code).first, true);
  Accept(bob);
  // The friends' post and read follow the login; the list lands in the tab.
  ASSERT_TRUE(RunUntil([&] {
    return fb->panelGetInfo && fb->panelGetInfo->transform.parent() == &page->parentListFriend->transform &&
           !page->panelLoadingA->activeSelf();
  }));
  EXPECT_FALSE(page->panelFBLogin->activeSelf());
  engine::GameObject* content = Modules::GetChildGameObject(fb->panelGetInfo, "Content");
  ASSERT_NE(content, nullptr);
  struct Row {
    std::string index, name, score;
    bool own;
  };
  std::vector<Row> rows;
  for (engine::Transform* t : content->transform.children()) {
    auto text = [&](const char* n) {
      return Modules::GetChildGameObject(t->gameObject, n)->GetComponent<engine::ui::Text>()->text;
    };
    rows.push_back({text("Index"), text("Name"), text("Score"),
                    t->gameObject->GetComponent<engine::ui::Image>()->color == page->colorOwnRow});
  }
  ASSERT_EQ(rows.size(), 2u) << "the friend and the player; the namesake is no friend";
  EXPECT_EQ(rows[0].name, "Bob");
  EXPECT_EQ(rows[0].score, "900");
  EXPECT_FALSE(rows[0].own);
  EXPECT_EQ(rows[1].index, "2");
  EXPECT_TRUE(rows[1].own) << "the player's own row, by the friend code";
  Modules::containAchievement = nullptr;
  engine::SceneLoader::ClearTemplates();
  engine::Assets::SetRoots(oldAssets, oldGenerated);
}

// Two players ask by our code: the menu's friends button counts them, the dialog lists them,
// accepting makes both friends on the server, declining leaves nobody waiting and no friend.
TEST_F(SocialServer, WaitingRequestsAreCountedListedAcceptedAndDeclined) {
  qv::PageMainGame* page = LoadGameScene();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(LogIn("Me"));
  Other bob = OtherPlayer("device-bob", "Bob Smith", 900);
  Other cid = OtherPlayer("device-cid", "Cid", 300);
  Other me{engine::Device::uniqueIdentifier(), qv::FacebookController::LoginFields()[1].second, fb->friendCode()};
  Modules::totalScore = 100;
  // The player's own score goes up on a request of its own after the login: on the server first.
  ASSERT_TRUE(RunUntil(
      [&] {
        auto f = FriendsOf(me);
        return std::find(f.begin(), f.end(), "Me") != f.end();
      },
      400));
  for (const Other* o : {&bob, &cid})
    ASSERT_EQ(
        Call("/SocialAddFriend.php", {{"idUser", o->id}, {"token", o->token}, {"code", fb->friendCode()}}).status(),
        200);

  page->ButtonFriendsClick();
  auto* dialog = page->friendsFBBox->GetComponent<qv::MessageFriendsFB>();
  ASSERT_NE(dialog, nullptr);
  engine::GameObject* box = page->friendsFBBox;
  ASSERT_TRUE(RunUntil([&] { return fb->requests().size() == 2 && dialog->showingRequests(); }))
      << "someone asked: the dialog opens on their requests";
  RunUntil([] { return false; }, 3);
  EXPECT_TRUE(page->badgeFriends->activeSelf());
  EXPECT_EQ(page->textBadgeFriends->text, "2");
  EXPECT_FALSE(box->transform.Find("Box/Keys")->gameObject->activeSelf()) << "the list takes the pad's place";
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(box->transform.Find("Box/Requests/R" + std::to_string(i))->gameObject->activeSelf());
    names.push_back(TextAt(box, "Box/Requests/R" + std::to_string(i) + "/Name")->text);
  }
  EXPECT_FALSE(box->transform.Find("Box/Requests/R2")->gameObject->activeSelf());
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Bob Smith", "Cid"}));
  // Players with no picture show their initials.
  size_t bobRow = names[0] == "Bob Smith" ? 0 : 1;
  EXPECT_EQ(TextAt(box, "Box/Requests/R" + std::to_string(bobRow) + "/Avatar/Initials")->text, "BS");

  Click(box, "Box/Requests/R" + std::to_string(bobRow) + "/ButtonAccept");
  ASSERT_TRUE(RunUntil([&] { return fb->requests().size() == 1; }));
  RunUntil([] { return false; }, 3);
  EXPECT_EQ(TextAt(box, "Box/Status")->text.rfind("Bob Smith", 0), 0u) << TextAt(box, "Box/Status")->text;
  EXPECT_EQ(page->textBadgeFriends->text, "1");
  EXPECT_EQ(FriendsOf(bob), (std::vector<std::string>{"Bob Smith", "Me"})) << "friends both ways";
  EXPECT_EQ(FriendsOf(me), (std::vector<std::string>{"Bob Smith", "Me"}));

  EXPECT_EQ(TextAt(box, "Box/Requests/R0/Name")->text, "Cid");
  Click(box, "Box/Requests/R0/ButtonDecline");
  ASSERT_TRUE(RunUntil([&] { return fb->requests().empty(); }));
  RunUntil([] { return false; }, 3);
  EXPECT_FALSE(page->badgeFriends->activeSelf());
  EXPECT_FALSE(box->transform.Find("Box/Requests/R0")->gameObject->activeSelf());
  EXPECT_EQ(TextAt(box, "Box/Requests/Note")->text, qv::AllLanguages::Text(qv::AllLanguages::socialNoRequests));
  EXPECT_EQ(FriendsOf(cid), std::vector<std::string>{"Cid"});
  EXPECT_EQ(FriendsOf(me), (std::vector<std::string>{"Bob Smith", "Me"}));
  // Read again from the server: nobody waits.
  std::optional<bool> read;
  fb->FetchRequests([&](bool ok) { read = ok; });
  ASSERT_TRUE(RunUntil([&] { return read.has_value(); }));
  EXPECT_TRUE(*read);
  EXPECT_TRUE(fb->requests().empty());
  // The entry line brings the pad back.
  Click(box, "Box/EntryBack");
  EXPECT_TRUE(box->transform.Find("Box/Keys")->gameObject->activeSelf());
}

// Signing out asks first, ends this device's login on the server and here, and keeps the saved
// progress and the login's secret: a later login is the same player with no second gift.
TEST_F(SocialServer, SignOutEndsThisLoginAndKeepsTheProgress) {
  qv::PageMainGame* page = LoadGameScene();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(LogIn("Me"));
  const std::string code = fb->friendCode(), secret = qv::FacebookController::Secret();
  const std::string oldToken = qv::FacebookController::LoginFields()[1].second;
  Modules::totalCoin = 4321;
  Modules::SaveCoin();

  page->ButtonFriendsClick();
  RunUntil([] { return false; }, 30);
  auto* dialog = page->friendsFBBox->GetComponent<qv::MessageFriendsFB>();
  EXPECT_EQ(TextAt(page->friendsFBBox, "Box/ButtonMain/Label")->text,
            qv::AllLanguages::Text(qv::AllLanguages::socialSignOut));
  dialog->ButtonMainClick();
  RunUntil([] { return false; }, 30);
  ASSERT_TRUE(page->signOutBox->activeSelf()) << "it asks first";
  EXPECT_TRUE(fb->IsLoggedIn());
  // Cancel keeps the login.
  Click(page->signOutBox, "Box/ButtonCancel");
  ASSERT_TRUE(RunUntil([&] { return !page->signOutBox->activeSelf(); }));
  EXPECT_TRUE(fb->IsLoggedIn());

  dialog->ButtonMainClick();
  RunUntil([] { return false; }, 30);
  Click(page->signOutBox, "Box/ButtonMain");
  ASSERT_TRUE(RunUntil([&] { return !fb->IsLoggedIn() && !page->signOutBox->activeSelf(); }));
  EXPECT_EQ(TextAt(page->friendsFBBox, "Box/ButtonMain/Label")->text,
            qv::AllLanguages::Text(qv::AllLanguages::socialLogIn));
  EXPECT_EQ(qv::SaveLoadData::LoadData(qv::ScoreServer::kNameVarSocialToken, true), "");
  EXPECT_EQ(MeStatus(engine::Device::uniqueIdentifier(), oldToken), 403) << "no token of this device still works";
  // The progress read back as at the next start: all there.
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalCoin, 4321);
  EXPECT_EQ(Modules::bonusFacebook, "Yes");
  EXPECT_EQ(Modules::fbName, "Me");
  EXPECT_EQ(qv::FacebookController::Secret(), secret);

  ASSERT_TRUE(LogIn("Me"));
  EXPECT_EQ(fb->friendCode(), code) << "the same player again";
  EXPECT_EQ(Modules::totalCoin, 4321) << "the login gift is not given twice";
}

// Without an answer from the server nothing ends: the player is told and stays logged in.
TEST_F(SocialServer, ASignOutTheServerNeverHeardLeavesTheLoginAsItWas) {
  ASSERT_TRUE(LogIn("Me"));
  const std::string token = qv::FacebookController::LoginFields()[1].second;
  engine::Settings::Set("server", "http://127.0.0.1:1");
  for (bool others : {false, true}) {
    std::optional<bool> result;
    fb->SignOut(others, [&](bool ok, int) { result = ok; });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result) << (others ? "others" : "this device");
    EXPECT_TRUE(fb->IsLoggedIn());
  }
  engine::Settings::Set("server", server.Base());
  EXPECT_EQ(qv::FacebookController::LoginFields()[1].second, token);
  EXPECT_EQ(MeStatus(engine::Device::uniqueIdentifier(), token), 200);
}

TEST_F(SocialServer, SigningOutOtherDevicesKeepsThisOne) {
  ASSERT_TRUE(LogIn("Me"));
  const std::string id = engine::Device::uniqueIdentifier();
  // A copy of this login elsewhere (a restored backup): the same identity and secret.
  auto copy = nlohmann::json::parse(
      Call("/SocialLogin.php",
           {{"idUser", id}, {"name", "Me"}, {"avatar", "Null"}, {"secret", qv::FacebookController::Secret()}})
          .text());
  const std::string theirs = copy.value("token", "");
  ASSERT_FALSE(theirs.empty());
  ASSERT_EQ(MeStatus(id, theirs), 200);
  std::optional<std::pair<bool, int>> result;
  fb->SignOut(true, [&](bool ok, int n) { result = {ok, n}; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, (std::pair<bool, int>{true, 1}));
  EXPECT_EQ(MeStatus(id, theirs), 403);
  EXPECT_TRUE(fb->IsLoggedIn());
  EXPECT_EQ(MeStatus(id, qv::FacebookController::LoginFields()[1].second), 200);
}

// The invite hands out the day's code, not the lasting friend code, says until when it works,
// and the same code again for the next invite of the day; whoever types it is a friend at once.
TEST_F(SocialServer, TheInviteCarriesTheDaysCodeAndUntilWhenItWorks) {
  ASSERT_TRUE(LogIn("Me"));
  struct Made {
    bool ok;
    std::string text, code;
    int64_t expires;
  };
  auto invite = [&] {
    std::optional<Made> made;
    qv::SocialShare::MakeInvite([&](bool ok, const std::string& text, const std::string& code, int64_t expires) {
      made = Made{ok, text, code, expires};
    });
    EXPECT_TRUE(RunUntil([&] { return made.has_value(); }));
    return made.value_or(Made{});
  };
  Made first = invite();
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.code.size(), 8u);
  EXPECT_NE(first.code, fb->friendCode());
  EXPECT_EQ(first.text.find(fb->friendCode()), std::string::npos) << first.text;
  EXPECT_NE(first.text.find(first.code), std::string::npos);
  const int64_t now = engine::Clock::UtcSeconds();
  EXPECT_GT(first.expires, now + 23 * 3600);
  EXPECT_LE(first.expires, now + 24 * 3600 + 5);
  EXPECT_NE(first.text.find(qv::AllLanguages::Text(qv::AllLanguages::menuInviteUntil) + " " +
                            qv::SocialShare::LocalTimeText(first.expires)),
            std::string::npos)
      << first.text;
  std::string file;
  ASSERT_TRUE(engine::ReadFile(qv::SocialShare::ShareFolder() + "/invite.txt", file));
  EXPECT_EQ(file, first.text);
  EXPECT_EQ(invite().code, first.code) << "a second invite the same day must not end the first one's code";

  Other joiner = OtherPlayer("device-joiner", "Jo", 10);
  auto joined = nlohmann::json::parse(
      Call("/SocialAddFriend.php", {{"idUser", joiner.id}, {"token", joiner.token}, {"code", first.code}}).text());
  EXPECT_EQ(joined.value("pending", true), false);
}

}  // namespace

#endif
