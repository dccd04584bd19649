/*
 * Checks the translated texts of AllLanguages against fixed names, counts and sample rows, and
 * against rules on their form. AllRows flattens single keys and table items into one labelled
 * list, which the form tests walk language by language with the UTF-8, markup and character-count
 * helpers. A text is addressed by its position in the language order, where 0 is English, so much
 * here pins order as well as content. The current language is shared state, read through a pointer
 * that the LanguageIndex fixture redirects; tests that change the language restore it afterwards.
 */
#include "lang/AllLanguages.h"

#include "core/Modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

// The names scene data and pages use, in table order.
const std::vector<std::string> kTextKeyNames = {
    "menuWaitMoment",
    "menuTapToPlay",
    "menuGetFree",
    "menuOn",
    "menuOff",
    "menuLow",
    "menuMedium",
    "menuHigh",
    "menuFriend",
    "menuCountry",
    "menuApply",
    "menuCancel",
    "menuUpVideo",
    "menuMissions",
    "menuChallenge",
    "menuTitleMissions",
    "menuTitleChallenge",
    "menuNoMissions",
    "menuNoChallenge",
    "menuNoteMissions",
    "menuNoteChallenge",
    "menuTopRun",
    "menuHero",
    "menuShop",
    "menuOnline",
    "menuPlay",
    "menuGetHoverboard",
    "menuGetKeys",
    "menuShare",
    "menuButtonShare",
    "menuNoteShare",
    "menuInvite",
    "menuButtonInvite",
    "menuNoteInvite",
    "menuFindOpponents",
    "menuRate",
    "menuButtonRate",
    "menuNoteRate",
    "menuNoteHoverboard",
    "menuNoteKeys",
    "menuPleaseWait",
    "menuClickView",
    "menuSetting",
    "menuLanguage",
    "menuBGMusic",
    "menuActionSound",
    "menuLevelEffect",
    "menuSkyEffect",
    "menuSensitivity",
    "menuSpeedJump",
    "menuCompititor",
    "menuCurvedWorld",
    "menuReduceMotion",
    "menuPrivacyPolicy",
    "menuQuitGame",
    "menuExportProgress",
    "menuImportProgress",
    "menuProgressExported",
    "menuProgressNotExported",
    "menuProgressNotImported",
    "menuInforDetail",
    "menuInforStart",
    "menuInforEnd",
    "menuMessageInvite",
    "menuTitleInvite",
    "playBonus",
    "playRoad",
    "playWinTop",
    "playLoseTop",
    "playWinDown",
    "playLoseDown",
    "playYouWin",
    "playYouLose",
    "playCoins",
    "playWinXTimes",
    "playBonusTitle",
    "playBonusButton",
    "playRematch",
    "playBonusContent",
    "playHighScore",
    "playToBeat",
    "playSwipeLeft",
    "playSwipeRight",
    "playSwipeUp",
    "playSwipeDown",
    "playUseHoverboard",
    "playUseHoverbike",
    "playBeginMove",
    "playSaveMe",
    "playSetting",
    "playGoHome",
    "playStartIn",
    "playKeyNeed",
    "heroCharacters",
    "heroHoverboard",
    "heroNotEnough",
    "heroSelected",
    "heroUnlocked",
    "topScore",
    "topNoName",
    "topDefaultName",
    "topDoubleCoin",
    "topLoading",
    "topLoadFailed",
    "topRetry",
    "topRaceRun",
    "topThisRun",
    "topTopFriend",
    "topTopCountry",
    "topTopWorld",
    "topTopMultiplayer",
    "topLoginFacebook",
    "topNoteGetStart",
    "topNoteGetEnd",
    "shopButtonBuy",
    "shopBuyItem",
    "shopUpgrades",
    "shopSingleUse",
    "shopTotal",
    "shopUseRight",
    "shopNotEnough",
    "shopMaxLevel",
    "shopMaxNumber",
    "shopHoverboard",
    "shopChestBox",
    "shopHeadStart",
    "shopScoreBooster",
    "shopJetpack",
    "shopSneaker",
    "shopCoinMagnet",
    "shop2xMultiplier",
    "shopHoverbike",
    "shopDetailUpgrades",
    "shopDetailHoverboard",
    "shopDetailChestbox",
    "shopDetailHeadstart",
    "shopDetailScoreBooster",
    "otherNewHighScore",
    "otherTapContinue",
    "otherTapOpen",
    "notifiTitle",
    "notifiContent",
    "socialFriends",
    "socialLogIn",
    "socialLoggedIn",
    "socialYourCode",
    "socialNoteLogIn",
    "socialYourName",
    "socialAdd",
    "socialOk",
    "socialNoConnection",
    "socialCodeLength",
    "socialFriendAdded",
    "socialFriendRequested",
    "socialRequests",
    "socialRequestsNote",
    "socialNoRequests",
    "socialDeclined",
    "socialSignOut",
    "socialSignOutNote",
    "socialSignOutOthers",
    "socialSignedOutOthers",
    "menuInviteCopied",
    "menuInviteUntil",
    "saveNotSaved",
    "saveFolderInUse",
    "saveNotVerified",
};

// Every text of the table with a label for failure messages: keys and the items of the tables.
struct Row {
  // A single key uses its bare name; a table item adds its position, as in "heroInfoHero[3]".
  std::string label;
  // Points at the table's own entry and owns nothing.
  const LangText* text;
};

// Puts single keys first, then every item of every table, so a form test needs just one loop and a
// newly listed text is covered without editing the tests.
std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (const auto& k : AllLanguages::Keys()) rows.push_back({std::string(k.name), k.text});
  for (const auto& t : AllLanguages::Tables())
    for (size_t i = 0; i < t.table->size(); ++i)
      rows.push_back({std::string(t.name) + "[" + std::to_string(i) + "]", &(*t.table)[i]});
  return rows;
}

// Walks the string one character at a time: the lead byte gives the length, then each following
// byte must have the top bits 10. For "é" (C3 A9), C3 >> 5 is 6, so the length is 2, and A9 >> 6
// is 2, so it passes. An empty string passes too, which is why the caller tests for emptiness
// separately.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    // Plain char may be signed; without the cast a byte from 0x80 up could be negative and pass
    // for ASCII in the next test.
    const auto c = static_cast<unsigned char>(s[i]);
    // The shifts match the lead patterns 110, 1110 and 11110. A stray continuation byte such as
    // 0x80 matches none of them and gets 0, which is rejected.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Rejects a character cut off by the end of the string before the inner loop could read past
    // it.
    if (len == 0 || i + len > s.size()) return false;
    for (size_t j = 1; j < len; ++j)
      if ((static_cast<unsigned char>(s[i + j]) >> 6) != 0x2) return false;
    i += len;
  }
  return true;
}

// The colours of a text's coloured runs, in order; "!" marks broken markup (a close without
// an open, a run left open, a nested run or an unterminated tag).
std::vector<std::string> ColourRuns(const std::string& s) {
  static const std::string open = "<color=", close = "</color>";
  std::vector<std::string> runs;
  bool inRun = false;
  for (size_t i = 0; i < s.size();) {
    // The index stays below the size, so compare cannot throw, and near the end it compares just
    // the bytes left, which then fail to match.
    if (s.compare(i, open.size(), open) == 0) {
      const size_t end = s.find('>', i);
      // An unterminated tag must be caught before end is used below, where npos would give a wrong
      // length and position.
      if (inRun || end == std::string::npos) return {"!"};
      // Keeps what lies between "=" and ">". In "a <color=green>b" the tag starts at 2 and ">" is
      // at 14, so 14 - 2 - 7 = 5 characters are taken: "green".
      runs.push_back(s.substr(i + open.size(), end - i - open.size()));
      inRun = true;
      i = end + 1;
    } else if (s.compare(i, close.size(), close) == 0) {
      if (!inRun) return {"!"};
      inRun = false;
      i += close.size();
    } else {
      // Stepping by single bytes is fine within multi-byte characters, since their bytes are all
      // 0x80 or above and cannot look like "<".
      ++i;
    }
  }
  if (inRun) return {"!"};
  // Empty for a text without markup, which keeps plain text distinct from broken markup.
  return runs;
}

// Counts bytes, so it suits ASCII characters such as a line break or "?". The cast gives an
// unsigned result to compare with other counts.
size_t Count(const std::string& s, char c) { return static_cast<size_t>(std::count(s.begin(), s.end(), c)); }

TEST(AllLanguages, HoldsEveryKeyByItsNameInTableOrder) {
  const auto keys = AllLanguages::Keys();
  // Has to stop the test on a mismatch, because the loop below uses the same index for both lists.
  ASSERT_EQ(keys.size(), kTextKeyNames.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].name, kTextKeyNames[i]);
    // Compares addresses: looking up a name must lead to the very entry that Keys lists, not to an
    // equal text elsewhere.
    EXPECT_EQ(AllLanguages::Find(kTextKeyNames[i]), keys[i].text) << kTextKeyNames[i];
  }
  EXPECT_EQ(AllLanguages::Find("menuTapToPlay"), &AllLanguages::menuTapToPlay);
  // Lookup is case-sensitive, and an unknown or empty name gives null.
  EXPECT_EQ(AllLanguages::Find("menutaptoplay"), nullptr);
  EXPECT_EQ(AllLanguages::Find(""), nullptr);
  // Tables have a lookup of their own: Find does not see a table's name, and FindTable does not
  // see a single key's.
  EXPECT_EQ(AllLanguages::Find("heroInfoHero"), nullptr);

  EXPECT_EQ(AllLanguages::FindTable("heroInfoHero"), &AllLanguages::heroInfoHero);
  EXPECT_EQ(AllLanguages::FindTable("menuTapToPlay"), nullptr);
  // Item counts are what the characters, boards and box prizes index into.
  EXPECT_EQ(AllLanguages::FindTable("heroInfoHero")->size(), 7u);
  EXPECT_EQ(AllLanguages::FindTable("heroInfoHoverboard")->size(), 10u);
  EXPECT_EQ(AllLanguages::FindTable("otherNameItemBonus")->size(), 5u);
  EXPECT_EQ(AllLanguages::FindTable("otherInfoItemBonus")->size(), 5u);
}

TEST(AllLanguages, EveryTextIsPresentTrimmedAndValidUtf8) {
  for (const Row& r : AllRows())
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      const std::string& s = (*r.text)[static_cast<size_t>(lang)];
      SCOPED_TRACE(r.label + " language " + std::to_string(lang));
      // Must stop here on an empty text, since front and back below are undefined for an empty
      // string.
      ASSERT_FALSE(s.empty());
      EXPECT_TRUE(IsValidUtf8(s));
      EXPECT_NE(s.front(), ' ');
      EXPECT_NE(s.back(), ' ');
      EXPECT_EQ(s.find("  "), std::string::npos);
    }
}

TEST(AllLanguages, MarkupAndLineBreaksFollowTheEnglishText) {
  for (const Row& r : AllRows()) {
    const std::string& en = (*r.text)[0];
    const auto enRuns = ColourRuns(en);
    // Broken English has to stop the test: a translation broken as well would also yield "!", and
    // the two would compare equal.
    ASSERT_TRUE(enRuns.empty() || enRuns[0] != "!") << r.label;
    for (int lang = 1; lang < kLanguageCount; ++lang) {
      const std::string& s = (*r.text)[static_cast<size_t>(lang)];
      SCOPED_TRACE(r.label + " language " + std::to_string(lang) + ": " + s);
      // Compares colours and their order, so a translation that swaps two differently coloured
      // runs fails even though its markup is well formed.
      EXPECT_EQ(ColourRuns(s), enRuns);
      EXPECT_EQ(Count(s, '\n'), Count(en, '\n'));
    }
  }
}

TEST(AllLanguages, BrokenMarkupIsCaughtByTheChecker) {
  EXPECT_EQ(ColourRuns("a <color=green>b</color> c <color=lime>d</color>"),
            (std::vector<std::string>{"green", "lime"}));
  // One input for each way to fail: a run left open at the end, a close without an open, a run
  // inside a run, and a tag with no ">".
  for (const char* bad :
       {"<color=green>open", "close</color>", "<color=green><color=lime>x</color></color>", "<color=green"})
    EXPECT_EQ(ColourRuns(bad), std::vector<std::string>{"!"}) << bad;
}

TEST(AllLanguages, GivenRowsStandAsTheyAre) {
  struct Case {
    // A reference, so the comparison reads the live entry, while the expected row is held by
    // value.
    const LangText& key;
    LangText expected;
  };
  const Case cases[] = {
      {AllLanguages::menuTapToPlay,
       {"Tap to play", "Побежали!", "Appuyez pour jouer", "Tippen sie spielen", "Toque para jugar", "Toque para jogar",
        "انقر للعب", "タップして プレイ", "재생하려면 탭하세요", "点击开始", "Táp để chơi"}},
      {AllLanguages::menuMedium,
       {"Medium", "Средне", "Moyen", "Mittel", "Medio", "Médio", "متوسطة", "媒体", "중간", "中", "Thường"}},
      {AllLanguages::shopNotEnough,
       {"Not enough coin", "Недостаточно монет", "Pas assez coin", "Nicht genug münze", "No suficiente moneda",
        "Não moeda suficiente", "لا يكفي عملة", "コインが 足りない", "충분하지 동전", "没有足够的硬币", "Không đủ xu"}},
      {AllLanguages::otherTapOpen,
       {"Tap to open!", "Нажми, чтобы открыть!", "Appuyez pour ouvrir!", "Tippen sie zu öffnen!", "Toque para abrir!",
        "Toque para abrir!", "اضغط للفتح!", "タップして 開く！", "탭하여여십시오!", "点击打开！", "Chạm để mở hộp!"}},
      {AllLanguages::listLanguage,
       {"English", "Русский", "Français", "Deutsch", "Español", "Português", "عربى", "日本語", "한국어", "中文",
        "Tiếng Việt"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected) << c.expected[0];
}

TEST(AllLanguages, ComposedTextsUseTheNameAndTheInviteBonus) {
  EXPECT_EQ(AllLanguages::gameName, "Quorvane");
  EXPECT_EQ(AllLanguages::menuNoteInvite[0],
            "Send out invitations to your friends <color=green>(300 coins/ friend)</color>. "
            "The more friends you invite, the more coins you will get.");
  // The amount must appear in ASCII digits in every language; a translation with other numerals or
  // a grouped number would fail.
  for (int lang = 0; lang < kLanguageCount; ++lang)
    EXPECT_NE(AllLanguages::menuNoteInvite[static_cast<size_t>(lang)].find("300"), std::string::npos) << lang;
  // Sets the defaults first so the next comparison does not depend on what ran earlier in the
  // process.
  Modules::SetDefaults();
  EXPECT_EQ(Modules::coinBonusInvite, kDefaultCoinBonusInvite);  // the note and the payout agree

  // Languages 0 to 9 share the English wording of these three texts; only index 10, Vietnamese,
  // has its own, written without accents.
  for (int lang = 0; lang < 10; ++lang) {
    const auto i = static_cast<size_t>(lang);
    EXPECT_EQ(AllLanguages::menuInforDetail[i], "Quorvane is a fun, addicting, endless running game.");
    EXPECT_EQ(AllLanguages::menuInforStart[i], "I scored");
    EXPECT_EQ(AllLanguages::menuInforEnd[i], "points, in Quorvane, what about you?");
  }
  EXPECT_EQ(AllLanguages::menuInforDetail[10], "Quorvane rat vui. hap dan, mot the loai tro choi chay vo han.");
  EXPECT_EQ(AllLanguages::menuInforStart[10], "Toi dat duoc");
  EXPECT_EQ(AllLanguages::menuInforEnd[10], "diem, trong tro choi Quorvane, con ban thi sao?");
}

// The "?" stands for the number of wins, so a translation phrased as a question would hold two and
// fail.
TEST(AllLanguages, WinCountTitleKeepsExactlyOnePlaceholder) {
  for (int lang = 0; lang < kLanguageCount; ++lang)
    EXPECT_EQ(Count(AllLanguages::playWinXTimes[static_cast<size_t>(lang)], '?'), 1u) << lang;
}

// Compares across languages, not just at equal positions: one language's Apply matching another's
// Cancel fails as well.
TEST(AllLanguages, ApplyAndCancelNeverShareAText) {
  // The missions button is read back as "Cancel" when its text is any language's Cancel.
  for (const std::string& apply : AllLanguages::menuApply)
    for (const std::string& cancel : AllLanguages::menuCancel) EXPECT_NE(apply, cancel);
}

// These lists are matched by position alone, so a language added or moved in one has to be added
// or moved in all of them.
TEST(AllLanguages, LanguageListsLineUp) {
  EXPECT_EQ(AllLanguages::listLangShort, (LangText{"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"}));
  for (bool supported : AllLanguages::listSupport) EXPECT_TRUE(supported);
  EXPECT_EQ(AllLanguages::IndexOfShort("EN"), 0);
  EXPECT_EQ(AllLanguages::IndexOfShort("VN"), 10);
  EXPECT_EQ(AllLanguages::IndexOfShort("US"), -1);  // an English device's country code
  // Codes match in upper case only; -1 means not found, so a caller must check it before using it
  // as an index.
  EXPECT_EQ(AllLanguages::IndexOfShort("en"), -1);
  EXPECT_EQ(AllLanguages::IndexOfShort(""), -1);
  EXPECT_EQ(AllLanguages::listIconLang.size(), size_t{kLanguageCount});
  EXPECT_EQ(AllLanguages::listFontLangA.size(), size_t{kLanguageCount});
  EXPECT_EQ(AllLanguages::listFontLangB.size(), size_t{kLanguageCount});
}

TEST(AllLanguages, FollowsTheGameLanguageByDefault) {
  // The language is global, so it is put back at the end. The checks between are EXPECTs, which do
  // not leave the test early and skip that step.
  const int saved = Modules::indexLanguage;
  // Index 7 is Japanese. Setting the variable is enough: the next Text call follows it with no
  // further step.
  Modules::indexLanguage = 7;
  EXPECT_EQ(AllLanguages::Text(AllLanguages::menuOn), "オン");
  Modules::indexLanguage = 0;
  EXPECT_EQ(AllLanguages::Text(AllLanguages::menuOn), "On");
  Modules::indexLanguage = saved;
}

// Binds the language to a variable of the fixture, so its tests can switch language without
// touching Modules::indexLanguage. GoogleTest builds a new fixture for each test, so each starts
// in English.
class LanguageIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the pointer is redirected, or the original binding is lost.
    saved_ = AllLanguages::languageIndex;
    AllLanguages::languageIndex = &index_;
  }
  // Without this the global pointer would dangle once the fixture is destroyed. It also undoes the
  // null pointer that one test sets.
  void TearDown() override { AllLanguages::languageIndex = saved_; }
  int index_ = 0;
  int* saved_ = nullptr;
};

TEST_F(LanguageIndex, TextFollowsTheBoundIndex) {
  EXPECT_EQ(AllLanguages::Text(AllLanguages::menuOn), "On");
  EXPECT_EQ(AllLanguages::Text(AllLanguages::heroInfoHoverboard, 1),
            "Outspace SL\nLength: 70 cm\nWidth: 22 cm\nWeight: 2.5 kg");
  index_ = 10;
  EXPECT_EQ(AllLanguages::Text(AllLanguages::menuOn), "Bật");
  EXPECT_EQ(AllLanguages::Text(AllLanguages::heroSelected), "ĐÃ CHỌN");
  // Equal addresses show that Text returns a reference into the table rather than a copy; the item
  // comes first, then the language.
  EXPECT_EQ(&AllLanguages::Text(AllLanguages::otherNameItemBonus, 4), &AllLanguages::otherNameItemBonus[4][10]);
  index_ = 3;
  EXPECT_EQ(AllLanguages::Text(AllLanguages::menuOff), "Aus");
}

TEST_F(LanguageIndex, SameTextInEveryLanguage) {
  // The loop counter is the bound index itself, so each pass switches the language that Text
  // reads.
  for (index_ = 0; index_ < kLanguageCount; ++index_) {
    EXPECT_EQ(AllLanguages::Text(AllLanguages::menuMessageInvite), "Come play this great game!");
    EXPECT_EQ(AllLanguages::Text(AllLanguages::menuTitleInvite), "INVITE FRIENDS");
    EXPECT_EQ(AllLanguages::Text(AllLanguages::notifiTitle), AllLanguages::gameName);
  }
}

TEST_F(LanguageIndex, OutOfRangeReadsEnglishAndMissingItemsAreEmpty) {
  // Just below the range, just past it, and far outside. All read index 0 rather than the nearest
  // valid one, so 1000 gives English and not the last language.
  for (int bad : {-1, kLanguageCount, 1000}) {
    index_ = bad;
    EXPECT_EQ(AllLanguages::CurrentIndex(), 0);
    EXPECT_EQ(AllLanguages::Text(AllLanguages::menuHigh), "High");
  }
  // With no index bound at all, Text falls back to English too.
  AllLanguages::languageIndex = nullptr;
  EXPECT_EQ(AllLanguages::Text(AllLanguages::menuHigh), "High");
  // Rebinding has to come before the item checks, so that they run with a valid language, French.
  AllLanguages::languageIndex = &index_;
  index_ = 2;
  // The table has 7 items, so 7 is one past the end and 6 is the last. A bad item gives an empty
  // text, unlike a bad language, which falls back to English.
  EXPECT_EQ(AllLanguages::Text(AllLanguages::heroInfoHero, 7), "");
  EXPECT_EQ(AllLanguages::Text(AllLanguages::heroInfoHero, -1), "");
  EXPECT_NE(AllLanguages::Text(AllLanguages::heroInfoHero, 6), "");
}

}  // namespace
}  // namespace qv
