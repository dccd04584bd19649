// The results page against the real quorvane-server on loopback: the best score posted, the
// country, world and multiplayer tabs filled with the own row marked, the server down; and the
// double-coins reward granted once, saved, only for a video watched to the end.
#ifdef QUORVANE_SERVER_BIN

#include <chrono>
#include <memory>
#include <thread>

#include "OnlineFixture.h"
#include "ServerProcess.h"
#include "TestEnv.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/Assets.h"
#include "engine/SceneLoader.h"
#include "engine/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "online/RewardedVideo.h"
#include "online/ScoreServer.h"
#include "online/WebService.h"
#include "pages/OnlineRace.h"
#include "pages/PageAchievement.h"

using qv::Modules;
using qv::PageAchievement;

namespace {

// A video provider whose answer the test picks; it may answer more than once.
struct FakeVideo : qv::RewardedVideo {
  bool IsLoaded() const override { return true; }
  // Keeps the callback instead of calling it, so the test decides when the video ends and with
  // which answer. Nothing here clears it, so the same callback can be called again after it has
  // answered.
  void Show(std::function<void(bool)> done) override {
    pending = std::move(done);
    ++shown;
  }
  std::function<void(bool)> pending;
  int shown = 0;
};

// Each test gets a freshly built page over the game's real templates. The server member stays
// stopped until StartServer is called, so a test can begin with no server and bring one up
// halfway.
class ResultsPage : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Modules::LoadDataSave();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    // The generated assets are looked up beside the binary: a path of /out/game gives /out, then
    // /out/generated.
    const std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    // Templates are dropped and loaded again only after the roots have changed. BuildPage fetches
    // three of them by name, so it has to come after this.
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
    engine::Settings::Reload();
    qv::WebService::Reset({});
    BuildPage();
  }
  void TearDown() override {
    // The test's video provider is a local of the test body and is gone by now. Clearing the
    // pointer here also covers a test that left early on a failed ASSERT.
    qv::RewardedVideo::Set(nullptr);
    // The scene goes first, while the templates its page points to still exist. The roots are put
    // back after that for whatever test runs next in this process.
    scene.reset();
    engine::SceneLoader::ClearTemplates();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
    qv::WebService::Reset({});
    engine::Settings::Reload();
    GameTest::TearDown();
  }
  void StartServer() {
    // A failed ASSERT returns from this helper only: the address is then left as it was and the
    // calling test carries on.
    ASSERT_TRUE(server.Start(dataDir + "/scores.db")) << "quorvane-server did not start";
    engine::Settings::Set("server", server.Base());
  }
  // The page as the scene builds it, reduced to what the test reads.
  void BuildPage() {
    root = scene->CreateObject("AchievementRoot");
    // These are static pointers into this test's scene, so they have to be set anew for every
    // test.
    Modules::containAchievement = root;
    Modules::containMainGame = scene->CreateObject("MainGameRoot");
    engine::GameObject* cam = scene->CreateObject("MainCamera", &root->transform);
    // The page sits on a child of root, which is how a test leaves the page: it deactivates root.
    page = cam->AddComponent<PageAchievement>();
    page->listTempCountry = engine::SceneLoader::Get("ListTopCountry");
    page->listTempWorld = engine::SceneLoader::Get("ListTopWorld");
    page->listTempMultiplayer = engine::SceneLoader::Get("ListTopMultiplayer");
    // Called from SetUp, so a missing template is a fatal failure there and the test body does not
    // run.
    ASSERT_TRUE(page->listTempCountry && page->listTempWorld && page->listTempMultiplayer);
    page->parentListCountry = scene->CreateObject("ListCountry", &root->transform);
    page->parentListWorld = scene->CreateObject("ListWorld", &root->transform);
    page->parentListMultiplayer = scene->CreateObject("ListMultiplayer", &root->transform);
    // The letters do not follow the order of the tabs: B is world, C is country and D is
    // multiplayer.
    page->panelLoadingB = scene->CreateObject("LoadingWorld", &root->transform);
    page->panelLoadingC = scene->CreateObject("LoadingCountry", &root->transform);
    page->panelLoadingD = scene->CreateObject("LoadingMultiplayer", &root->transform);
    engine::GameObject* button = scene->CreateObject("ButtonDoubleCoin", &root->transform);
    button->AddComponent<engine::ui::Image>();
    page->doubleCoin = button;
    page->textCoin = scene->CreateObject("TextCoin", &root->transform)->AddComponent<engine::ui::Text>();
  }
  template <class F>
  bool RunUntil(F done, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      // Each frame moves the game on by 1/60 s but sleeps only half a millisecond for the network.
      // The default 4000 frames are thus about 67 s of game time in a little over 2 s of sleeping.
      scene->Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // Posts as somebody else by taking the game's own fields and replacing the identity, so the
  // request keeps the shape the game sends. It leaves the saved country changed: a test that cares
  // about its own country must save it again afterwards.
  void OtherPlayer(const std::string& id, const std::string& name, int score, const std::string& country) {
    qv::SaveLoadData::SaveData("CodeCountry", country, true);
    engine::WebClient::Fields f = qv::ScoreServer::PostFields();
    for (auto& [k, v] : f) {
      if (k == "idUser") v = id;
      if (k == "name") v = name;
      if (k == "score") v = std::to_string(score);
      // Whole-number division: 900 gives 9 races, 450 gives 4 and 300 gives 3.
      if (k == "win") v = std::to_string(score / 100);  // races too, for the multiplayer list
    }
    auto r = qv::WebService::Client().Post(qv::WebService::ScoreServerUrl(Modules::linkPost), f);
    ASSERT_TRUE(RunUntil([&] { return r->isDone(); }));
    ASSERT_EQ(r->text(), "Done") << r->error();
  }
  struct Row {
    std::string index, name, score;
    bool own;
  };
  // Reads a tab as the player would see it, top to bottom. A list that is not built yet gives no
  // rows, the same as an empty one, so tests wait for the lists first.
  std::vector<Row> Rows(PageAchievement::Tab tab) {
    std::vector<Row> out;
    engine::GameObject* list = page->list(tab);
    engine::GameObject* content = list ? Modules::GetChildGameObject(list, "Content") : nullptr;
    if (!content) return out;
    // A missing child reads as "?", so the comparison fails with a visible value instead of a null
    // dereference.
    auto text = [](engine::GameObject* g, const char* n) {
      engine::GameObject* c = Modules::GetChildGameObject(g, n);
      return c ? c->GetComponent<engine::ui::Text>()->text : std::string("?");
    };
    for (engine::Transform* t : content->transform.children()) {
      // Inactive children are skipped, so only rows on show are counted.
      if (!t->gameObject->activeSelf()) continue;
      auto* img = t->gameObject->GetComponent<engine::ui::Image>();
      // The own row is known by its background colour alone; a row without an image counts as not
      // own.
      out.push_back({text(t->gameObject, "Index"), text(t->gameObject, "Name"), text(t->gameObject, "Score"),
                     img && img->color == page->colorOwnRow});
    }
    return out;
  }
  // A tab's list stays null until it has been filled, so this turns true only once all three have
  // arrived.
  bool AllBuilt() {
    return page->list(PageAchievement::country) && page->list(PageAchievement::world) &&
           page->list(PageAchievement::multiplayer);
  }

  qvtest::ServerProcess server;
  engine::GameObject* root = nullptr;
  PageAchievement* page = nullptr;
  std::string oldAssets_, oldGenerated_;
};

TEST_F(ResultsPage, PostsTheBestAndFillsThreeTabsWithTheOwnRowMarked) {
  StartServer();
  OtherPlayer("device-a", "Ana", 900, "FR");
  OtherPlayer("device-b", "Ben", 500, "FR");
  OtherPlayer("device-c", "Cid", 300, "FR");
  OtherPlayer("device-d", "Dora", 700, "DE");
  // The last OtherPlayer call left the saved country at DE. Without this line the own score would
  // be posted there and be missing from the FR list.
  qv::SaveLoadData::SaveData("CodeCountry", "FR", true);
  Modules::fbName = "Me";
  Modules::totalScore = 450;
  Modules::showScorePlay = true;
  Modules::scorePlayer = 450;
  Modules::coinPlayer = 30;

  page->CallStart();
  // Checked before any frame runs, since the answers can only be taken in during later frames.
  EXPECT_TRUE(page->panelLoadingC->activeSelf()) << "loading while the lists are on their way";
  ASSERT_TRUE(RunUntil([&] { return AllBuilt(); }));
  EXPECT_TRUE(page->statusPost());

  const std::vector<Row> country = Rows(PageAchievement::country);
  ASSERT_EQ(country.size(), 4u);
  // By score this is 900, 500, 450, 300, which puts the own row at index 2. Dora's 700 is left out
  // because she posted from DE.
  const char* names[] = {"Ana", "Ben", "Me", "Cid"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(country[i].index, std::to_string(i + 1));
    EXPECT_EQ(country[i].name, names[i]);
    EXPECT_EQ(country[i].own, i == 2) << country[i].name;
  }
  EXPECT_EQ(country[2].score, "450") << "the best score was posted";
  EXPECT_FALSE(page->panelLoadingC->activeSelf());

  const std::vector<Row> world = Rows(PageAchievement::world);
  ASSERT_EQ(world.size(), 5u) << "the world list holds every country";
  // Dora's 700 falls between Ana's 900 and Ben's 500.
  EXPECT_EQ(world[1].name, "Dora");
  const std::vector<Row> races = Rows(PageAchievement::multiplayer);
  // Five players have posted a score, but the own player has won no race and is not listed here.
  ASSERT_EQ(races.size(), 4u) << "those who raced";
  EXPECT_EQ(races[0].name, "Ana");
  EXPECT_EQ(races[0].score, "9") << "the races won, as the server counts them";
  EXPECT_FALSE(page->panelLoadingB->activeSelf());
  EXPECT_FALSE(page->panelLoadingD->activeSelf());

  // Opened again, the lists are rebuilt, not stacked.
  page->CallStart();
  // Lists left from the first opening could satisfy AllBuilt at once, so the wait is on the post,
  // followed by 200 frames for the lists to be filled again.
  ASSERT_TRUE(RunUntil([&] { return page->statusPost(); }));
  Frames(200);
  EXPECT_EQ(Rows(PageAchievement::country).size(), 4u);
}

// A best the server replayed offers "race this run" on its row (not the player's own, not the
// multiplayer list's race counts); the button fetches that run's ghost.
TEST_F(ResultsPage, ACheckedBestsRowOffersRaceThisRunWhichFetchesItsGhost) {
  qvtest::StandInServer web;
  engine::Settings::Set("server", web.Base());
  web.Set("/GetRunQV.php", {"null"});
  auto raceButtons = [&](PageAchievement::Tab tab) {
    std::vector<engine::GameObject*> out;
    engine::GameObject* content = Modules::GetChildGameObject(page->list(tab), "Content");
    for (engine::Transform* t : content->transform.children())
      if (t->gameObject->activeSelf()) out.push_back(Modules::GetChildGameObject(t->gameObject, "ButtonRace"));
    return out;
  };
  // The lines are fed straight to the page. The own row carries a run as well, so its hidden
  // button shows that "me" outweighs "run=6", while Bo's line has no run at all.
  ASSERT_TRUE(page->FillList(PageAchievement::world, "Ana;Null;900;run=5\nMe;Null;450;me;run=6\nBo;Null;10\n"));
  std::vector<engine::GameObject*> world = raceButtons(PageAchievement::world);
  ASSERT_EQ(world.size(), 3u);
  ASSERT_TRUE(world[0] && world[1] && world[2]);
  EXPECT_TRUE(world[0]->activeSelf());
  EXPECT_FALSE(world[1]->activeSelf()) << "nobody races themselves";
  EXPECT_FALSE(world[2]->activeSelf()) << "an unchecked best has no run";
  EXPECT_EQ(Modules::GetChildGameObject(world[0], "Label")->GetComponent<engine::ui::Text>()->text, "RACE");
  ASSERT_TRUE(page->FillList(PageAchievement::multiplayer, "Ana;Null;9;run=5\n"));
  // The same run=5 that showed a button in the world tab shows none here, so the tab decides as
  // well as the line.
  EXPECT_FALSE(raceButtons(PageAchievement::multiplayer)[0]->activeSelf());

  world[0]->GetComponent<engine::ui::Button>()->Click();
  world[0]->GetComponent<engine::ui::Button>()->Click();  // a second tap while the first fetch runs
  // Waits for the request to arrive and for the page's tasks to end; the 30 frames after it give a
  // wrongly sent second request time to turn up before the count.
  ASSERT_TRUE(RunUntil([&] { return web.Count("/GetRunQV.php") >= 1 && page->runningTasks() == 0; }));
  Frames(30);
  const std::vector<qvtest::SeenRequest> seen = web.Seen();
  ASSERT_EQ(web.Count("/GetRunQV.php"), 1);
  // The run asked for must be the 5 from Ana's line, not the row's position or its score.
  bool asked = false;
  for (const auto& r : seen)
    for (const auto& [k, v] : r.fields) asked |= r.path == "/GetRunQV.php" && k == "run" && v == "5";
  EXPECT_TRUE(asked);
}

TEST_F(ResultsPage, TheOwnRowIsTheCallersByIdentityNotANamesakesWithTheSameScore) {
  StartServer();
  // A player named as we are, with no picture and the same best, who got there first (ranked
  // above us), and who raced as often.
  OtherPlayer("--twin", "Me", 450, "FR");  // sorts first among equal race counts too
  OtherPlayer("device-a", "Ana", 900, "FR");
  qv::SaveLoadData::SaveData("CodeCountry", "FR", true);
  Modules::fbName = "Me";
  Modules::fbLinkAvatar = "Null";
  Modules::totalScore = 450;
  Modules::winNow = 4;  // as many races won as the twin: the multiplayer column shows 4 for both
  page->CallStart();
  ASSERT_TRUE(RunUntil([&] { return AllBuilt(); }));
  // In each tab the order is Ana, the twin, then the own row: 900, 450, 450 by score and 9, 4, 4
  // by races. Matching by name and score would mark index 1 too, and the loop checks every row for
  // that.
  struct {
    PageAchievement::Tab tab;
    size_t rows, own;
  } cases[] = {{PageAchievement::country, 3, 2}, {PageAchievement::world, 3, 2}, {PageAchievement::multiplayer, 3, 2}};
  for (auto& c : cases) {
    const std::vector<Row> rows = Rows(c.tab);
    ASSERT_EQ(rows.size(), c.rows) << c.tab;
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].own, i == c.own) << "tab " << c.tab << " row " << i << " " << rows[i].name;
  }
}

TEST_F(ResultsPage, ServerDownSaysTheTabsFailedAndTheRetryFillsThem) {
  engine::Settings::Set("server", "http://127.0.0.1:1");  // nothing listens there
  Modules::maxTime = 0.5f;
  Modules::totalScore = 450;
  // BuildPage makes the loading panels bare. The page switches between these two children, so they
  // are added here, with the failure text hidden at first.
  for (engine::GameObject* p : {page->panelLoadingB, page->panelLoadingC, page->panelLoadingD}) {
    scene->CreateObject("TextLoading", &p->transform);
    scene->CreateObject("Failed", &p->transform)->SetActive(false);
  }
  auto child = [](engine::GameObject* p, const char* n) { return Modules::GetChildGameObject(p, n)->activeSelf(); };
  page->CallStart();
  EXPECT_TRUE(child(page->panelLoadingC, "TextLoading"));
  EXPECT_FALSE(child(page->panelLoadingC, "Failed"));
  // 360 frames are 6 s at 60 a second, well past the half second set above.
  Frames(6 * 60);
  EXPECT_FALSE(page->statusPost());
  EXPECT_FALSE(AllBuilt());
  for (auto tab : {PageAchievement::country, PageAchievement::world, PageAchievement::multiplayer}) {
    engine::GameObject* p = tab == PageAchievement::country ? page->panelLoadingC
                            : tab == PageAchievement::world ? page->panelLoadingB
                                                            : page->panelLoadingD;
    EXPECT_TRUE(page->failed(tab)) << tab;
    EXPECT_TRUE(p->activeSelf()) << p->name;
    EXPECT_TRUE(child(p, "Failed")) << p->name << ": it says so, with the retry";
    EXPECT_FALSE(child(p, "TextLoading")) << p->name << ": no endless loading";
  }
  // The server is back: the retry posts and fills every tab.
  StartServer();
  // The helper leaves "Null" as the saved country, so the own score is posted under the same one
  // as Ana's.
  OtherPlayer("device-a", "Ana", 900, "Null");
  page->ButtonRetryClick();
  EXPECT_TRUE(child(page->panelLoadingC, "TextLoading")) << "loading again";
  ASSERT_TRUE(RunUntil([&] { return AllBuilt(); }));
  EXPECT_FALSE(page->failed(PageAchievement::country));
  EXPECT_FALSE(page->panelLoadingC->activeSelf());
}

TEST_F(ResultsPage, TheBestScoreViewShowsTheBestRunsCoinsAndTheTitleSaysWhich) {
  page->textHighCoin = scene->CreateObject("TextHighCoin", &root->transform)->AddComponent<engine::ui::Text>();
  page->textTitle = scene->CreateObject("Title", &root->transform)->AddComponent<engine::ui::Text>();
  // The bank differs from both runs' coins, 120 and 7, so showing it by mistake would fail.
  Modules::totalCoin = 5000;
  // The best is kept with the coins of the run that made it, and read back at the next start.
  Modules::totalScore = 800;
  Modules::coinPlayer = 120;
  Modules::SaveScore();
  Modules::coinPlayer = 7;  // a later run that beat nothing
  Modules::LoadDataSave();
  struct {
    const char* what;
    bool afterRun;
    const char *coins, *title;
  } cases[] = {{"from the menu", false, "120", "TOP RUN"}, {"after a run", true, "7", "THIS RUN"}};
  for (auto& c : cases) {
    Modules::coinPlayer = 7;
    Modules::showScorePlay = c.afterRun;
    page->CallStart();
    EXPECT_EQ(page->textHighCoin->text, c.coins) << c.what;
    EXPECT_EQ(page->textTitle->text, c.title) << c.what;
    page->ChangeAllLanguage();  // a language change keeps what the page shows
    EXPECT_EQ(page->textTitle->text, c.title) << c.what;
  }
  // A best kept before its coins were: no figure rather than the bank's.
  Modules::coinBestRun = -1;
  Modules::showScorePlay = false;
  page->CallStart();
  EXPECT_EQ(page->textHighCoin->text, "-");
}

TEST_F(ResultsPage, DoubleCoinsIsGrantedOnceForAVideoWatchedToTheEnd) {
  struct Case {
    const char* what;
    bool afterRun;
    // Each answer is given twice, with another tap in between, so even the plain "watched" case
    // tries for a second grant: 1000 + 250 must stay 1250.
    std::vector<bool> answers;  // what the video says, in turn
    bool hideFirst;             // the page was left before the answer
    int want;                   // coins held after
  };
  const Case cases[] = {
      {"watched", true, {true}, false, 1250},
      {"watched, answered twice", true, {true, true}, false, 1250},
      {"closed early", true, {false}, false, 1000},
      {"closed early, then watched", true, {false, true}, false, 1250},
      {"answer after the page was left", true, {true}, true, 1000},
      {"opened from the menu", false, {true}, false, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeVideo video;
    qv::RewardedVideo::Set(&video);
    Modules::totalCoin = 1000;  // the run's 250 already added by the game over
    Modules::SaveCoin();
    Modules::coinPlayer = 250;
    Modules::showScorePlay = c.afterRun;
    root->SetActive(true);
    page->CallStart();
    for (bool answer : c.answers) {
      page->DoubleCoins();
      // Hidden after the tap but before the answer, so the video reports back to a page that is no
      // longer shown.
      if (c.hideFirst) root->SetActive(false);
      // Stays empty if the page never showed a video, as may happen when it was opened from the
      // menu; calling an empty std::function would throw.
      if (video.pending) video.pending(answer);
      page->DoubleCoins();  // a second tap
      if (video.pending) video.pending(answer);
    }
    EXPECT_EQ(Modules::totalCoin, c.want);
    // Overwritten first, so the right figure can only come from what was saved.
    Modules::totalCoin = -1;
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::totalCoin, c.want) << "saved at once";
    // Opened again from the menu, the offer is gone.
    Modules::showScorePlay = false;
    root->SetActive(true);
    page->CallStart();
    EXPECT_FALSE(page->offerOpen());
    // A late answer from the earlier video must not pay out on the reopened page either.
    if (video.pending) video.pending(true);
    EXPECT_EQ(Modules::totalCoin, c.want);
  }
  // Without an advert layer there is no video and nothing is granted.
  qv::RewardedVideo::Set(nullptr);
  Modules::totalCoin = 1000;
  Modules::showScorePlay = true;
  page->CallStart();
  page->DoubleCoins();
  EXPECT_EQ(Modules::totalCoin, 1000);
}

// No opponent (the server down) leaves the card with a RETRY button, not an empty card; once the
// server is back the retry finds one and the button becomes the race's.
TEST_F(ResultsPage, FindOpponentsOffersARetryThatFindsOneOnceTheServerIsBack) {
  engine::Settings::Set("server", "http://127.0.0.1:1");  // nothing listens there
  engine::GameObject* box = scene->CreateObject("DialogFindOpponents", &root->transform);
  // Kept inactive while its fields are filled in, because activating it is what starts the search:
  // the button is expected hidden right after, before any frame.
  box->SetActive(false);
  auto* find = box->AddComponent<qv::MessageFindOpponents>();
  find->requestTime = 0.2f;
  find->maxTime = 0.5f;
  find->buttonRace = scene->CreateObject("ButtonRace", &box->transform);
  find->buttonRace->AddComponent<engine::ui::Button>();
  find->textButRace = scene->CreateObject("Label", &find->buttonRace->transform);
  find->textButRace->AddComponent<engine::ui::Text>();
  auto label = [&] { return find->textButRace->GetComponent<engine::ui::Text>()->text; };
  box->SetActive(true);
  EXPECT_FALSE(find->buttonRace->activeSelf()) << "hidden while searching";
  ASSERT_TRUE(RunUntil([&] { return !find->searching(); }));
  EXPECT_FALSE(find->found());
  EXPECT_TRUE(find->buttonRace->activeSelf());
  EXPECT_EQ(label(), qv::AllLanguages::Text(qv::AllLanguages::topRetry));

  StartServer();
  OtherPlayer("device-a", "Ana", 900, "Null");
  // The same handler serves both labels: with no opponent found, a click searches again.
  find->ButtonRaceClick();
  EXPECT_TRUE(find->searching()) << "the retry searches again";
  ASSERT_TRUE(RunUntil([&] { return !find->searching(); }));
  EXPECT_TRUE(find->found());
  EXPECT_EQ(find->opponent().name, "Ana");
  EXPECT_EQ(label(), qv::AllLanguages::Text(qv::RaceTexts::race));
}

}  // namespace

#endif
