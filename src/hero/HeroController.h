#pragma once
// The player's runner, on the character's root object. It never moves forward: the track comes
// to it. It changes lanes and jumps by script, and leaves falling and landing to its rigid body.
// The same class, with its physics taken away (SetupShowMenu), is the display copy of a character
// on the menu pages.
//
// Scene data: `myCollider` is a child holding a unit box collider whose local scale is the
// body's size and whose local position is its centre (the roll halves both in height);
// `pointCheckRay` sits inside that box above the feet. A template that lacks either, or names a
// clip that does not exist, fails to load.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TypeItems.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "hero/HeroTypes.h"
#include "track/TrackTypes.h"

namespace engine {
class Animation;
class AnimationClip;
class Collider;
class Rigidbody;
class Template;
namespace ui {
struct Sprite;
}
}  // namespace engine

namespace qv {

class ItemInformation;

class HeroController : public engine::Behaviour {
  QV_COMPONENT(HeroController)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kUpdateXPoint = "UpdateXPoint";
  static constexpr std::string_view kAudoHideChallenge = "AudoHideChallenge";
  static constexpr std::string_view kDestroyBalloon = "DestroyBalloon";
  static constexpr std::string_view kSetBackObjectFollow = "SetBackObjectFollow";
  static constexpr std::string_view kUpdateFarEnemy = "UpdateFarEnemy";
  static constexpr std::string_view kRemoveSpeedSlow = "RemoveSpeedSlow";
  static constexpr std::string_view kCheckCeintBlock = "CheckCeintBlock";
  static constexpr std::string_view kRemoveGuide = "RemoveGuide";
  static constexpr std::string_view kShowBoxSaveMe = "ShowBoxSaveMe";
  static constexpr std::string_view kCheckEffectBonusDone = "CheckEffectBonusDone";

  using Clip = engine::AnimationClip*;
  using ClipList = std::vector<engine::AnimationClip*>;

  // ---- identity and shop ----
  std::string idHero = "001";
  std::string codeBody = "N01";
  float costHero = 10000;
  int noteHero = 0;
  engine::ui::Sprite* iconSale = nullptr;
  std::vector<engine::GameObject*> listObjectHide;
  engine::GameObject* modelIdelStun = nullptr;
  engine::GameObject* modelIdelWin = nullptr;
  engine::GameObject* modelIdelLose = nullptr;

  // ---- clips ----
  engine::Animation* aniHero = nullptr;
  Clip aniRunNormal = nullptr, aniRunMagnet = nullptr, aniRunSkis = nullptr, aniRunSkisMagnet = nullptr,
       aniRunRocket = nullptr, aniRunRocketMagnet = nullptr, aniRunJumper = nullptr, aniRunCable = nullptr,
       aniRunCableMagnet = nullptr, aniRunBonus = nullptr;
  ClipList aniJumpPower, aniJumpNormal, aniJumpMagnet, aniJumpMagnetPower, aniJumpSkis, aniJumpSkisPower,
      aniJumpSkisMagnet, aniJumpSkisMagnetPower, aniDownNormal, aniDownMagnet, aniDownSkis, aniDownSkisMagnet;
  Clip aniLeftNormal = nullptr, aniLeftMagnet = nullptr, aniLeftSkis = nullptr, aniLeftSkisMagnet = nullptr,
       aniLeftRocket = nullptr, aniLeftRocketMagnet = nullptr;
  ClipList aniLeftCable, aniLeftCableMagnet;
  Clip aniRightNormal = nullptr, aniRightMagnet = nullptr, aniRightSkis = nullptr, aniRightSkisMagnet = nullptr,
       aniRightRocket = nullptr, aniRightRocketMagnet = nullptr;
  ClipList aniRightCable, aniRightCableMagnet;
  Clip aniLeftSkisWall = nullptr, aniRightSkisWall = nullptr, aniLeftSkisWallMagnet = nullptr,
       aniRightSkisWallMagnet = nullptr;
  Clip aniFallNormal = nullptr, aniFallMagnet = nullptr, aniFallSkis = nullptr, aniFallSkisMagnet = nullptr,
       aniFallRocket = nullptr, aniFallJumper = nullptr, aniFallCable = nullptr;
  Clip aniDieFront = nullptr, aniDieBack = nullptr, aniDieBackScene = nullptr, aniDieCatch = nullptr;
  Clip aniMoveUp = nullptr, aniMoveDown = nullptr, aniDriver = nullptr;
  Clip aniIdleMenu = nullptr, aniActionMenu = nullptr, aniOhNoMenu = nullptr, aniSideLeft = nullptr,
       aniSideRight = nullptr, aniCallSkis = nullptr;
  float numSpeedAni = 3;
  float numSpeedAct = 2;
  TypeAniRun mesAniRunNow = TypeAniRun::runNormal;
  TypeAniRun typeAniRun = TypeAniRun::runNormal;

  // ---- body and moves ----
  engine::GameObject* pointCheckRay = nullptr;
  engine::GameObject* pointShowHero = nullptr;
  float moveLeftRight = 5;
  float speedMoveLeftRight = 1;
  float speedMoveBack = 1;
  float jumpNormalHeight = 5, speedJumpNormal = 1;
  float jumpPowerHeight = 7, speedJumpPower = 1;
  float jumpRocketHeight = 20, speedJumpRocket = 1;
  float jumpJumperHeight = 20, speedJumpJumper = 1;
  float jumpCableHeight = 20, speedJumpCable = 1;
  float jumpBonusHeight = 10, speedJumpBonus = 1;
  float balloonHeight = 100, speedBalloonFly = 1;
  const engine::Template* mySkis = nullptr;
  engine::GameObject* myCollider = nullptr;
  float originScaleY = 1, originScaleX = 1, originPointY = 0.5f;
  StatusHero statusHero = StatusHero::run;
  int onlyShowMenu = 0;
  int addMoreMove = 0;
  bool isDown = false;
  bool mesStartMove = false;
  float speedMove = 1;
  bool doneMoveLeftRight = true;
  bool stopMoveLeftRight = false;
  int sightCheckMove = 1;
  bool mesStartJump = false;
  float speedJump = 1;
  bool doneJumpHero = true;
  bool checkFalling = false;
  float timeLerpJump = 1;
  float maxHeightJump = 0;
  float timeBeginJump = 1;
  float timeFallJumper = 2, countTimeFallJumper = 0;
  float timeFallPower = 0.3f, countTimeFallPower = 0;
  float timeFallNormal = 0.2f, countTimeFallNormal = 0;
  bool hideMeshBonus = false, overBonusRoad = false;
  bool mesStartBack = false;
  float speedBack = 1;
  bool doneBackHero = true;
  int sightCheckBack = 1;
  int handleJumpSkisWall = 0;
  engine::Vec3 oldPointBefore{0.0f};
  int numberLaneOld = 0;
  int numberLaneNew = 0;
  TypeCollider typeCollider = TypeCollider::top;
  int checkEnterExitCol = 0;
  std::vector<engine::Collider*> listCollCheck;
  std::string valueChallenge;
  int indexChallenge = -1;
  engine::GameObject* itemCamera = nullptr;
  engine::GameObject* skisHide = nullptr;
  engine::GameObject* skisNow = nullptr;
  engine::GameObject* myHotAirBalloon = nullptr;
  float speedFlying = 1, timeFlying = 0, runTimeFlying = 0;
  bool isFlying = false, mesFlyBalloon = false;

  void VisitFields(engine::FieldVisitor& v) override;
  std::string DataProblem() const override;

  // ---- engine moments ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnCollisionExit(const engine::Collision& c) override;

  // ---- lanes and moves ----
  void MoveLeft(bool checkMoreMove);
  void MoveRight(bool checkMoreMove);
  void ReStart();
  void SetupShowMenu(int indexValue);
  engine::Vec3 GetOldPoint() const { return oldPointBefore; }
  void MoveHero(bool moveLeft);
  void RunMoveHero();
  void SetDoneMoveLeftRight();
  void BackHero(float timeMore);
  void RunBackHero();
  void SetDoneBackHero();
  void AutoControlLast();
  void RemoveGuide();
  void CheckCeintBlock();

  // ---- jumps, rolls and falls ----
  void MoveUp(bool checkMoreMove);
  void MoveDown(bool checkMoreMove);
  void JumpHero();
  void RunJumpHero();
  void SetFallJumpHero();
  bool ResetDown(bool addFore, bool checkDown);
  bool SetFallingAfterAction(bool addFore, bool checkDown);
  bool CheckNearGround(float heightCheck);
  float GetGroundNear();
  void AddForceHero(float value);
  void RemoveForceHero(bool sleep);
  void SetRigibodyNormal();
  void SetAniFalling();
  void ReturnRunBasic();
  void SetReturnRunBasic(bool autoReturn);
  void HandleOnTerrain();
  void SetDownBonusRoad(int typeAni);
  void CheckEffectBonusDone();
  void SetAniAddBonus();
  // The runner's side of the road-bonus pickup: into the item's lane, up, and wait for the road.
  void EnterBonusRoad(int laneItem);

  // ---- collisions and deaths ----
  TypeCollider ClassifyContact(const engine::Collision& c) const;
  void ColliderWithBarrier(TypeFalling typeDie);
  void ColliderObjectSlowSpeed();
  void RemoveSpeedSlow();
  void UpdateFarEnemy();
  void RebornSkis();
  void GetCollWhenBack();
  void ShowBoxSaveMe();
  void ShowPanelCrack();
  void SetBackObjectFollow();
  void SetStopGame();
  // Whether the runner runs on its feet (no board, flight or roll): a stumble's stagger is for it.
  bool OnFoot() const;
  // The stagger of a stumble, away to the left or the right, and a look back for the chaser.
  void PlayStumble(bool left);

  // ---- the hoverboard (the hero's side of it) ----
  void UseSkis();
  void RemoveSkisItem(bool setAni);

  // ---- pickups and power-ups (HeroPickups.cpp) ----
  void OnTriggerEnter(engine::Collider* other) override;
  // The trigger handler's work for one item (tests call it with an item at hand).
  void PickUp(ItemInformation* item);
  void RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy);
  void RemovePowerItem();
  void RemoveMagnetItem(bool setAni);
  void RemoveXPointItem();
  void RemoveRocketItem(bool setAni);
  void RemoveJumperItem(bool setAni);
  void RemoveCableItem(bool setAni);
  void RemoveProgress(TypeItems codeItem);
  void SetLaneFollowItem(float pointItems);
  void CreateEffectItemFly(float speedMore);
  void RemoveEffectItemFly();
  void SetAniAddMagnet();
  void SetAniAddRocket();
  void SetAniAddCable();
  void SetAniAddJumper();
  void SetAniAddBalloon();
  void SetAniAfterFall();
  void SetAniRemoveJumperRocketCable();
  void ResetItemUse();
  void UpdateXPoint();
  void AudoHideChallenge();
  void FlyBalloon();
  void RunFlyBalloon();
  void SetFallBalloon();
  // Landing after the balloon ride: the balloon stays on what the runner landed on for 3 s.
  void LeaveBalloon(engine::GameObject* landedOn);
  void DestroyBalloon();
  // The runner that is Modules::mainCharacter, or null: what the game's calls reach, so display
  // copies never answer them.
  static HeroController* Main();
  // Ends a timed power-up of the main runner the way its countdown panel would, at once when
  // there is no panel of that kind.
  static void EndCountdown(TypeItems kind);
  // Counted since the process started, for the report: coins the runner took (touch or magnet)
  // and power-ups it took from the track.
  static inline int coinsTaken = 0, powerUpsTaken = 0;
  // Of those, how often each power-up kind was taken (indexed by TypeItems code, sneaker to
  // balloon), the hoverboard pickup among them.
  static inline int kindsTaken[static_cast<int>(TypeItems::balloon) + 1] = {};

  // ---- animation ----
  void CallAniNew(Clip clip, TypeAniRun typeAni, bool loopAni, float speedMore, float speedAdd, float maxSpeed);
  void CallAniNew(const ClipList& clips, TypeAniRun typeAni, bool loopAni, float speedMore, float speedAdd,
                  float maxSpeed);
  float CallAniMenu(Clip clip, float speedAni, bool loopAni);
  bool CheckAniRunBasic() const;
  bool CheckAniAllowReturnRun() const;
  bool CheckAniAllowJump() const;
  bool CheckAniAllowDown() const;
  bool CheckAniAllowSkis() const;
  // The run loop clip of a run kind (runNormal ... runBonus), or null.
  Clip RunClip(TypeAniRun kind) const;

  // How the last run ended, for the report: "none", or front, back, scenery, catch, fall, world.
  const char* endName() const { return endName_; }
  engine::Rigidbody* body() const { return body_; }

 private:
  void InstallPickups();
  void PlayRunLoopOf(TypeAniRun kind);
  void HideBoard();
  void EndFlight(bool setAni);
  void PlayRunLoop(TypeAniRun kind);
  void SetLaneX(float x);
  void SetBodyKinematic(bool on);
  bool RaycastFrom(const engine::Vec3& origin, const engine::Vec3& dir, float& hitY, engine::GameObject** hitObject);
  int StateOf(Clip clip);
  void ShowHeroModel(bool on);

  engine::Rigidbody* body_ = nullptr;
  const char* endName_ = "none";
  std::vector<engine::Collider*> overlap_;
  int64_t impactFrame_ = -1;  // the frame a frontal hit played the impact sound
};

}  // namespace qv
