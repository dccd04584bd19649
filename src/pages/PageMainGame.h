#pragma once
// The main page on the game scene's camera: the menu and the run's HUD in one. It builds the
// runner and the chaser in their menu poses where the last run ended, starts a run on a tap,
// turns finger movements into the runner's moves, creates the boost buttons, runs the first-run
// tutorial's panel, keeps the menu counters and shows the rival to beat.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Animator;
namespace ui {
class Text;
class Image;
class TouchArea;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace qv {

class TerrainController;
class MissionsController;
class ChallengeController;
class EnemyController;

// What a finger did, as the page reads it: one swipe per touch once it passes the threshold.
struct SwipeRecognizer {
  enum class Move { none, left, right, up, down, doubleTap };
  // Thresholds in reference pixels of a 480 x 800 screen.
  float minSwipeDistX = 50, minSwipeDistY = 50;
  engine::Vec2 screen{480, 800};
  engine::Vec2 startPos{0, 0};
  engine::Vec2 oldTap{-1000, -1000};
  bool firstSwipe = false;
  std::string oldSwipe;

  // Finger down: a double tap when within 10 reference pixels of the last tap.
  Move Down(engine::Vec2 pos);
  // Finger held or moved; `first` tells whether this touch had no move yet.
  Move Stay(engine::Vec2 pos, bool* first = nullptr);
  void Up();
  void ResetDoubleTap() { oldTap = engine::Vec2(-1000, -1000); }
};

class PageMainGame : public engine::Behaviour {
  QV_COMPONENT(PageMainGame)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kEffectAddSkisKeys = "EffectAddSkisKeys";
  static constexpr std::string_view kHideCarPolice = "HideCarPolice";
  static constexpr std::string_view kShowRateBox = "ShowRateBox";
  static constexpr std::string_view kCheckAvatarEnemy = "CheckAvatarEnemy";
  static constexpr std::string_view kAudoHideChallenge = "AudoHideChallenge";
  static constexpr std::string_view kUpdateTextSkis = "UpdateTextSkis";
  static constexpr std::string_view kUpdateTextKeys = "UpdateTextKeys";
  static constexpr std::string_view kUpdateTextCoin = "UpdateTextCoin";
  static constexpr std::string_view kResetDoubleTap = "ResetDoubleTap";
  static constexpr std::string_view kRemoveGuide = "RemoveGuide";

  // Page roots; the menu buttons and the run's HUD.
  engine::GameObject *containMainGame = nullptr, *containHeroConstruct = nullptr, *containAchievement = nullptr,
                     *containShopItem = nullptr, *containHighScore = nullptr, *containOpenBox = nullptr;
  engine::GameObject *containUIMenu = nullptr, *containUIPlay = nullptr;
  // Menu counters.
  engine::ui::Text *textTotalSkis = nullptr, *textTotalKeys = nullptr, *textSkis = nullptr, *textKey = nullptr,
                   *textNeedKeys = nullptr, *textTotalKeySave = nullptr, *textCoin = nullptr, *textToBeat = nullptr;
  engine::Transform *parentSkis = nullptr, *parentKey = nullptr, *parentCoin = nullptr;
  // HUD.
  engine::ui::Text *textCoinPlay = nullptr, *textScorePlay = nullptr, *textXPointPlay = nullptr,
                   *textHighScore = nullptr;
  engine::GameObject *containMesItems = nullptr, *containButtonBuy = nullptr, *containEffectAddPoint = nullptr;
  const engine::Template *panelShowEatItemsLeft = nullptr, *panelShowEatItemsRight = nullptr,
                         *panelShowBuyItems = nullptr, *panelEffectAddPoint = nullptr;
  engine::GameObject *panelHighScoreNow = nullptr, *panelViewEnemy = nullptr, *panelGameGuide = nullptr,
                     *panelMissions = nullptr, *panelChallenge = nullptr, *panelBonus = nullptr,
                     *panelCrackGlass = nullptr, *panelFakeCity = nullptr, *panelBGEffectBonus = nullptr,
                     *panelTextEffectBonus = nullptr, *panelTextEffectWinLose = nullptr, *parentResultOnline = nullptr;
  engine::GameObject *parSpeedFly = nullptr, *parReborn = nullptr, *parSkisCollider = nullptr;
  engine::GameObject *buttonPause = nullptr, *butShareVideo = nullptr;
  // Dialogs.
  engine::GameObject *mesSaveMeBox = nullptr, *mesPauseGame = nullptr, *mesCountTime = nullptr,
                     *mesNotEnoughKey = nullptr, *mesSetting = nullptr, *getSkisBox = nullptr, *getKeysBox = nullptr,
                     *missionsBox = nullptr, *challengeBox = nullptr, *listLanguageBox = nullptr, *rateBox = nullptr,
                     *shareFBBox = nullptr, *inviteFBBox = nullptr, *friendsFBBox = nullptr, *networkBox = nullptr,
                     *signOutBox = nullptr, *roomBox = nullptr, *bonusFirstBox = nullptr, *findOpponentsBox = nullptr,
                     *resultOnlineBox = nullptr;
  MissionsController* missions = nullptr;
  ChallengeController* challenge = nullptr;
  // Characters and the menu scene.
  const engine::Template* enemyLeft = nullptr;
  engine::Vec3 pointStartEnemyLeft{-2, 0, -6}, pointStartEnemyRight{2, 0, -6};
  engine::GameObject* createEnemyLeft = nullptr;
  const engine::Template* policeCar = nullptr;
  engine::GameObject* carPolice = nullptr;
  engine::Vec3 pointPoliceCar{0, -1000, 0};
  engine::Transform* parentCam = nullptr;
  engine::GameObject* musicOn = nullptr;  // carries the looping music (the camera)
  TerrainController* terrain = nullptr;
  engine::ui::TouchArea* touchArea = nullptr;  // the full-screen area bound to the three input routines
  // Captions.
  engine::ui::Text *textTapToPlay = nullptr, *textButMission = nullptr, *textButChallenge = nullptr,
                   *textButTopRun = nullptr, *textButHero = nullptr, *textButShop = nullptr, *textButOnline = nullptr,
                   *textButSetting = nullptr, *textButShare = nullptr, *textButInvite = nullptr,
                   *textButFriends = nullptr, *textButApply = nullptr, *textButCancel = nullptr,
                   *textButUpVideo = nullptr, *textFindOpponents = nullptr, *textTitleBonusFirst = nullptr,
                   *textContentBonusFirst = nullptr, *textButtonBonusFirst = nullptr, *textNoteGetFree = nullptr;
  // The count of friend requests waiting for this player's answer, on the friends button.
  engine::GameObject* badgeFriends = nullptr;
  engine::ui::Text* textBadgeFriends = nullptr;
  // Input: the thresholds in use and before the sensitivity setting.
  float minSwipeDistX = 50, minSwipeDistY = 50;
  float originSwipeDistX = 50, originSwipeDistY = 50;
  // Start sequence.
  float timeAniStart = 1;
  float speedStartMove = 7.5f;
  float showOffersDelay = 0.6f;
  float clearAtStart = 20;  // barriers within this many units of the runner go when a run starts  // the day's mission
                            // and challenge dialogs after the scene opens

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The page of the current scene, or null.
  static PageMainGame* instance() { return instance_; }
  // What app/ adds to the page's object when the page starts, each plugged in by its own file:
  // the autopilot, then the --page opener (each adds itself only when its flag asks for it).
  static inline void (*addAutoPlayer)(engine::GameObject* page) = nullptr;
  static inline void (*addPageOpener)(engine::GameObject* page) = nullptr;

  // Back to the menu: the run reset, the track from the resume point, the runner and chaser built.
  void ResetGame();
  void CheckTapNow();
  void ClickPlayGame(bool playAudio);
  void StartMainGame();
  // Lays out ahead what a run draws: the HUD's captions and the pooled panels, or (counters) the
  // score, coin and multiplier counters with every digit, then asks for every mesh and texture
  // to be uploaded. At load and after a language change.
  void WarmRunDrawing(bool counters);
  void InputButtonDown();
  void InputButtonStay();
  void InputButtonUp();
  // The same three with a position (keys and the autopilot come through the hero directly).
  void TouchDown(engine::Vec2 pos);
  void TouchStay(engine::Vec2 pos);
  void TouchUp();
  void ReCreateButtonItemBuys();
  void CreateButtonItemBuys();
  void UpdateKeys();
  void UpdateNeedKeys(int total);
  void ChangeAllLanguage();
  void ShowMissionsChallenge();
  bool CheckNoMessageShow() const;

  // Button handlers.
  void ButtonPauseGameClick();
  void ButtonSettingClick();
  void ButtonRankingClick();
  void ButtonHeroClick();
  void ButtonShopClick();
  void ButtonOnlineClick();
  void ButtonSkisMenuClick();
  void ButtonKeyMenuClick();
  void ButtonMissionsClick();
  void ButtonChallengeClick();
  void ButtonRateClick();
  void ButtonShareFacebook();
  void ButtonInviteFacebook();
  void ButtonFriendsClick();
  void ButtonTapToPlay() { ClickPlayGame(true); }

  EnemyController* chaser() const;
  bool startAnimating() const { return mesAniStart_; }
  const SwipeRecognizer& swipe() const { return swipe_; }
  // Times the page was reset to the menu (tests, the report).
  int resets() const { return resets_; }

  // Opens a dialog: shown, and its animator (if any) told "TriOpen".
  static void OpenBox(engine::GameObject* box);
  static void CloseBox(engine::GameObject* box);

 private:
  void PublishToModules();
  engine::Vec2 LastTouch() const;
  void CreateCharacters();
  void SetupCharacterStart();
  void SetupCharacterPlay();
  void FinishStart();
  void CallButtonItemBuy(float x, float y, engine::ui::Sprite* icon, int count, const char* codeItem);
  void EffectAddSkisKeys();
  void UpdateTextSkis();
  void UpdateTextKeys();
  void UpdateTextCoin();
  void ResetDoubleTap();
  void CheckAvatarEnemy();
  void UpdateAvatarEnemy();
  void HideCarPolice();
  void ShowRateBox();
  void AudoHideChallenge();
  void RemoveGuide();
  void SetTrigger(const char* trigger);
  void Route(SwipeRecognizer::Move m, bool first);
  engine::Task ShowOffers();

  static inline PageMainGame* instance_ = nullptr;
  SwipeRecognizer swipe_;
  bool mesAniStart_ = false;
  float runTimeAniStart_ = 0;
  engine::Vec3 pointHeroTarget_{0.0f}, pointEnemyLeftTarget_{0.0f};
  int oldValueSkis_ = 0, oldValueKeys_ = 0, oldValueCoin_ = 0;
  int maxTime_ = 5, runtime_ = 0;
  int resets_ = 0;
  int requestsShown_ = -1;  // the count the friends button shows
  struct Effect {
    engine::GameObject* object;
    double until;
  };
  std::vector<Effect> effects_;
  bool tapPending_ = false;
  bool screenKeptOn_ = false;
  float tapWait_ = 0;
};

}  // namespace qv
