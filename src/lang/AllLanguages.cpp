#include "lang/AllLanguages.h"

#include "core/Modules.h"

namespace qv {

namespace {
// Text returns references, so the empty result must be an object that outlives the call; a
// temporary would leave the caller with a dangling reference.
const std::string emptyText;
}  // namespace

const std::string AllLanguages::gameName{kGameName};

// One entry per language index. An array with too few initialisers still compiles and fills the
// rest with false, so a language added without an entry here would read as unsupported.
const std::array<bool, kLanguageCount> AllLanguages::listSupport = {
    true, true, true, true, true, true, true, true, true, true, true,
};

// Shown in the language list in the language itself; the texts stand as the game has always
// shown them.
const LangText AllLanguages::listLanguage = {
    "English", "Русский", "Français", "Deutsch", "Español",    "Português",
    "عربى",    "日本語",  "한국어",   "中文",    "Tiếng Việt",
};

// What the settings save. Arabic to Vietnamese carry country codes, which is what the
// first-start detection compares the device language with.
const LangText AllLanguages::listLangShort = {
    "EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN",
};

// Asset names until the resource holder hands over the scene's own flags and fonts.
// Latin, Cyrillic and Vietnamese share DejaVu Sans, Arabic needs Noto Sans Arabic and the
// CJK languages WenQuanYi Micro Hei. Micro Hei has no bold face, so CJK titles and buttons take
// Noto Sans CJK Bold (its JP, KR and SC faces) and fall back to Micro Hei where that collection is
// not shipped (the web build: it is 20 MB). The fallback chain (LanguageFonts)
// is for players' names; the table's own texts keep to their language's font, so the Arabic texts
// do without Latin letters and brackets, which Noto Sans Arabic lacks.
std::vector<std::string> AllLanguages::listIconLang = {
    "flags/EN.png", "flags/RU.png", "flags/FR.png", "flags/DE.png", "flags/ES.png", "flags/PT.png",
    "flags/SA.png", "flags/JP.png", "flags/KR.png", "flags/CN.png", "flags/VN.png",
};
std::vector<std::string> AllLanguages::listFontLangA = {
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Bold.ttf",
    "NotoSansArabic-Bold.ttf",
    "NotoSansCJK-Bold.ttc#0|wqy-microhei.ttc",
    "NotoSansCJK-Bold.ttc#1|wqy-microhei.ttc",
    "NotoSansCJK-Bold.ttc#2|wqy-microhei.ttc",
    "DejaVuSans-Bold.ttf",
};
std::vector<std::string> AllLanguages::listFontLangB = {
    "DejaVuSans.ttf",
    "DejaVuSans.ttf",
    "DejaVuSans.ttf",
    "DejaVuSans.ttf",
    "DejaVuSans.ttf",
    "DejaVuSans.ttf",
    "NotoSansArabic-Regular.ttf",
    "wqy-microhei.ttc",
    "wqy-microhei.ttc",
    "wqy-microhei.ttc",
    "DejaVuSans.ttf",
};

// Bound from the start (a constant address), so texts follow the settings without any set-up.
int* AllLanguages::languageIndex = &Modules::indexLanguage;

int AllLanguages::CurrentIndex() {
  // The settings keep the index in range; a bad one must not read past the row.
  const int i = languageIndex ? *languageIndex : 0;
  return (i >= 0 && i < kLanguageCount) ? i : 0;
}

const std::string& AllLanguages::Text(const LangText& key) { return key[static_cast<size_t>(CurrentIndex())]; }

const std::string& AllLanguages::Text(const LangTable& table, int item) {
  if (item < 0 || static_cast<size_t>(item) >= table.size()) return emptyText;
  return table[static_cast<size_t>(item)][static_cast<size_t>(CurrentIndex())];
}

#define QV_LANG_KEY(k) \
  AllLanguages::Key { #k, &AllLanguages::k }

namespace {
constexpr AllLanguages::Key textKeys[] = {
    QV_LANG_KEY(menuWaitMoment),
    QV_LANG_KEY(menuTapToPlay),
    QV_LANG_KEY(menuGetFree),
    QV_LANG_KEY(menuOn),
    QV_LANG_KEY(menuOff),
    QV_LANG_KEY(menuLow),
    QV_LANG_KEY(menuMedium),
    QV_LANG_KEY(menuHigh),
    QV_LANG_KEY(menuFriend),
    QV_LANG_KEY(menuCountry),
    QV_LANG_KEY(menuApply),
    QV_LANG_KEY(menuCancel),
    QV_LANG_KEY(menuUpVideo),
    QV_LANG_KEY(menuMissions),
    QV_LANG_KEY(menuChallenge),
    QV_LANG_KEY(menuTitleMissions),
    QV_LANG_KEY(menuTitleChallenge),
    QV_LANG_KEY(menuNoMissions),
    QV_LANG_KEY(menuNoChallenge),
    QV_LANG_KEY(menuNoteMissions),
    QV_LANG_KEY(menuNoteChallenge),
    QV_LANG_KEY(menuTopRun),
    QV_LANG_KEY(menuHero),
    QV_LANG_KEY(menuShop),
    QV_LANG_KEY(menuOnline),
    QV_LANG_KEY(menuPlay),
    QV_LANG_KEY(menuGetHoverboard),
    QV_LANG_KEY(menuGetKeys),
    QV_LANG_KEY(menuShare),
    QV_LANG_KEY(menuButtonShare),
    QV_LANG_KEY(menuNoteShare),
    QV_LANG_KEY(menuInvite),
    QV_LANG_KEY(menuButtonInvite),
    QV_LANG_KEY(menuNoteInvite),
    QV_LANG_KEY(menuFindOpponents),
    QV_LANG_KEY(menuRate),
    QV_LANG_KEY(menuButtonRate),
    QV_LANG_KEY(menuNoteRate),
    QV_LANG_KEY(menuNoteHoverboard),
    QV_LANG_KEY(menuNoteKeys),
    QV_LANG_KEY(menuPleaseWait),
    QV_LANG_KEY(menuClickView),
    QV_LANG_KEY(menuSetting),
    QV_LANG_KEY(menuLanguage),
    QV_LANG_KEY(menuBGMusic),
    QV_LANG_KEY(menuActionSound),
    QV_LANG_KEY(menuLevelEffect),
    QV_LANG_KEY(menuSkyEffect),
    QV_LANG_KEY(menuSensitivity),
    QV_LANG_KEY(menuSpeedJump),
    QV_LANG_KEY(menuCompititor),
    QV_LANG_KEY(menuCurvedWorld),
    QV_LANG_KEY(menuReduceMotion),
    QV_LANG_KEY(menuRenderScale),
    QV_LANG_KEY(menuAuto),
    QV_LANG_KEY(menuPrivacyPolicy),
    QV_LANG_KEY(menuQuitGame),
    QV_LANG_KEY(menuExportProgress),
    QV_LANG_KEY(menuImportProgress),
    QV_LANG_KEY(menuProgressExported),
    QV_LANG_KEY(menuProgressNotExported),
    QV_LANG_KEY(menuProgressNotImported),
    QV_LANG_KEY(menuInforDetail),
    QV_LANG_KEY(menuInforStart),
    QV_LANG_KEY(menuInforEnd),
    QV_LANG_KEY(menuMessageInvite),
    QV_LANG_KEY(menuTitleInvite),
    QV_LANG_KEY(playBonus),
    QV_LANG_KEY(playRoad),
    QV_LANG_KEY(playWinTop),
    QV_LANG_KEY(playLoseTop),
    QV_LANG_KEY(playWinDown),
    QV_LANG_KEY(playLoseDown),
    QV_LANG_KEY(playYouWin),
    QV_LANG_KEY(playYouLose),
    QV_LANG_KEY(playCoins),
    QV_LANG_KEY(playWinXTimes),
    QV_LANG_KEY(playBonusTitle),
    QV_LANG_KEY(playBonusButton),
    QV_LANG_KEY(playRematch),
    QV_LANG_KEY(playBonusContent),
    QV_LANG_KEY(playHighScore),
    QV_LANG_KEY(playToBeat),
    QV_LANG_KEY(playSwipeLeft),
    QV_LANG_KEY(playSwipeRight),
    QV_LANG_KEY(playSwipeUp),
    QV_LANG_KEY(playSwipeDown),
    QV_LANG_KEY(playUseHoverboard),
    QV_LANG_KEY(playUseHoverbike),
    QV_LANG_KEY(playBeginMove),
    QV_LANG_KEY(playSaveMe),
    QV_LANG_KEY(playSetting),
    QV_LANG_KEY(playGoHome),
    QV_LANG_KEY(playStartIn),
    QV_LANG_KEY(playKeyNeed),
    QV_LANG_KEY(heroCharacters),
    QV_LANG_KEY(heroHoverboard),
    QV_LANG_KEY(heroNotEnough),
    QV_LANG_KEY(heroSelected),
    QV_LANG_KEY(heroUnlocked),
    QV_LANG_KEY(topScore),
    QV_LANG_KEY(topNoName),
    QV_LANG_KEY(topDefaultName),
    QV_LANG_KEY(topDoubleCoin),
    QV_LANG_KEY(topLoading),
    QV_LANG_KEY(topLoadFailed),
    QV_LANG_KEY(topRetry),
    QV_LANG_KEY(topRaceRun),
    QV_LANG_KEY(topThisRun),
    QV_LANG_KEY(topTopFriend),
    QV_LANG_KEY(topTopCountry),
    QV_LANG_KEY(topTopWorld),
    QV_LANG_KEY(topTopMultiplayer),
    QV_LANG_KEY(topLoginFacebook),
    QV_LANG_KEY(topNoteGetStart),
    QV_LANG_KEY(topNoteGetEnd),
    QV_LANG_KEY(shopButtonBuy),
    QV_LANG_KEY(shopBuyItem),
    QV_LANG_KEY(shopUpgrades),
    QV_LANG_KEY(shopSingleUse),
    QV_LANG_KEY(shopTotal),
    QV_LANG_KEY(shopUseRight),
    QV_LANG_KEY(shopNotEnough),
    QV_LANG_KEY(shopMaxLevel),
    QV_LANG_KEY(shopMaxNumber),
    QV_LANG_KEY(shopHoverboard),
    QV_LANG_KEY(shopChestBox),
    QV_LANG_KEY(shopHeadStart),
    QV_LANG_KEY(shopScoreBooster),
    QV_LANG_KEY(shopJetpack),
    QV_LANG_KEY(shopSneaker),
    QV_LANG_KEY(shopCoinMagnet),
    QV_LANG_KEY(shop2xMultiplier),
    QV_LANG_KEY(shopHoverbike),
    QV_LANG_KEY(shopDetailUpgrades),
    QV_LANG_KEY(shopDetailHoverboard),
    QV_LANG_KEY(shopDetailChestbox),
    QV_LANG_KEY(shopDetailHeadstart),
    QV_LANG_KEY(shopDetailScoreBooster),
    QV_LANG_KEY(otherNewHighScore),
    QV_LANG_KEY(otherTapContinue),
    QV_LANG_KEY(otherTapOpen),
    QV_LANG_KEY(notifiTitle),
    QV_LANG_KEY(notifiContent),
    QV_LANG_KEY(socialFriends),
    QV_LANG_KEY(socialLogIn),
    QV_LANG_KEY(socialLoggedIn),
    QV_LANG_KEY(socialYourCode),
    QV_LANG_KEY(socialNoteLogIn),
    QV_LANG_KEY(socialYourName),
    QV_LANG_KEY(socialAdd),
    QV_LANG_KEY(socialOk),
    QV_LANG_KEY(socialNoConnection),
    QV_LANG_KEY(socialCodeLength),
    QV_LANG_KEY(socialFriendAdded),
    QV_LANG_KEY(socialFriendRequested),
    QV_LANG_KEY(socialRequests),
    QV_LANG_KEY(socialRequestsNote),
    QV_LANG_KEY(socialNoRequests),
    QV_LANG_KEY(socialDeclined),
    QV_LANG_KEY(socialSignOut),
    QV_LANG_KEY(socialSignOutNote),
    QV_LANG_KEY(socialSignOutOthers),
    QV_LANG_KEY(socialSignedOutOthers),
    QV_LANG_KEY(menuInviteCopied),
    QV_LANG_KEY(menuInviteUntil),
    QV_LANG_KEY(saveNotSaved),
    QV_LANG_KEY(saveFolderInUse),
    QV_LANG_KEY(saveNotVerified),
};

// Kept apart from textKeys because these fields are vectors of rows, with a different pointer
// type. The names are typed by hand here, so a renamed field needs its string changed as well.
constexpr AllLanguages::TableKey tableKeys[] = {
    {"heroInfoHero", &AllLanguages::heroInfoHero},
    {"heroInfoHoverboard", &AllLanguages::heroInfoHoverboard},
    {"otherNameItemBonus", &AllLanguages::otherNameItemBonus},
    {"otherInfoItemBonus", &AllLanguages::otherInfoItemBonus},
};
}  // namespace

#undef QV_LANG_KEY

// The spans view static arrays, so they stay valid for the whole run and copy nothing.
std::span<const AllLanguages::Key> AllLanguages::Keys() { return textKeys; }
std::span<const AllLanguages::TableKey> AllLanguages::Tables() { return tableKeys; }

const LangText* AllLanguages::Find(std::string_view keyName) {
  for (const Key& k : textKeys)
    if (k.name == keyName) return k.text;
  return nullptr;
}

const LangTable* AllLanguages::FindTable(std::string_view keyName) {
  for (const TableKey& t : tableKeys)
    if (t.name == keyName) return t.table;
  return nullptr;
}

bool AllLanguages::RightToLeft(int language) {
  return language >= 0 && static_cast<size_t>(language) < listLangShort.size() &&
         listLangShort[static_cast<size_t>(language)] == "SA";
}

float AllLanguages::CaptionScale(int language) {
  // Noto Sans Arabic's letter bodies are about 0.45 em high with ascenders to 0.75; DejaVu's
  // capitals 0.73 em.
  return RightToLeft(language) ? 1.25f : 1.0f;
}

int AllLanguages::IndexOfShort(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (listLangShort[static_cast<size_t>(i)] == code) return i;
  return -1;
}

}  // namespace qv
