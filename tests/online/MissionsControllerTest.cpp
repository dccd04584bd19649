// The mission and challenge dialogs: the fetch, the day rule, accept and abandon, saved strings.
#include <memory>

#include "OnlineFixture.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "online/ChallengeController.h"
#include "online/DailyData.h"
#include "online/ListMissionsClass.h"
#include "online/MissionsController.h"

using qv::AllLanguages;
using qv::ChallengeController;
using qv::DailyData;
using qv::MissionsController;
using qv::Modules;
using qv::SaveLoadData;

namespace {

const char* kMission = "M01;2026-12-22;1;15;0;300";
// Five fields where a mission has six. The reward kind is 1, and the amount is drawn from 300 up
// to, but not including, 800.
const char* kChallenge = "C01;2026-12-22;RUN;1;300,800";

// Puts both controllers on one page, where they share the message box and the content object, and
// fills the static lists of items and reward icons.
class DailyOffer : public qvtest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Four items take icons 0 to 3 and five rewards take icons 4 to 8, so item kind 1 shows
    // icons[1] and reward kind 0 shows icons[4]. An item kind of 9 is beyond the list.
    for (int i = 0; i < 4; ++i) items.push_back(std::make_unique<qv::ListMissionsClass>(&icons[i], nullptr));
    for (int i = 0; i < 5; ++i) Modules::listIconBonus.push_back(&icons[4 + i]);
    for (auto& i : items) Modules::listMissions.push_back(i.get());
    Modules::newMissions = Modules::newChallenge = false;
    auto* page = scene->CreateObject("PageMainGame");
    box = scene->CreateObject("MessageMissions", &page->transform);
    content = scene->CreateObject("Content", &box->transform);
    missions = page->AddComponent<MissionsController>();
    challenge = page->AddComponent<ChallengeController>();
    for (qv::DailyOfferController* c :
         {static_cast<qv::DailyOfferController*>(missions), static_cast<qv::DailyOfferController*>(challenge)}) {
      c->messageBox = box;
      c->parentContent = content;
      c->textTitle = Widget<engine::ui::Text>(box, "TextTitle");
      c->textInfo = Widget<engine::ui::Text>(box, "TextInfo");
      c->textNote = Widget<engine::ui::Text>(box, "TextNote");
      c->textNoContent = Widget<engine::ui::Text>(box, "TextNoContent");
      c->textApplyCancel = Widget<engine::ui::Text>(box, "TextApplyCancel");
      c->imageButApplyCancel = Widget<engine::ui::Image>(box, "ButtonApplyCancel");
    }
    noContent = missions->textNoContent->gameObject();
    // The loop gave each controller its own text for the empty state. The challenge now takes the
    // mission's, so EmptyState can look at one object for both.
    challenge->textNoContent = missions->textNoContent;
    missions->iconRequire = Widget<engine::ui::Image>(content, "IconRequire");
    missions->numRequire = Widget<engine::ui::Text>(content, "NumRequire");
    missions->iconResult = Widget<engine::ui::Image>(content, "IconResult");
    missions->numResult = Widget<engine::ui::Text>(content, "NumResult");
    challenge->textValueText = Widget<engine::ui::Text>(content, "TextValue");
    web.Set("/GetMissions.php", {kMission});
    web.Set("/GetChallenge.php", {kChallenge});
  }
  // The static lists outlive the fixture and point into its members, so they are emptied before
  // those members are destroyed.
  void TearDown() override {
    Modules::listMissions.clear();
    Modules::listIconBonus.clear();
    OnlineTest::TearDown();
  }
  template <class W>
  W* Widget(engine::GameObject* parent, const char* name) {
    auto* g = scene->CreateObject(name, &parent->transform);
    g->AddComponent<engine::ui::RectTransform>();
    return g->AddComponent<W>();
  }
  // Opens the dialog as the main page's reset does and waits for the fetch, if any.
  void Prepare(qv::DailyOfferController* c) {
    c->StartShowMessage(true);
    // A failed assertion here leaves only Prepare, and the test itself goes on. When nothing is
    // fetched, the wait ends at once.
    ASSERT_TRUE(RunUntil([&] { return c->runningTasks() == 0; }));
  }
  bool EmptyState(qv::DailyOfferController* c) {
    return !c->contentShown() && noContent->activeSelf() && !content->activeSelf() && !c->showsCancel();
  }

  engine::ui::Sprite icons[9];
  std::vector<std::unique_ptr<qv::ListMissionsClass>> items;
  engine::GameObject *box = nullptr, *content = nullptr, *noContent = nullptr;
  MissionsController* missions = nullptr;
  ChallengeController* challenge = nullptr;
};

TEST_F(DailyOffer, FirstOfferOfAStartIsAcceptedAtOnceAndSaved) {
  Prepare(missions);
  auto seen = web.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].fields, (std::vector<std::pair<std::string, std::string>>{{"table", "MissionsVesk"}}));
  EXPECT_EQ(Modules::dataMissionsNew, kMission);
  EXPECT_EQ(Modules::dataMissionsUse, kMission);
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissions", true), kMission);
  // Cleared once a mission has been accepted, so a later offer in the same start waits for Apply.
  EXPECT_FALSE(Modules::autoGetMissions);
  EXPECT_TRUE(missions->showsCancel());
  EXPECT_EQ(missions->imageButApplyCancel->color, missions->colorCancel);
  // The progress of the accepted mission.
  EXPECT_EQ(Modules::indexItemMissions, 1);
  EXPECT_EQ(Modules::totalItemMissions, 15);
  EXPECT_EQ(Modules::indexBonusMissions, 0);
  EXPECT_EQ(Modules::totalBonusMissions, 300);
  EXPECT_EQ(Modules::runItemMissions, 0);
  // What the dialog shows.
  EXPECT_EQ(missions->numRequire->text, "x15");
  EXPECT_EQ(missions->numResult->text, "x300");
  EXPECT_EQ(missions->iconRequire->sprite, &icons[1]);
  EXPECT_EQ(missions->iconResult->sprite, &icons[4]);
  EXPECT_EQ(missions->textTitle->text, AllLanguages::Text(AllLanguages::menuMissions));
  EXPECT_EQ(missions->textApplyCancel->text, AllLanguages::Text(AllLanguages::menuCancel));
  EXPECT_EQ(missions->textTitle->font, engine::Font::LoadAsset(AllLanguages::listFontLangA[0]));
  EXPECT_EQ(missions->textInfo->font, engine::Font::LoadAsset(AllLanguages::listFontLangB[0]));

  Prepare(challenge);
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataChallenge", true), kChallenge);
  EXPECT_EQ(challenge->textValueText->text, "RUN");
  EXPECT_EQ(Modules::listTextRequire, (std::vector<std::string>{"R", "U", "N"}));
  EXPECT_TRUE(Modules::listTextColect.empty());
  EXPECT_EQ(Modules::indexBonusChallenge, 1);
  EXPECT_GE(Modules::totalBonusChallenge, 300);
  EXPECT_LT(Modules::totalBonusChallenge, 800);
}

TEST_F(DailyOffer, ARunningMissionIsShownWithoutAsking) {
  Modules::dataMissionsUse = "M02;x;2;10;1;2";
  Modules::runItemMissions = 7;
  Prepare(missions);
  EXPECT_TRUE(web.Seen().empty());
  // Showing a running mission clears this flag as well, though nothing was fetched.
  EXPECT_FALSE(Modules::autoGetMissions);
  EXPECT_TRUE(missions->contentShown());
  EXPECT_TRUE(missions->showsCancel());
  EXPECT_EQ(missions->numRequire->text, "x10");
  EXPECT_EQ(Modules::runItemMissions, 0) << "counters read again from the running string";
}

// The mission sent with status 500 is valid text, so the status alone has to refuse it. The range
// 800,300 is refused because its lower bound is above the upper one.
TEST_F(DailyOffer, RepliesThatCannotBeOfferedShowTheEmptyState) {
  struct {
    const char* path;
    qvtest::StandInServer::Reply reply;
    bool mission;
  } cases[] = {
      {"/GetMissions.php", {"null"}, true},
      {"/GetMissions.php", {""}, true},
      {"/GetMissions.php", {"M01;x;1;15;0"}, true},  // five fields to the mission request
      {"/GetMissions.php", {"M01;x;1;15;0;300;9"}, true},
      {"/GetMissions.php", {"M01;x;9;15;0;300"}, true},  // an item the game does not have
      {"/GetMissions.php", {"M01;x;1;-5;0;300"}, true},  // not plain digits
      {"/GetMissions.php", {"M01;x;1;15;7;300"}, true},  // no such reward
      {"/GetMissions.php", {kMission, 500}, true},
      {"/GetChallenge.php", {"C01;x;RUN;1;300,800;9"}, false},  // six fields to the challenge request
      {"/GetChallenge.php", {"C01;x;;1;300,800"}, false},
      {"/GetChallenge.php", {"C01;x;RUN;1;300"}, false},
      {"/GetChallenge.php", {"C01;x;RUN;1;800,300"}, false},
  };
  // No reply here is accepted, so the running strings stay empty and the flags stay set, and the
  // next case again starts like the first offer of a start.
  for (auto& c : cases) {
    web.Set(c.path, c.reply);
    qv::DailyOfferController* ctl = c.mission ? static_cast<qv::DailyOfferController*>(missions) : challenge;
    Prepare(ctl);
    EXPECT_TRUE(EmptyState(ctl)) << c.reply.body;
    EXPECT_TRUE(Modules::dataMissionsUse.empty() && Modules::dataChallengeUse.empty()) << c.reply.body;
    EXPECT_TRUE(Modules::autoGetMissions && Modules::autoGetChallenge) << c.reply.body;
  }
}

// An offer equal to the last completed string is refused unless newMissions is set. Nothing is
// accepted in the first half, so the second half still gets the first offer of the start and needs
// no Apply.
TEST_F(DailyOffer, TheMissionCompletedTodayIsNotOfferedAgainUntilANewDay) {
  Modules::dataMissionsOld = kMission;
  Modules::newMissions = false;
  Prepare(missions);
  EXPECT_TRUE(EmptyState(missions));
  EXPECT_TRUE(Modules::dataMissionsUse.empty());

  Modules::newMissions = true;  // after midnight and a restart
  Prepare(missions);
  EXPECT_EQ(Modules::dataMissionsUse, kMission);
}

TEST_F(DailyOffer, TheDayRuleAtStartUp) {
  Modules::DateTime day{2026, 12, 22, 23, 59, 0};
  Modules::SetClockForTests(&day);
  Modules::LoadDataSave();
  EXPECT_TRUE(Modules::newMissions && Modules::newChallenge);
  Modules::LoadDataSave();  // a second start the same day
  EXPECT_FALSE(Modules::newMissions || Modules::newChallenge);
  // Only two minutes pass, from 23:59 to 00:01, but the date changes: the rule compares calendar
  // days, not elapsed hours.
  Modules::DateTime next{2026, 12, 23, 0, 1, 0};
  Modules::SetClockForTests(&next);
  Modules::LoadDataSave();
  EXPECT_TRUE(Modules::newMissions && Modules::newChallenge);
  EXPECT_EQ(SaveLoadData::LoadData("SaveOldDay", true), "23;12;2026");
  Modules::SetClockForTests(nullptr);
}

TEST_F(DailyOffer, AbandonFetchesAgainAndTheSameMissionWaitsForApply) {
  Prepare(missions);  // accepted at once: the first offer of this start
  ASSERT_TRUE(missions->showsCancel());
  // Abandoning empties the running string, saves that at once and starts a new fetch, which is why
  // a wait follows.
  missions->ButtonApplyCancelClick();  // abandon
  EXPECT_TRUE(Modules::dataMissionsUse.empty());
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissions", true), "");
  ASSERT_TRUE(RunUntil([&] { return missions->runningTasks() == 0; }));
  EXPECT_EQ(web.Count("/GetMissions.php"), 2);
  EXPECT_TRUE(missions->contentShown());
  EXPECT_FALSE(missions->showsCancel()) << "offered again, with Apply";
  EXPECT_EQ(missions->imageButApplyCancel->color, missions->colorApply);
  EXPECT_TRUE(Modules::dataMissionsUse.empty()) << "not accepted by itself";

  // Stands for a count left over from before, which Apply has to set back to 0.
  Modules::runItemMissions = 4;
  missions->ButtonApplyCancelClick();  // apply
  EXPECT_EQ(Modules::dataMissionsUse, kMission);
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissions", true), kMission);
  EXPECT_EQ(Modules::runItemMissions, 0);
  EXPECT_TRUE(missions->showsCancel());
  EXPECT_TRUE(box->activeSelf());
}

TEST_F(DailyOffer, ApplyOnTheEmptyStateAndCloseBothSaveAndClose) {
  web.Set("/GetChallenge.php", {"null"});
  Prepare(challenge);
  ASSERT_TRUE(EmptyState(challenge));
  // With nothing to accept, the button closes the box and asks the server for nothing more, so the
  // count stays at 1.
  challenge->ButtonApplyCancelClick();
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(web.Count("/GetChallenge.php"), 1);

  box->SetActive(true);
  // Set in memory only, so finding it in the save below shows that closing writes it.
  Modules::dataChallengeUse = kChallenge;
  challenge->ButtonCloseClick();
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataChallenge", true), kChallenge);
}

TEST_F(DailyOffer, TheCancelTextOfAnyLanguageMeansAbandon) {
  Modules::dataMissionsUse = kMission;
  Prepare(missions);
  Modules::indexLanguage = 2;
  // The language is 2 but the button still carries entry 7, so the click has to recognise cancel
  // from another entry of the table than the current language's.
  missions->textApplyCancel->text = AllLanguages::menuCancel[7];  // a text of another language still there
  missions->ButtonApplyCancelClick();
  EXPECT_TRUE(Modules::dataMissionsUse.empty());
}

TEST(DailyStrings, LettersAndChallengeRewardRange) {
  EXPECT_EQ(DailyData::Letters("RUN"), (std::vector<std::string>{"R", "U", "N"}));
  // É takes two bytes in UTF-8, so the split goes by character: three letters, not five bytes.
  EXPECT_EQ(DailyData::Letters("ÉTÉ"), (std::vector<std::string>{"É", "T", "É"}));
  // The empty field is kept, so the fields after it stay in their places.
  EXPECT_EQ(DailyData::Split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
  // The reward is drawn anew for each run, always within [min, max).
  Modules::SetDefaults();
  Modules::dataChallengeUse = "C;x;AB;0;1,3";
  // Indexed by the reward itself, 1 or 2, with entry 0 unused. The assertion in the loop ends the
  // test before another value could be used as an index.
  bool seen[3] = {};
  // If 1 and 2 are equally likely, 64 draws miss one of them with a chance of 2 in 2^64.
  for (int i = 0; i < 64; ++i) {
    Modules::ResetChallenge();
    ASSERT_TRUE(Modules::totalBonusChallenge == 1 || Modules::totalBonusChallenge == 2);
    seen[Modules::totalBonusChallenge] = true;
  }
  EXPECT_TRUE(seen[1] && seen[2]);
  // A damaged saved string reads as zeros instead of reading past its fields.
  Modules::dataMissionsUse = "M;x;2";
  Modules::ResetMissions();
  // The third field is present and is read; the fourth is missing and gives 0.
  EXPECT_EQ(Modules::indexItemMissions, 2);
  EXPECT_EQ(Modules::totalItemMissions, 0);
}

}  // namespace

namespace {

TEST_F(DailyOffer, AnAcceptedChallengeSurvivesARestart) {
  Modules::LoadDataSave();  // a start: the progress is read before anything is saved
  Prepare(challenge);
  ASSERT_EQ(Modules::dataChallengeUse, kChallenge);
  // The next start reads the saved progress again.
  Modules::SetDefaults();
  // Puts the key back to its initial value and opens the store again from the data directory, as a
  // new process would, so the load depends on what was written and not on what memory still held.
  SaveLoadData::khoaBiMat = SaveLoadData::kInitialKey;
  engine::KeyValueStore::Open(dataDir);
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::dataChallengeUse, kChallenge);
}

}  // namespace
