#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Languages by index, the order of every text list:
// 0 English, 1 Russian, 2 French, 3 German, 4 Spanish, 5 Portuguese, 6 Arabic, 7 Japanese,
// 8 Korean, 9 Chinese (Simplified), 10 Vietnamese.
inline constexpr int kLanguageCount = 11;

using LangText = std::array<std::string, kLanguageCount>;  // one text, by language index
using LangTable = std::vector<LangText>;                   // one text per item (characters, boards, prizes)

inline constexpr std::string_view kGameName = "Quorvane";
// Coins per invitation in the invite note: the default of Modules::coinBonusInvite, the value it
// holds when the table is built.
inline constexpr int kDefaultCoinBonusInvite = 300;

// Every text the game shows, in all eleven interface languages. The texts are filled during
// static initialisation and never change afterwards, so do not read them from another static
// initialiser. The flag and font lists are the only writable parts: the resource holder
// replaces them with the scene's own lists.
class AllLanguages {
 public:
  AllLanguages() = delete;

  struct Key {
    std::string_view name;
    const LangText* text;
  };
  struct TableKey {
    std::string_view name;
    const LangTable* table;
  };

  static const std::string gameName;
  static std::vector<std::string> listIconLang;   // flag picture per language
  static std::vector<std::string> listFontLangA;  // titles, buttons, prices, counters
  static std::vector<std::string> listFontLangB;  // running text
  static const std::array<bool, kLanguageCount> listSupport;
  static const LangText listLanguage;
  static const LangText listLangShort;

  // The current language; points at Modules::indexLanguage (tests may point it elsewhere).
  static int* languageIndex;
  static int CurrentIndex();  // *languageIndex, or 0 when it is out of range

  // Text of a key, or of item `item` of a table, in the current language. An item outside the
  // table gives an empty text (an error of the scene data).
  static const std::string& Text(const LangText& key);
  static const std::string& Text(const LangTable& table, int item);

  // Keys by their field name, for scene data and tests; a linear search, never per frame.
  static const LangText* Find(std::string_view keyName);
  static const LangTable* FindTable(std::string_view keyName);
  static std::span<const Key> Keys();         // every text key, in table order
  static std::span<const TableKey> Tables();  // the four item tables

  // Index of a short code ("EN", "VN"...) in listLangShort, or -1.
  static int IndexOfShort(std::string_view code);
  // Whether the language reads right to left (rows of tabs and buttons are mirrored for it).
  static bool RightToLeft(int language);
  // How much larger a short caption (a tab, a button) is set in the language to read as large as
  // a Latin one of the layout's size: Arabic letters sit small in their em.
  static float CaptionScale(int language);
  // A new player's name until one is typed: the language's word and a number drawn from seed.
  static std::string DefaultName(int language, std::string_view seed);

  static const LangText menuWaitMoment;
  static const LangText menuTapToPlay;
  static const LangText menuGetFree;
  static const LangText menuOn;
  static const LangText menuOff;
  static const LangText menuLow;
  static const LangText menuMedium;
  static const LangText menuHigh;
  static const LangText menuFriend;
  static const LangText menuCountry;
  static const LangText menuApply;
  static const LangText menuCancel;
  static const LangText menuUpVideo;
  static const LangText menuMissions;
  static const LangText menuChallenge;
  static const LangText menuTitleMissions;
  static const LangText menuTitleChallenge;
  static const LangText menuNoMissions;
  static const LangText menuNoChallenge;
  static const LangText menuNoteMissions;
  static const LangText menuNoteChallenge;
  static const LangText menuTopRun;
  static const LangText menuHero;
  static const LangText menuShop;
  static const LangText menuOnline;
  static const LangText menuPlay;
  static const LangText menuGetHoverboard;
  static const LangText menuGetKeys;
  static const LangText menuShare;
  static const LangText menuButtonShare;
  static const LangText menuNoteShare;
  static const LangText menuInvite;
  static const LangText menuButtonInvite;
  static const LangText menuNoteInvite;
  static const LangText menuFindOpponents;
  static const LangText menuRate;
  static const LangText menuButtonRate;
  static const LangText menuNoteRate;
  static const LangText menuNoteHoverboard;
  static const LangText menuNoteKeys;
  static const LangText menuPleaseWait;
  static const LangText menuClickView;
  static const LangText menuSetting;
  static const LangText menuLanguage;
  static const LangText menuBGMusic;
  static const LangText menuActionSound;
  static const LangText menuLevelEffect;
  static const LangText menuSkyEffect;
  static const LangText menuSensitivity;
  static const LangText menuSpeedJump;
  static const LangText menuCompititor;
  static const LangText menuCurvedWorld;
  static const LangText menuReduceMotion;
  static const LangText menuRenderScale;
  static const LangText menuAuto;
  static const LangText menuPrivacyPolicy;
  static const LangText menuQuitGame;
  static const LangText menuExportProgress, menuImportProgress, menuProgressExported, menuProgressNotExported,
      menuProgressNotImported;
  static const LangText menuInforDetail;
  static const LangText menuInforStart;
  static const LangText menuInforEnd;
  static const LangText menuMessageInvite;
  static const LangText menuTitleInvite;

  static const LangText playBonus;
  static const LangText playRoad;
  static const LangText playWinTop;
  static const LangText playLoseTop;
  static const LangText playWinDown;
  static const LangText playLoseDown;
  static const LangText playYouWin;
  static const LangText playYouLose;
  static const LangText playCoins;
  static const LangText playWinXTimes;
  static const LangText playBonusTitle;
  static const LangText playBonusButton;
  static const LangText playRematch;  // the race result's button: the same race again
  static const LangText playBonusContent;
  static const LangText playHighScore;
  static const LangText playToBeat;  // over the rival panel's number: the points still to go
  static const LangText playSwipeLeft;
  static const LangText playSwipeRight;
  static const LangText playSwipeUp;
  static const LangText playSwipeDown;
  static const LangText playUseHoverboard;
  static const LangText playUseHoverbike;
  static const LangText playBeginMove;
  static const LangText playSaveMe;
  static const LangText playSetting;
  static const LangText playGoHome;
  static const LangText playStartIn;
  static const LangText playKeyNeed;

  static const LangText heroCharacters;
  static const LangText heroHoverboard;
  static const LangText heroNotEnough;
  static const LangText heroSelected;
  static const LangText heroUnlocked;
  static const LangTable heroInfoHero;
  static const LangTable heroInfoHoverboard;

  static const LangText topScore;
  static const LangText topNoName;
  static const LangText topDefaultName;
  static const LangText topDoubleCoin;
  static const LangText topLoading;
  static const LangText topLoadFailed;
  static const LangText topRetry;
  static const LangText topRaceRun;  // a leaderboard row's button: race that checked run as a ghost
  static const LangText topThisRun;  // the results page's title after a run (TOP RUN shows the best)
  static const LangText topTopFriend;
  static const LangText topTopCountry;
  static const LangText topTopWorld;
  static const LangText topTopMultiplayer;
  static const LangText topLoginFacebook;
  static const LangText topNoteGetStart;
  static const LangText topNoteGetEnd;

  static const LangText shopButtonBuy;
  static const LangText shopBuyItem;
  static const LangText shopUpgrades;
  static const LangText shopSingleUse;
  static const LangText shopTotal;
  static const LangText shopUseRight;
  static const LangText shopNotEnough;
  static const LangText shopMaxLevel;
  static const LangText shopMaxNumber;
  static const LangText shopHoverboard;
  static const LangText shopChestBox;
  static const LangText shopHeadStart;
  static const LangText shopScoreBooster;
  static const LangText shopJetpack;
  static const LangText shopSneaker;
  static const LangText shopCoinMagnet;
  static const LangText shop2xMultiplier;
  static const LangText shopHoverbike;
  static const LangText shopDetailUpgrades;
  static const LangText shopDetailHoverboard;
  static const LangText shopDetailChestbox;
  static const LangText shopDetailHeadstart;
  static const LangText shopDetailScoreBooster;

  static const LangText otherNewHighScore;
  static const LangText otherTapContinue;
  static const LangText otherTapOpen;
  static const LangTable otherNameItemBonus;
  static const LangTable otherInfoItemBonus;

  static const LangText notifiTitle;
  static const LangText notifiContent;
  static const LangText socialFriends;
  static const LangText socialLogIn;
  static const LangText socialLoggedIn;
  static const LangText socialYourCode;
  static const LangText socialNoteLogIn;
  static const LangText socialYourName;
  static const LangText socialAdd;
  static const LangText socialOk;
  static const LangText socialNoConnection;
  static const LangText socialCodeLength;
  static const LangText socialFriendAdded;
  static const LangText socialFriendRequested;
  static const LangText socialRequests;
  static const LangText socialRequestsNote;
  static const LangText socialNoRequests;
  static const LangText socialDeclined;
  static const LangText socialSignOut;
  static const LangText socialSignOutNote;
  static const LangText socialSignOutOthers;
  static const LangText socialSignedOutOthers;
  static const LangText menuInviteCopied;
  static const LangText menuInviteUntil;
  // What the player is told about their saved progress.
  static const LangText saveNotSaved;
  static const LangText saveFolderInUse;
  static const LangText saveNotVerified;
};

}  // namespace qv
