// The pages that spend coins, driven as a player taps them: the box page settles a prize once
// whatever the taps and however the page is left; a box bought in the shop is paid and won in one
// step; the free rewards' clocks and the video's answer.
#include "TestEnv.h"
#include "app/LoadDataGame.h"
#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/RewardedVideo.h"
#include "pages/CooldownDialog.h"
#include "pages/PageOpenMysteryBox.h"
#include "pages/PageShopItems.h"

using qv::Modules;

namespace {

int Stock() {
  return Modules::totalCoin + Modules::totalKey + Modules::totalSkis + Modules::totalHeadStart +
         Modules::totalScoreBooster;
}

class ShopPages : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Modules::LoadDataSave();
    Modules::maxHoverboard = Modules::maxHeadstart = Modules::maxScorebooster = 1 << 20;
  }
  void Relaunch() {
    Modules::SetDefaults();
    engine::KeyValueStore::Open(dataDir);
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    Modules::LoadDataSave();
  }
  engine::ui::Text* Label(const char* name, const std::string& s = "") {
    engine::GameObject* o = scene->CreateObject(name);
    auto* t = o->AddComponent<engine::ui::Text>();
    t->text = s;
    return t;
  }
  qv::PageOpenMysteryBox* BoxPage() {
    engine::GameObject* o = scene->CreateObject("PageBox");
    auto* p = o->AddComponent<qv::PageOpenMysteryBox>();
    p->textCoin = Label("Coins");
    p->textTitleItem = Label("Title");
    Modules::containOpenBox = o;
    return p;
  }
};

TEST_F(ShopPages, ABoxFromTheRunIsWonOnceAtTheTapWhateverFollows) {
  struct Case {
    const char* what;
    int leaveAfterFrames;  // -1: stay and see the prize
    int extraTaps;
  } cases[] = {{"seen", -1, 3}, {"left at once", 0, 0}, {"left mid-burst", 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modules::totalMysteryBox = 2;
    qv::PageOpenMysteryBox* page = BoxPage();
    Frames(1);
    page->CallStart();
    const int before = Stock();
    page->TapScene();
    for (int i = 0; i < c.extraTaps; ++i) page->TapScene();  // ignored for the first second
    ASSERT_TRUE(page->shown());
    EXPECT_EQ(Modules::totalMysteryBox, 1);
    EXPECT_EQ(Stock() - before, page->shown()->amount);
    const int won = Stock();
    if (c.leaveAfterFrames >= 0) {
      Frames(c.leaveAfterFrames);
      page->gameObject()->SetActive(false);
      Frames(90);
    } else {
      Frames(40);  // the prize shows after half a second
      EXPECT_TRUE(page->openDone());
      EXPECT_FALSE(page->allowTap());
      Frames(30);
      EXPECT_TRUE(page->allowTap());
      page->TapScene();  // the next box, closed
      EXPECT_FALSE(page->openDone());
    }
    EXPECT_EQ(Stock(), won);
    EXPECT_EQ(Modules::totalMysteryBox, 1);
    Relaunch();  // saved with the tap
    EXPECT_EQ(Stock(), won);
    engine::Destroy(page->gameObject());
    Frames(1);
  }
}

// The box as shipped rattles its lid on the page; the tap that bursts it opens the lid too.
TEST_F(ShopPages, TheTapOpensTheBoxModelsLid) {
  const std::string oldAssets = engine::Assets::assetsDir(), oldGenerated = engine::Assets::generatedDir();
  const std::string bin = QUORVANE_BIN;
  engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
  engine::SceneLoader::LoadTemplates();
  Modules::totalMysteryBox = 1;
  qv::PageOpenMysteryBox* page = BoxPage();
  page->mysteryBox = engine::SceneLoader::Get("ShowMysteryBox");
  ASSERT_NE(page->mysteryBox, nullptr);
  Frames(1);
  page->CallStart();
  engine::GameObject* box = scene->Find("ShowMysteryBox");
  ASSERT_NE(box, nullptr);
  auto* lid = box->GetComponentInChildren<engine::Animator>();
  ASSERT_NE(lid, nullptr);
  Frames(10);
  EXPECT_TRUE(lid->IsInState("Rattle"));
  page->TapScene();
  Frames(20);
  EXPECT_TRUE(lid->IsInState("Open"));
  engine::Transform* hinge = box->transform.Find("Mesh/Lid");
  ASSERT_NE(hinge, nullptr);
  EXPECT_LT((hinge->localRotation() * engine::Vec3(0, 1, 0)).y, 0.5f) << "swung back on its hinge";
  engine::SceneLoader::ClearTemplates();
  engine::Assets::SetRoots(oldAssets, oldGenerated);
}

TEST_F(ShopPages, ABoughtBoxIsPaidAndWonInOneStepAndShownOnce) {
  BoxPage()->gameObject()->SetActive(false);
  engine::GameObject* row = scene->CreateObject("Row");
  auto* buy = row->AddComponent<qv::ButtonBuyItem>();
  buy->codeItem = 3;
  buy->textCost = Label("Cost", "1500");
  buy->textNote = Label("Note");
  Frames(1);

  Modules::totalCoin = 1499;
  buy->ButtonClick();
  EXPECT_EQ(Modules::totalCoin, 1499);
  EXPECT_FALSE(Modules::containOpenBox->activeSelf());

  Modules::totalCoin = 1500;
  Modules::SaveCoin();
  const int before = Stock();
  buy->ButtonClick();
  EXPECT_TRUE(Modules::containOpenBox->activeSelf());
  EXPECT_EQ(Modules::nextPageOpenBox, "ShopItems");
  EXPECT_EQ(Modules::totalMysteryBox, 0);
  const int paidAndWon = Stock();
  EXPECT_GT(paidAndWon, before - 1500);  // something was won

  // Killed before the tap: the price and the prize were saved together.
  engine::GameObject* boxPage = Modules::containOpenBox;
  Relaunch();
  EXPECT_EQ(Stock(), paidAndWon);
  Modules::containOpenBox = boxPage;
  auto* page = boxPage->GetComponent<qv::PageOpenMysteryBox>();
  page->TapScene();
  page->TapScene();
  ASSERT_TRUE(page->shown());
  EXPECT_EQ(Stock(), paidAndWon);  // the tap shows the prize; it adds nothing more
  EXPECT_EQ(paidAndWon - (before - 1500), page->shown()->amount);
  Frames(70);
  page->TapScene();  // no box left: back to the shop (none in this scene: the page just closes)
  EXPECT_FALSE(Modules::containOpenBox->activeSelf());
  EXPECT_EQ(Stock(), paidAndWon);
}

class Cooldown : public ShopPages {
 protected:
  void At(int seconds) {
    Modules::DateTime t{2026, 12, 25, 1, 0, 0};
    t.second += seconds;
    while (t.second >= 60) t.second -= 60, t.minute += 1;
    while (t.second < 0) t.second += 60, t.minute -= 1;
    now_ = t;
    Modules::SetClockForTests(&now_);
  }
  void TearDown() override {
    Modules::SetClockForTests(nullptr);
    qv::RewardedVideo::Set(nullptr);
    ShopPages::TearDown();
  }
  Modules::DateTime now_{};
};

TEST_F(Cooldown, TheFirstStartStampsBothClocksAndTheWaitEndsExactlyAtTheCooldown) {
  At(0);
  qv::LoadDataGame::ForgetStart();
  scene->CreateObject("Loader")->AddComponent<qv::LoadDataGame>();
  Frames(1);
  engine::GameObject* o = scene->CreateObject("DialogGetKeys");
  auto* keys = o->AddComponent<qv::CooldownKey>();
  auto* skis = scene->CreateObject("DialogGetSkis")->AddComponent<qv::CooldownSkis>();
  keys->runProgress = o->AddComponent<engine::ui::Image>();
  Frames(1);
  struct Case {
    int second;
    bool allowed;
    float progress;
  } cases[] = {{0, false, 0}, {6, false, 0.4f}, {14, false, 14 / 15.0f}, {15, true, 1}, {600, true, 1}};
  for (const Case& c : cases) {
    At(c.second);
    keys->ShowMessageBox();
    skis->ShowMessageBox();
    EXPECT_EQ(keys->allowClick(), c.allowed) << c.second;
    EXPECT_EQ(skis->allowClick(), c.allowed) << c.second;
    EXPECT_NEAR(keys->progress(), c.progress, 1e-4) << c.second;
  }
  // A later start keeps the first stamp.
  qv::LoadDataGame::ForgetStart();
  At(3);
  scene->CreateObject("Loader2")->AddComponent<qv::LoadDataGame>();
  Frames(1);
  At(15);
  keys->ShowMessageBox();
  EXPECT_TRUE(keys->allowClick());
}

TEST_F(Cooldown, OnlyAVideoWatchedToTheEndPaysAndEveryRequestRestartsTheWait) {
  At(0);
  Modules::SaveNewDateTime("GetKey");
  auto* keys = scene->CreateObject("DialogGetKeys")->AddComponent<qv::CooldownKey>();
  Frames(1);
  // A video that answers at once, watched or not.
  struct Video : qv::RewardedVideo {
    bool watched = false;
    bool IsLoaded() const override { return true; }
    void Show(std::function<void(bool)> done) override { done(watched); }
  } video;
  qv::RewardedVideo::Set(&video);
  bool& watched = video.watched;
  struct Case {
    int second;
    bool watched;
    int keysAfter;
  } cases[] = {
      {10, true, 0},   // too early: only a click
      {15, false, 0},  // not watched: nothing, the wait starts again
      {29, true, 0},   // 14 s after that request
      {30, true, 1},   // watched to the end: one key
      {31, true, 1},   // a second tap right after does not pay twice
  };
  for (const Case& c : cases) {
    At(c.second);
    watched = c.watched;
    keys->ShowMessageBox();
    keys->ButtonViewAdsClick();
    EXPECT_EQ(Modules::totalKey, c.keysAfter) << c.second;
  }
  Relaunch();
  EXPECT_EQ(Modules::totalKey, 1);
  // Without the advert layer nothing is ever granted.
  qv::RewardedVideo::Set(nullptr);
  At(100);
  keys->ShowMessageBox();
  keys->ButtonViewAdsClick();
  EXPECT_EQ(Modules::totalKey, 1);
}

TEST_F(Cooldown, AClockSetBackClearsTheGoodAndRestartsTheWait) {
  At(0);
  Modules::SaveNewDateTime("GetSkis");
  Modules::totalSkis = 7;
  Modules::SaveSkis();
  engine::GameObject* o = scene->CreateObject("DialogGetSkis");
  auto* skis = o->AddComponent<qv::CooldownSkis>();
  Frames(1);
  At(-20);  // the device clock now reads before the saved start
  skis->ShowMessageBox();
  EXPECT_EQ(Modules::totalSkis, 0);
  EXPECT_FALSE(skis->allowClick());
  EXPECT_FALSE(o->activeSelf());  // the dialog closed
  At(-6);
  o->SetActive(true);
  skis->ShowMessageBox();
  EXPECT_FALSE(skis->allowClick());  // 14 s into the new wait
  At(-5);
  skis->ShowMessageBox();
  EXPECT_TRUE(skis->allowClick());
  Relaunch();
  EXPECT_EQ(Modules::totalSkis, 0);
}

}  // namespace
