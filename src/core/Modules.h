#pragma once
// The one process-wide record of the game: saved progress, the current run, tuning constants and
// references to scene objects, sounds and icons. Every page and behaviour reads and writes it.
// Its routines are defined beside what they work on, in whichever room that is (the rooms above
// core link them in); each group below names its file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/StatusGame.h"
#include "core/TypeItems.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
class Template;
class AudioSource;
struct AudioClip;
namespace ui {
struct Sprite;
class Text;
}  // namespace ui
}  // namespace engine

namespace qv {

using engine::Color;
using engine::Vec2;
using GameObjectPtr = engine::GameObject*;

struct ListMissionsClass;
struct ListChallengeClass;
class TerrainController;

class Modules {
 public:
  // The static initialiser: every default below. Tests call it to start each case clean.
  static void SetDefaults();

  // ---- saved totals and identity ----
  static int versionCode;
  static int totalKey;
  static int totalCoin;
  // Coins of the run that made the best score; -1 when the save predates keeping them.
  static int coinBestRun;
  static float totalScore;
  static float totalScoreNow;
  static int totalSkis;
  static int totalScoreBooster;
  static int totalHeadStart;
  static int totalMysteryBox;
  // Keys, hoverboards or score boosters picked up on the track and not yet saved: saved when the
  // run ends (with its coins) and at quit.
  static bool pickupsUnsaved;
  static std::string codeHeroUse;
  static std::string codeSkisUse;
  static std::vector<std::string> listHeroUnlock;
  static std::vector<std::string> listSkisUnlock;
  static int levelUpgradePower, levelUpgradeMagnet, levelUpgradeRocket, levelUpgradeXPoint, levelUpgradeCable,
      levelUpgradeSkis;
  static int bonusFirst;
  static int bonusWin;
  static int totalWin;
  static int clickRate;
  static int totalUseGame;
  static std::string bonusFacebook;
  static int coinMaxInvite;
  static std::string gameGuide;
  static std::string namePlayOnline, nameRoomOnline;

  // ---- settings ----
  static int indexLanguage;
  static int autoCheckLang;
  static int volumeBackground;
  static int volumeAction;
  static int reducedEffect;
  static int skyEffect;
  static int valueSensitivity;
  static int countryEnemy;
  static int curvedWorld;
  // 1: no camera shake and no flash, for players who find them unpleasant.
  static int reduceMotion;
  // The 3D layer's size chosen in the settings, in percent of the window: 0 automatic, 50, 75 or
  // 100; -1 never chosen (the "render-scale" setting or automatic).
  static int renderScale;
  // The choices the settings dialog steps through, in its order.
  static constexpr int kRenderScaleSteps[] = {0, 100, 75, 50};
  // Hands the chosen scale to the renderer, unless --render-scale was given for this process.
  static void ApplyRenderScale();

  // ---- run state ----
  static StatusGame statusGame;
  static float speedGame;
  static float maxSpeedGame;
  static float moreSpeedAni;
  static float maxSpeedAni;
  static int timePlayer;
  static int coinPlayer;
  static float scorePlayer;
  static int xPointPlayer;
  static int numberXpoint;
  static int timeSaveMe;
  static bool showScorePlay;
  static bool autoTapPlay;
  static std::string nextPageOpenBox;
  static int openBoxShown;  // box page openings this session (the report)
  static bool useSkis, usePower, useMagnet, useRocket, useJumper, useXPoint, useCable, useBonus;
  static bool allowUseHoverbike;
  static bool startBonusRoad;
  static int distanceEnemy;
  static float speedSlowCollider;
  static float speedAddMoreUse;
  static bool runAffterDownBonus;
  static bool runGameOverEffect;
  static bool getPointFirst;
  static int stepGuide;
  // The tutorial's prompt is up (its barrier is near) and the track waits for the move.
  static bool guideShown, guideWaiting;
  // The tutorial runs on its own pieces (the track has them); how slow time runs while it waits.
  static bool guideTrack;
  static constexpr float guideSlowTime = 0.2f;
  static bool startViewOnline;
  static int winNow, loseNow, failNow;
  static float pitchCoin;
  static float oldTime;

  // ---- rivals and social lists ----
  static std::string fbID, fbName, fbLinkAvatar;
  static engine::ui::Sprite* fbMyAvatar;
  static engine::ui::Sprite* fbEnemyAvatar;
  static std::vector<std::string> fbAvatarEnemy, fbNameEnemy;
  static std::vector<float> fbHighScore;
  static Color colorListLine;
  static int coinBonusInvite;

  // ---- tuning constants ----
  static Vec2 timeUseSkis, timeUsePower, timeUseMagnet, timeUseRocket, timeUseXPoint, timeUseCable;
  // The balloon ride from its pickup to the drop (no upgrade level).
  static Vec2 timeUseBalloon;
  static int maxLevelItem;
  static float timeAddPerLevel;
  static int maxHoverboard;
  static int maxHeadstart;
  static int maxScorebooster;
  static int timeFarEnemy;
  static float speedAddUseRocket;
  static float rangeReborn;
  static float rangeRunObj;
  static float rangeShowCoin;
  static float rangeTakeOff;
  static float rangeHireBack;
  static float timeShowChest;
  static float requestTime;
  static float maxTime;
  static std::string itemBonusViewAds;
  static Vec2 numberSkisBonus;
  static Vec2 numberKeyBonus;
  static int timeShowInterstitial;
  static int runTimeShowInterstitial;
  static Vec2 ZUVScenes;
  static float maxPitchCoin;
  static float minPitchCoin;
  static float numChangePith;

  // ---- server and link settings (host from the deployment settings) ----
  static std::string linkPost, linkGet, linkGetCountry, linkGetDataMultiplayer, linkGetMissions, linkGetChallenge;
  static std::string linkIconGame, linkChange, linkStoreGame;

  // ---- missions and challenges ----
  static bool newMissions, newChallenge;
  static std::string dataMissionsUse, dataChallengeUse, dataMissionsNew, dataChallengeNew, dataMissionsOld,
      dataChallengeOld;
  static int indexItemMissions, totalItemMissions, runItemMissions, indexBonusMissions, totalBonusMissions,
      indexBonusChallenge, totalBonusChallenge;
  static std::vector<std::string> listTextRequire, listTextColect;
  static bool autoGetMissions, autoGetChallenge;
  static std::vector<ListMissionsClass*> listMissions;
  static std::vector<ListChallengeClass*> listChallenge;

  // ---- track position saved between runs ----
  static int indexTypeTerrain;
  static int indexRunTerrain;
  static float pointRunTerrain;
  static float pointHeroTerrain;
  static std::string listCodeTerrain;

  // ---- scene references (set by the scenes; no defaults) ----
  static GameObjectPtr containMainGame, containHeroConstruct, containAchievement, containShopItem, containHighScore,
      containOpenBox;
  static GameObjectPtr listResources, poolTerrains, poolOthers, facebookController;
  static GameObjectPtr mainCharacter;
  // Character and hoverboard models, and the power-up models put on the hero (SetModelUseItem).
  static std::vector<const engine::Template*> listHeroUse, listSkisUse;
  static const engine::Template *itemSkis, *itemShoeLeft, *itemShoeRight, *itemMagnet, *itemRocket, *itemCable;
  static engine::ui::Text *textCoinPlay, *textScorePlay, *textXPointPlay, *textHighScore;
  // The track generator (on the main camera): it registers itself when it wakes and leaves when
  // destroyed, so nobody searches the scene for it.
  static TerrainController* terrainController;
  static GameObjectPtr containMesItems, containButtonBuy, containEffectAddPoint;
  static const engine::Template* panelShowEatItemsLeft;
  static const engine::Template* panelShowEatItemsRight;
  static const engine::Template* panelEffectAddPoint;
  static GameObjectPtr panelHighScoreNow, panelViewEnemy, panelGameGuide, panelMissions, panelChallenge, panelBonus,
      panelCrackGlass, panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose, parentResultOnline,
      panelFakeCity;
  static GameObjectPtr mesSaveMeBox, mesNotEnoughKey, bonusFirstBox, resultOnlineBox;
  static GameObjectPtr mesPauseGame, mesCountTime;
  static GameObjectPtr parReborn, parSkisCollider, parSpeedFly;
  static GameObjectPtr textDebug;
  static std::vector<engine::ui::Sprite*> listIconItem, listIconBonus;
  static engine::ui::Sprite* iconHeadStart;
  static engine::ui::Sprite* iconScoreBooster;
  static engine::ui::Sprite* iconAvatarNull;
  static std::vector<engine::AudioSource*> audioSource;
  static engine::AudioClip *audioBackgrond, *audioRoadBonus, *audioButton, *audioTapPlay, *audioOpenBox,
      *audioSwipeMove, *audioSwipeUp, *audioSwipeDown, *audioUpSkis, *audioCollider, *audioColliderDie, *audioSurprise,
      *audioShowMessage, *audioRocket, *audioCable, *audioTrapoline, *audioBrokenGlass, *audioParReborn,
      *audioParColSkis, *audioBonusText, *audioEatBonusBox, *audioPoStart, *audioPoNear, *audioPoFar;

  // ---- shared helpers (core/Modules.cpp, as is SetDefaults) ----
  static int IntParseFast(const std::string& text);
  // a + b held to the int range: hand-edited totals at its top do not wrap round.
  static int SaturatingAdd(int a, int b);
  static int SecondsToTimePerFrame(int seconds);
  // Keys the next revival of this run costs: 2^timeSaveMe, the count clamped to [0, 30] so the
  // price stays an int. The charge, the save-me and keys dialogs and the autopilot all ask here.
  static int RevivalPrice();
  static GameObjectPtr GetChildGameObject(GameObjectPtr fromGameObject, const std::string& withName);
  static void SetLayer(GameObjectPtr obj, const std::string& layerName, bool includeChildren);
  static void SetAllRenderer(engine::Transform* root, const std::vector<std::string>& skipNames, bool status);
  static GameObjectPtr SetModelUseItem(engine::Transform* hero, const std::string& codeBody,
                                       const engine::Template* item, const std::string& itemName, bool autoScale);
  static void RemoveModelUseItem(engine::Transform* hero, const std::string& itemName);
  static GameObjectPtr HideModelUseItem(engine::Transform* hero, const std::string& itemName);
  static void PlayAudioClipFree(engine::AudioClip* clip, bool isCoin);
  static void PlayAudioClipLoop(engine::AudioClip* clip, engine::Transform* target);
  // Plays a one-shot effect of the scene (its own and its children's particle systems) from
  // where: the revival and board effects wait idle in the scene and follow no one.
  static void PlayEffectAt(GameObjectPtr fx, engine::Vec3 where);

  // ---- power-up timers and gains (pages/ItemTimers.cpp; WarmModelUseItem: core/Modules.cpp) ----
  // The duration range in seconds of a timed power-up at its upgrade level.
  static Vec2 GetTimeItemUse(TypeItems codeItem);
  // Starts (or restarts) the countdown panel of a timed power-up in containMesItems.
  static void SetPanelShowItem(TypeItems codeItem, engine::ui::Sprite* icon);
  // Whether a countdown panel of that kind is in containMesItems.
  static bool PanelShown(TypeItems codeItem);
  // Ends every panel of that kind at its next tick; the panel's end runs the power-up's removal.
  static void EndPanels(TypeItems codeItem);
  // Ends every panel without running any removal (the revived run starts without power-ups).
  static void DropPanels();
  // The "+n" pop-up under parent at location, gone after timeDestroy seconds.
  static void ShowPanelEffectAddPoint(int pointAdd, engine::Vec3 location, GameObjectPtr parent, float timeDestroy);
  // Every child back to the scene's pool (ReusePool), or destroyed when it is not one of its copies.
  static void ReleaseChildren(GameObjectPtr parent);
  // Builds the countdown panels and pop-ups a run may show ahead, at load (ReusePool).
  static void WarmPanels();
  // Builds one idle copy of each model a run may put on the runner (worn models, the board).
  static void WarmModelUseItem(engine::Transform* hero, const std::string& codeBody, const engine::Template* board);
  // Column x of the countdown panels: even slots left, odd slots right; rows are 60 apart.
  static float pointPanelLeftX, pointPanelRightX;

  // ---- run lifecycle (run/RunLifecycle.cpp; the track's record and banner: run/RunTerrain.cpp;
  // RewardKeysSkis: pages/ShopRules.cpp; ShowMessageWinLose: pages/RunEffectViewEnemy.cpp) ----
  // Every run field back to its start value and the HUD cleared (the menu is shown).
  static void ResetGame();
  // The run fields of a revived run: score, coins, speed and multiplier are kept.
  static void RebornGame();
  // Pays 2^timeSaveMe keys and revives the runner with the way around it cleared; false (and
  // nothing changed) when the keys do not suffice.
  static bool HandleReborn();
  // Freezes and hides the barriers (and, with items, the pickups) within radius of a point.
  static void ClearWayAround(engine::Vec3 center, float radius, bool items);
  // Ends the run: resume point, coins added, a new best kept, all saved; then the next page.
  static void HandleGameOver();
  // Counts game overs; every timeShowInterstitial-th one shows an interstitial.
  static void CheckShowAds();
  // Locks (false) or unlocks the head-start button.
  static void SetAllowHoverbike(bool value);
  // The one-time first-run bonus: 5000 coins and hoverboard "002", then its dialog.
  static void ShowBonusFirst();
  // The free keys or boards of a watched video, by itemBonusViewAds ("Key" or "Skis"); saved.
  static void RewardKeysSkis();
  // Interstitials asked for so far (the advert layer shows them; counted for tests and reports).
  static int interstitialsShown;
  // Stores where on the track the run ended (scene, piece, z, ground height) and saves it.
  static void UpdateIndexRunTerrain();
  // The animated "BONUS" / "ROAD" banner; the track generator calls it with type 2.
  static void ShowMessageBonusRoad(int typeMessage);
  // The race's win (0) or lose (1) banner; pays valueBonus coins with its bonus line.
  static void ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus);

  // ---- saved progress (core/SaveProgress.cpp; the share steps: social/FacebookController.cpp;
  // UpdateValueSensitivity: pages/MessageSetting.cpp) ----
  static void LoadDataSave();
  // Replaces the saved progress with an exported file's (verified first; the progress before it
  // is kept beside the store) and makes it verify on this device. The caller starts the game
  // again from the loading scene, which reads it. False with `error` when nothing changed.
  static bool ImportProgress(const std::string& text, std::string& error);
  // Whether LoadDataSave ran in this process: only then do the totals hold the player's own.
  static bool progressLoaded;
  // Saves what the track gave (pickupsUnsaved) once the progress is loaded.
  static void SaveRunPickups();
  // Keeps the best score as the run that made it left it: totalScore and that run's coinPlayer.
  static void SaveScore();
  static void SaveCoin();
  static void SaveKey();
  static void SaveSkis();
  static void SaveHeadStart();
  static void SaveScoreBooster();
  static void SaveBodyHero();
  static void SaveSkisHero();
  static void SaveLevelRocket();
  static void SaveLevelPower();
  static void SaveLevelMagnet();
  static void SaveLevelXPoint();
  static void SaveLevelCable();
  static void SaveLevelSkis();
  static void SaveListHeroUnlock();
  static void SaveListSkisUnlock();
  static void SaveBonusFacebook();
  static void SaveNamePlayer();  // fbName, as typed or as the server cleaned it
  static void SaveCheckLanguage();
  static void SaveRateGame();
  static void SaveCheckInviteFB();
  // The social layer's share steps (src/social): share the game's link and the best score card,
  // the shared character given once, and whether it was.
  static void ClickShareFB();
  static void RewardShareFB();
  static bool CheckReceivedFB();
  // A share-video button usable again, its caption and icon in their normal colours; a share
  // greys it until the dialog or the menu opens again.
  static void SetStatusButShareVideo(engine::GameObject* button);
  static void SaveIndexTypeTerrain();
  static void SaveIndexRunTerrain();
  static void SavePointRunTerrain();
  static void SavePointHeroTerrain();
  static void SaveCodeRunTerrain();
  static void SaveGameGuide();
  static void SaveDataMissions();
  static void SaveDataChallenge();
  static void SaveDataMissionsOld();
  static void SaveDataChallengeOld();
  static void SaveNetworkNamePlay();
  static void SaveNetworkNameRoom();
  static void SaveBonusWinFirst();
  static void SaveSettingValue();
  // Applies the swipe sensitivity to the main page.
  static void UpdateValueSensitivity();

  // ---- mission and challenge progress (online/MissionProgress.cpp; the two resets:
  // online/DailyData.cpp; RebuildBoostButtons: pages/PageMainGame.cpp) ----
  static void ResetMissions();
  static void ResetChallenge();
  // The HUD panels of the running mission and challenge.
  static void UpdateValueMissions();
  static void UpdateValueChallenge();
  // A mission item picked up in the run; the last one pays the reward.
  static void CountMissionItem();
  // A challenge letter picked up at its place in the word; false for a stale one.
  static bool CountChallengeLetter(const std::string& letter, int indexText);
  // Pays and shows a reward (0 coins, 1 keys, 2 boards, 3 head starts, 4 score boosters); returns
  // the amount shown (coins rounded), 0 for an unknown kind.
  static int BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus,
                                    const engine::Vec3& pointShow);
  // The main page's boost buttons built again for the stock a reward changed; none without the page.
  static void RebuildBoostButtons();

  // The saved dates (core/SaveProgress.cpp).
  struct DateTime {
    int year, month, day, hour, minute, second;
  };
  // Stamps are saved as their UTC date and time (P + "Zone" = "UTC"); older ones in local time
  // are read in the present zone and moved to UTC when the progress loads.
  static void SaveNewDateTime(const std::string& firstSave);
  // The stamp's UTC date and time (now when none is saved).
  static DateTime LoadOldDateTime(const std::string& firstSave);
  static int64_t StampSeconds(const std::string& firstSave);
  // UTC seconds from the stamp to now: below 0 only when the clock itself went back.
  static int64_t SecondsSinceStamp(const std::string& firstSave);
  static void MigrateStamp(const std::string& firstSave);
  // Local date and time now (for showing and the reminder's time of day); tests may pin it.
  static DateTime Now();
  static int64_t NowUtcSeconds();
  // Pins both clocks: the local time as given, UTC the same (a zone at UTC).
  static void SetClockForTests(const DateTime* pinned);

 private:
  static float oldTimePlayCoin;
  static int oldTypeMessage;
  static std::string codeSkisReward;
  static std::string codeHeroReward;
  friend struct ModulesPrivateAccess;
};

}  // namespace qv
