// The social dialogs in the game scene: the menu's buttons open them, their buttons give each
// reward once, and the friends' code pad types a code.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "app/AutoPlayer.h"
#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/SceneLoader.h"
#include "engine/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "lang/AllLanguages.h"
#include "pages/PageMainGame.h"
#include "social/FacebookController.h"
#include "social/SocialDialogs.h"

using qv::Modules;

namespace {

class SocialDialogs : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    engine::Settings::Set("store", "file:///dev/null");
    engine::Settings::Set("server", "http://127.0.0.1:1");
    Modules::LoadDataSave();
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
    engine::SceneLoader::LoadScene(*scene, "MainGame");
    Frames(2);
    page = qv::PageMainGame::instance();
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    engine::App::SetUrlOpener(nullptr);
    GameTest::TearDown();
    engine::SceneLoader::ClearTemplates();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
    engine::Settings::Reload();
  }
  engine::ui::Button* ButtonAt(engine::GameObject* box, const char* path) {
    engine::Transform* t = box->transform.Find(path);
    return t ? t->gameObject->GetComponent<engine::ui::Button>() : nullptr;
  }
  qv::PageMainGame* page = nullptr;
  std::string oldAssets_, oldGenerated_;
};

TEST_F(SocialDialogs, ShareOpensItsDialogUntilTheCharacterIsGivenThenSharesAtOnce) {
  ASSERT_NE(page->shareFBBox, nullptr);
  page->ButtonShareFacebook();
  Frames(30);
  ASSERT_TRUE(page->shareFBBox->activeSelf());
  auto* share = ButtonAt(page->shareFBBox, "Box/ButtonMain");
  ASSERT_NE(share, nullptr);
  share->Click();
  share->Click();  // a repeated tap while the dialog closes
  Frames(60);
  EXPECT_FALSE(page->shareFBBox->activeSelf());
  EXPECT_TRUE(Modules::CheckReceivedFB());
  EXPECT_EQ(std::count(Modules::listHeroUnlock.begin(), Modules::listHeroUnlock.end(), "002"), 1);
  page->ButtonShareFacebook();  // now straight to the share: no dialog
  Frames(10);
  EXPECT_FALSE(page->shareFBBox->activeSelf());
  EXPECT_EQ(std::count(Modules::listHeroUnlock.begin(), Modules::listHeroUnlock.end(), "002"), 1);
}

TEST_F(SocialDialogs, RateIsSavedOnlyWhenTheStorePageOpenedAndTheCloseButtonOnlyCloses) {
  ASSERT_NE(page->rateBox, nullptr);
  std::vector<std::string> opened;
  bool opens = false;
  engine::App::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return opens;
  });
  page->ButtonRateClick();
  Frames(30);
  ASSERT_TRUE(page->rateBox->activeSelf());
  ButtonAt(page->rateBox, "Box/ButtonClose")->Click();
  Frames(60);
  EXPECT_FALSE(page->rateBox->activeSelf());
  EXPECT_EQ(Modules::clickRate, 0);
  EXPECT_TRUE(opened.empty());
  // No browser to open the page: the dialog closes, nothing is recorded, the prompt may come again.
  page->ButtonRateClick();
  Frames(30);
  ButtonAt(page->rateBox, "Box/ButtonMain")->Click();
  Frames(60);
  EXPECT_FALSE(page->rateBox->activeSelf());
  EXPECT_EQ(Modules::clickRate, 0);
  EXPECT_EQ(opened, std::vector<std::string>{"file:///dev/null"});
  opens = true;
  page->ButtonRateClick();
  Frames(30);
  ButtonAt(page->rateBox, "Box/ButtonMain")->Click();
  Frames(60);
  EXPECT_EQ(Modules::clickRate, 1);
  engine::App::SetUrlOpener(nullptr);
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::clickRate, 1);
}

TEST_F(SocialDialogs, InviteAndFriendsOpenAndThePadTypesACode) {
  page->ButtonInviteFacebook();
  Frames(30);
  EXPECT_TRUE(page->inviteFBBox->activeSelf());
  ButtonAt(page->inviteFBBox, "Box/ButtonClose")->Click();
  Frames(60);
  page->ButtonFriendsClick();
  Frames(30);
  ASSERT_TRUE(page->friendsFBBox->activeSelf());
  auto* dialog = page->friendsFBBox->GetComponent<qv::MessageFriendsFB>();
  ASSERT_NE(dialog, nullptr);
  // K0 is "A", K31 is "9"; at most eight; the backspace takes the last one off.
  for (int k : {0, 31, 8, 1, 2, 3, 4, 5, 6})
    ButtonAt(page->friendsFBBox, ("Box/Keys/K" + std::to_string(k)).c_str())->Click();
  EXPECT_EQ(dialog->entry(), "A9JBCDEF");
  ButtonAt(page->friendsFBBox, "Box/ButtonBack")->Click();
  EXPECT_EQ(dialog->entry(), "A9JBCDE");
  // Every button of the social dialogs is big enough for a finger: 44 reference units or more.
  for (engine::GameObject* box :
       {page->shareFBBox, page->inviteFBBox, page->rateBox, page->friendsFBBox, page->signOutBox}) {
    std::vector<engine::ui::Button*> buttons;
    box->GetComponentsInChildren<engine::ui::Button>(buttons, true);
    for (auto* b : buttons) {
      auto* r = b->gameObject()->GetComponent<engine::ui::RectTransform>();
      ASSERT_NE(r, nullptr);
      if (r->anchorMin == r->anchorMax) {
        EXPECT_GE(r->sizeDelta.x, 44) << b->gameObject()->name;
        EXPECT_GE(r->sizeDelta.y, 44) << b->gameObject()->name;
      }
    }
  }
}

// The sign-out dialog lies over the friends dialog: the autopilot answers it first (its close
// button, which cancels), then the friends dialog, and is back at the menu.
TEST_F(SocialDialogs, TheAutopilotClosesTheSignOutDialogThenTheFriends) {
  ASSERT_NE(page->signOutBox, nullptr);
  page->ButtonFriendsClick();
  qv::PageMainGame::OpenBox(page->signOutBox);
  Frames(30);
  ASSERT_TRUE(page->signOutBox->activeSelf());
  // The autopilot as the game adds it: it answers what is open over the menu, then plays.
  scene->CreateObject("Autopilot")->AddComponent<qv::AutoPlayer>();
  std::vector<std::string> closed;
  for (int i = 0; i < 600 && closed.size() < 2; ++i) {
    bool signOutWasOpen = page->signOutBox->activeSelf(), friendsWasOpen = page->friendsFBBox->activeSelf();
    Frames(1);
    if (signOutWasOpen && !page->signOutBox->activeSelf()) closed.push_back("signout");
    if (friendsWasOpen && !page->friendsFBBox->activeSelf()) closed.push_back("friends");
  }
  EXPECT_EQ(closed, (std::vector<std::string>{"signout", "friends"}));
}

TEST_F(SocialDialogs, TheNamePadAndTheKeyboardTypeANameThatOkSavesAcrossARelaunch) {
  page->ButtonFriendsClick();
  Frames(30);
  auto* dialog = page->friendsFBBox->GetComponent<qv::MessageFriendsFB>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(dialog->naming());
  ButtonAt(page->friendsFBBox, "Box/NameBack")->Click();
  ASSERT_TRUE(dialog->naming());
  EXPECT_EQ(dialog->nameEntry(), "");  // the language's "no name" is not offered for editing
  EXPECT_FALSE(page->friendsFBBox->transform.Find("Box/Keys")->gameObject->activeSelf());
  auto key = [&](char c) {
    size_t i = qv::MessageFriendsFB::kNameKeys.find(c);
    ASSERT_NE(i, std::string_view::npos) << c;
    ButtonAt(page->friendsFBBox, ("Box/NameKeys/N" + std::to_string(i)).c_str())->Click();
  };
  // Each word starts upper case, after a blank, a dash or an apostrophe.
  for (char c : std::string_view("ANN-MARIE O'NEIL")) key(c);
  EXPECT_EQ(dialog->nameEntry(), "Ann-Marie O'Neil");
  ButtonAt(page->friendsFBBox, "Box/ButtonBack")->Click();
  EXPECT_EQ(dialog->nameEntry(), "Ann-Marie O'Nei");

  // The keyboard, a frame at a time: its text, a backspace taking a whole letter, Enter for OK.
  auto frameWith = [&](const char* text, engine::Key k = engine::Key::count) {
    engine::Input::BeginFrame();
    if (text) engine::Input::TextEvent(text);
    if (k != engine::Key::count) engine::Input::KeyEvent(k, true);
    scene->Frame(1.0f / 60.0f);
    if (k != engine::Key::count) engine::Input::KeyEvent(k, false);
  };
  frameWith("l \xc3\xa9");  // "l é"
  EXPECT_EQ(dialog->nameEntry(), "Ann-Marie O'Neil \xc3\xa9");
  frameWith(nullptr, engine::Key::backspace);
  EXPECT_EQ(dialog->nameEntry(), "Ann-Marie O'Neil ");
  frameWith(nullptr, engine::Key::enter);
  EXPECT_FALSE(dialog->naming());
  EXPECT_EQ(Modules::fbName, "Ann-Marie O'Neil");  // the blank at the end trimmed
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::fbName, "Ann-Marie O'Neil");

  // At most 64 letters (counted as letters, not bytes); what would break the server's rows is dropped.
  ButtonAt(page->friendsFBBox, "Box/NameBack")->Click();
  EXPECT_EQ(dialog->nameEntry(), "Ann-Marie O'Neil");
  for (int i = 0; i < 4; ++i) ButtonAt(page->friendsFBBox, "Box/ButtonBack")->Click();
  dialog->TypeName("\n;\t");
  EXPECT_EQ(dialog->nameEntry(), "Ann-Marie O'");
  std::string many;
  for (int i = 0; i < 60; ++i) many += "\xd0\x96";  // Cyrillic Zhe, two bytes each
  dialog->TypeName(many);
  EXPECT_EQ(dialog->nameEntry().size(), 12 + 52 * 2u);
  key('A');
  EXPECT_EQ(dialog->nameEntry().size(), 12 + 52 * 2u);

  // An empty name: the generated name again, and nothing of the old one kept.
  while (!dialog->nameEntry().empty()) ButtonAt(page->friendsFBBox, "Box/ButtonBack")->Click();
  key(' ');
  ButtonAt(page->friendsFBBox, "Box/ButtonAdd")->Click();  // OK on the name pad
  EXPECT_FALSE(dialog->naming());
  const std::string generated = qv::AllLanguages::DefaultName(0, engine::Device::uniqueIdentifier());
  EXPECT_EQ(Modules::fbName, generated);
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::fbName, generated);
}

}  // namespace
