/*
 * Holds the game's shared state as static members and the helpers that many behaviours call.
 * SetDefaults fills the record once during static initialisation and can be called again for a
 * reset; scene references stay null until a scene sets them. The item helpers hang pooled models
 * on a hero's bones and find them again by name, so the name given when an item is put on must be
 * used to hide or remove it. The sound helpers share one set of sources and a small record of
 * recent coins, which decides the pitch of the next one.
 */
#include "core/Modules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

#include "core/ItemAddHero.h"
#include "core/ReusePool.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/render/ParticleSystem.h"

namespace qv {

int Modules::versionCode;
int Modules::totalKey;
bool Modules::pickupsUnsaved;
bool Modules::progressLoaded;
int Modules::totalCoin;
int Modules::coinBestRun = -1;
// RunFeedback compares the running scorePlayer with this to celebrate a new best, and skips the
// comparison while it is 0.
float Modules::totalScore;
float Modules::totalScoreNow;
int Modules::totalSkis;
int Modules::totalScoreBooster;
int Modules::totalHeadStart;
int Modules::totalMysteryBox;
std::string Modules::codeHeroUse;
std::string Modules::codeSkisUse;
std::vector<std::string> Modules::listHeroUnlock;
std::vector<std::string> Modules::listSkisUnlock;
int Modules::levelUpgradePower;
int Modules::levelUpgradeMagnet;
int Modules::levelUpgradeRocket;
int Modules::levelUpgradeXPoint;
int Modules::levelUpgradeCable;
int Modules::levelUpgradeSkis;
int Modules::bonusFirst;
int Modules::bonusWin;
int Modules::totalWin;
int Modules::clickRate;
int Modules::totalUseGame;
std::string Modules::bonusFacebook;
int Modules::coinMaxInvite;
std::string Modules::gameGuide;
std::string Modules::namePlayOnline;
std::string Modules::nameRoomOnline;
int Modules::indexLanguage;
int Modules::autoCheckLang;
// Used as it stands for the volume of looping clips, and read only when a loop is started.
int Modules::volumeBackground;
// Below 1, PlayAudioClipFree plays nothing, coin sounds included.
int Modules::volumeAction;
int Modules::reducedEffect;
int Modules::skyEffect;
int Modules::valueSensitivity;
int Modules::countryEnemy;
int Modules::curvedWorld;
// Any value but 0 keeps RunFeedback from starting the crash flash.
int Modules::reduceMotion;
int Modules::renderScale;
// The chaser stands still in menu, start and pause. RunFeedback counts both play and flyScene as
// running.
StatusGame Modules::statusGame;
float Modules::speedGame;
float Modules::maxSpeedGame;
// Added to the speed of the chaser's run clip, with maxSpeedAni as the cap on the sum.
float Modules::moreSpeedAni;
float Modules::maxSpeedAni;
int Modules::timePlayer;
int Modules::coinPlayer;
float Modules::scorePlayer;
int Modules::xPointPlayer;
int Modules::numberXpoint;
// The exponent of RevivalPrice, so each step up doubles the price.
int Modules::timeSaveMe;
bool Modules::showScorePlay;
bool Modules::autoTapPlay;
std::string Modules::nextPageOpenBox;
int Modules::openBoxShown = 0;
// RunFeedback reads useSkis, usePower, useMagnet and useRocket every frame to decide which looks
// the runner wears, so clearing a flag is enough to end its look.
bool Modules::useSkis;
bool Modules::usePower;
bool Modules::useMagnet;
bool Modules::useRocket;
bool Modules::useJumper;
bool Modules::useXPoint;
bool Modules::useCable;
// While this is set the chaser's ShowMesh does nothing, so a near move cannot bring a hidden
// chaser into view.
bool Modules::useBonus;
bool Modules::allowUseHoverbike;
bool Modules::startBonusRoad;
// EnemyController reacts to a change of this value: 2 sends the chaser far back, 1 brings it near,
// and 0 starts no move.
int Modules::distanceEnemy;
float Modules::speedSlowCollider;
float Modules::speedAddMoreUse;
bool Modules::runAffterDownBonus;
bool Modules::runGameOverEffect;
bool Modules::getPointFirst;
int Modules::stepGuide;
bool Modules::guideShown;
bool Modules::guideWaiting;
bool Modules::guideTrack;
bool Modules::startViewOnline;
int Modules::winNow;
int Modules::loseNow;
int Modules::failNow;
float Modules::pitchCoin;
// When the last coin of the pitch chain came, in seconds of game time; 0 means no chain has begun.
float Modules::oldTime;
std::string Modules::fbID;
std::string Modules::fbName;
std::string Modules::fbLinkAvatar;
engine::ui::Sprite* Modules::fbMyAvatar;
engine::ui::Sprite* Modules::fbEnemyAvatar;
std::vector<std::string> Modules::fbAvatarEnemy;
std::vector<std::string> Modules::fbNameEnemy;
std::vector<float> Modules::fbHighScore;
Color Modules::colorListLine;
int Modules::coinBonusInvite;
Vec2 Modules::timeUseSkis;
Vec2 Modules::timeUseBalloon;
Vec2 Modules::timeUsePower;
Vec2 Modules::timeUseMagnet;
Vec2 Modules::timeUseRocket;
Vec2 Modules::timeUseXPoint;
Vec2 Modules::timeUseCable;
int Modules::maxLevelItem;
float Modules::timeAddPerLevel;
int Modules::maxHoverboard;
int Modules::maxHeadstart;
int Modules::maxScorebooster;
int Modules::timeFarEnemy;
float Modules::speedAddUseRocket;
float Modules::rangeReborn;
float Modules::rangeRunObj;
float Modules::rangeShowCoin;
float Modules::rangeTakeOff;
float Modules::rangeHireBack;
float Modules::timeShowChest;
float Modules::requestTime;
float Modules::maxTime;
std::string Modules::itemBonusViewAds;
Vec2 Modules::numberSkisBonus;
Vec2 Modules::numberKeyBonus;
int Modules::timeShowInterstitial;
int Modules::runTimeShowInterstitial;
Vec2 Modules::ZUVScenes;
float Modules::maxPitchCoin;
float Modules::minPitchCoin;
float Modules::numChangePith;
std::string Modules::linkPost;
std::string Modules::linkGet;
std::string Modules::linkGetCountry;
std::string Modules::linkGetDataMultiplayer;
std::string Modules::linkGetMissions;
std::string Modules::linkGetChallenge;
std::string Modules::linkIconGame;
std::string Modules::linkChange;
std::string Modules::linkStoreGame;
bool Modules::newMissions;
bool Modules::newChallenge;
std::string Modules::dataMissionsUse;
std::string Modules::dataChallengeUse;
std::string Modules::dataMissionsNew;
std::string Modules::dataChallengeNew;
std::string Modules::dataMissionsOld;
std::string Modules::dataChallengeOld;
int Modules::indexItemMissions;
int Modules::totalItemMissions;
int Modules::runItemMissions;
int Modules::indexBonusMissions;
int Modules::totalBonusMissions;
int Modules::indexBonusChallenge;
int Modules::totalBonusChallenge;
std::vector<std::string> Modules::listTextRequire;
std::vector<std::string> Modules::listTextColect;
bool Modules::autoGetMissions;
bool Modules::autoGetChallenge;
std::vector<ListMissionsClass*> Modules::listMissions;
std::vector<ListChallengeClass*> Modules::listChallenge;
int Modules::indexTypeTerrain;
int Modules::indexRunTerrain;
float Modules::pointRunTerrain;
float Modules::pointHeroTerrain;
std::string Modules::listCodeTerrain;
GameObjectPtr Modules::containMainGame;
GameObjectPtr Modules::containHeroConstruct;
GameObjectPtr Modules::containAchievement;
GameObjectPtr Modules::containShopItem;
GameObjectPtr Modules::containHighScore;
GameObjectPtr Modules::containOpenBox;
GameObjectPtr Modules::listResources;
GameObjectPtr Modules::poolTerrains;
GameObjectPtr Modules::poolOthers;
GameObjectPtr Modules::facebookController;
// The chaser copies this in its ReStart, so a new runner set here reaches it only at the next
// ReStart, while RunFeedback reads it afresh every frame.
GameObjectPtr Modules::mainCharacter;
std::vector<const engine::Template*> Modules::listHeroUse;
std::vector<const engine::Template*> Modules::listSkisUse;
const engine::Template* Modules::itemSkis;
const engine::Template* Modules::itemShoeLeft;
const engine::Template* Modules::itemShoeRight;
const engine::Template* Modules::itemMagnet;
const engine::Template* Modules::itemRocket;
const engine::Template* Modules::itemCable;
engine::ui::Text* Modules::textCoinPlay;
engine::ui::Text* Modules::textScorePlay;
engine::ui::Text* Modules::textXPointPlay;
engine::ui::Text* Modules::textHighScore;
TerrainController* Modules::terrainController;
GameObjectPtr Modules::containMesItems;
GameObjectPtr Modules::containButtonBuy;
GameObjectPtr Modules::containEffectAddPoint;
const engine::Template* Modules::panelShowEatItemsLeft;
const engine::Template* Modules::panelShowEatItemsRight;
const engine::Template* Modules::panelEffectAddPoint;
GameObjectPtr Modules::panelHighScoreNow;
GameObjectPtr Modules::panelViewEnemy;
GameObjectPtr Modules::panelGameGuide;
GameObjectPtr Modules::panelMissions;
GameObjectPtr Modules::panelChallenge;
GameObjectPtr Modules::panelBonus;
GameObjectPtr Modules::panelCrackGlass;
GameObjectPtr Modules::panelBGEffectBonus;
GameObjectPtr Modules::panelTextEffectBonus;
GameObjectPtr Modules::panelTextEffectWinLose;
GameObjectPtr Modules::parentResultOnline;
GameObjectPtr Modules::panelFakeCity;
GameObjectPtr Modules::mesSaveMeBox;
GameObjectPtr Modules::mesNotEnoughKey;
GameObjectPtr Modules::bonusFirstBox;
GameObjectPtr Modules::resultOnlineBox;
GameObjectPtr Modules::mesPauseGame;
GameObjectPtr Modules::mesCountTime;
int Modules::interstitialsShown;
GameObjectPtr Modules::parReborn;
GameObjectPtr Modules::parSkisCollider;
GameObjectPtr Modules::parSpeedFly;
GameObjectPtr Modules::textDebug;
std::vector<engine::ui::Sprite*> Modules::listIconItem;
std::vector<engine::ui::Sprite*> Modules::listIconBonus;
engine::ui::Sprite* Modules::iconHeadStart;
engine::ui::Sprite* Modules::iconScoreBooster;
engine::ui::Sprite* Modules::iconAvatarNull;
// The sources shared by one-shot sounds. Their order matters: the first idle one is taken, and the
// front one is reused when all are busy.
std::vector<engine::AudioSource*> Modules::audioSource;
engine::AudioClip* Modules::audioBackgrond;
engine::AudioClip* Modules::audioRoadBonus;
engine::AudioClip* Modules::audioButton;
engine::AudioClip* Modules::audioTapPlay;
engine::AudioClip* Modules::audioOpenBox;
engine::AudioClip* Modules::audioSwipeMove;
engine::AudioClip* Modules::audioSwipeUp;
engine::AudioClip* Modules::audioSwipeDown;
engine::AudioClip* Modules::audioUpSkis;
engine::AudioClip* Modules::audioCollider;
engine::AudioClip* Modules::audioColliderDie;
engine::AudioClip* Modules::audioSurprise;
engine::AudioClip* Modules::audioShowMessage;
engine::AudioClip* Modules::audioRocket;
engine::AudioClip* Modules::audioCable;
engine::AudioClip* Modules::audioTrapoline;
engine::AudioClip* Modules::audioBrokenGlass;
engine::AudioClip* Modules::audioParReborn;
engine::AudioClip* Modules::audioParColSkis;
engine::AudioClip* Modules::audioBonusText;
engine::AudioClip* Modules::audioEatBonusBox;
engine::AudioClip* Modules::audioPoStart;
engine::AudioClip* Modules::audioPoNear;
engine::AudioClip* Modules::audioPoFar;
// When a coin sound last got a source. It is kept apart from oldTime because it limits how often
// coins sound, not how their pitch climbs.
float Modules::oldTimePlayCoin;
int Modules::oldTypeMessage;
std::string Modules::codeSkisReward;
std::string Modules::codeHeroReward;
namespace {
// Run the static initialiser before anything else reads the record.
struct Init {
  // Has to stay below the member definitions. Statics of one source file are initialised in order,
  // so strings and vectors defined further down would not be constructed yet when SetDefaults
  // assigns to them.
  Init() { Modules::SetDefaults(); }
} init;
}  // namespace

// Only assigns values and touches no engine object, which lets it run before any scene exists. A
// reset forgets pointers without destroying what they point to.
void Modules::SetDefaults() {
  versionCode = 2;
  pickupsUnsaved = false;
  progressLoaded = false;
  totalKey = 10;
  totalCoin = 0;
  totalScore = 100;
  totalScoreNow = 0;
  totalSkis = 5;
  totalScoreBooster = 0;
  totalHeadStart = 0;
  totalMysteryBox = 0;
  // The hero and board in use also stand in the unlock lists below. Keep the two in step, or a
  // fresh record would wear something it has not unlocked.
  codeHeroUse = "001";
  codeSkisUse = "001";
  listHeroUnlock = {"001"};
  listSkisUnlock = {"001"};
  levelUpgradePower = levelUpgradeMagnet = levelUpgradeRocket = levelUpgradeXPoint = levelUpgradeCable =
      levelUpgradeSkis = 0;
  bonusFirst = 0;
  bonusWin = 0;
  totalWin = 0;
  clickRate = 0;
  totalUseGame = 0;
  bonusFacebook = "No";
  coinMaxInvite = 5000;
  gameGuide = "YES";
  namePlayOnline.clear();
  nameRoomOnline.clear();

  indexLanguage = 0;
  autoCheckLang = 1;
  volumeBackground = 1;
  volumeAction = 1;
  reducedEffect = 0;
  skyEffect = 0;
  valueSensitivity = 60;
  countryEnemy = 1;
  curvedWorld = 1;
  reduceMotion = 0;
  renderScale = -1;

  statusGame = StatusGame::menu;
  // With the chaser's default speedMoveNearFar of 15 this makes its near and far move 11.7 units
  // per second.
  speedGame = 0.78f;
  maxSpeedGame = 1.5f;
  moreSpeedAni = 0;
  // The chaser's run clip starts at 0.75 by default, so it reaches this cap once moreSpeedAni is
  // 1.
  maxSpeedAni = 1.75f;
  timePlayer = 0;
  coinPlayer = 0;
  scorePlayer = 0;
  xPointPlayer = 1;
  numberXpoint = 1;
  // At 0 the first revival costs 1.
  timeSaveMe = 0;
  showScorePlay = false;
  autoTapPlay = false;
  nextPageOpenBox = "ShowAchievement";
  useSkis = usePower = useMagnet = useRocket = useJumper = useXPoint = useCable = useBonus = false;
  allowUseHoverbike = true;
  startBonusRoad = false;
  // Matches the value EnemyController starts with, so the first frame sees no change and starts no
  // move.
  distanceEnemy = 1;
  speedSlowCollider = 0;
  speedAddMoreUse = 1;
  runAffterDownBonus = false;
  runGameOverEffect = false;
  getPointFirst = false;
  stepGuide = 0;
  guideShown = guideWaiting = false;
  startViewOnline = false;
  winNow = loseNow = failNow = 0;
  // The first coin does not use this value: oldTime is 0 below, which makes PlayAudioClipFree
  // begin at minPitchCoin.
  pitchCoin = 0.95f;
  oldTime = 0;
  oldTimePlayCoin = 0;
  oldTypeMessage = 2;

  fbID = fbName = fbLinkAvatar = "Null";
  fbMyAvatar = nullptr;
  fbEnemyAvatar = nullptr;
  fbAvatarEnemy.clear();
  fbNameEnemy.clear();
  fbHighScore.clear();
  colorListLine = Color(0.921569f, 0.921569f, 0.921569f, 1);
  coinBonusInvite = 300;

  timeUseSkis = Vec2(10, 12);
  timeUseBalloon = Vec2(5, 5);
  timeUsePower = timeUseMagnet = timeUseRocket = timeUseXPoint = timeUseCable = Vec2(5, 10);
  maxLevelItem = 10;
  timeAddPerLevel = 3;
  pointPanelLeftX = -175;
  pointPanelRightX = 175;
  maxHoverboard = 9999;
  maxHeadstart = 10;
  maxScorebooster = 7;
  timeFarEnemy = 5;
  speedAddUseRocket = 2;
  rangeReborn = 100;
  rangeRunObj = 100;
  rangeShowCoin = 50;
  rangeTakeOff = 30;
  rangeHireBack = 10;
  timeShowChest = 1.5f;
  requestTime = 0.1f;
  maxTime = 10;
  itemBonusViewAds = "Skis";
  numberSkisBonus = Vec2(1, 3);
  numberKeyBonus = Vec2(1, 2);
  timeShowInterstitial = 2;
  runTimeShowInterstitial = 0;
  ZUVScenes = Vec2(480, 800);
  // Coins in quick succession climb from 0.75 in steps of 0.04, so the sixth in a row reaches the
  // top of 0.95.
  maxPitchCoin = 0.95f;
  minPitchCoin = 0.75f;
  numChangePith = 0.04f;
  codeSkisReward = "002";
  codeHeroReward = "002";

  linkPost = "/PostScoreQV.php";
  linkGet = "/GetScoreQV.php";
  linkGetCountry = "/GetScoreCountryQV.php";
  linkGetDataMultiplayer = "/GetDataMultiplayerQV.php";
  linkGetMissions = "/GetMissions.php";
  linkGetChallenge = "/GetChallenge.php";
  linkIconGame = "/Others/Icons/IconBelmaro.png";
  linkChange = "/Others/ChangeLink.php";
  linkStoreGame = "?index=0";

  newMissions = newChallenge = false;
  dataMissionsUse.clear();
  dataChallengeUse.clear();
  dataMissionsNew.clear();
  dataChallengeNew.clear();
  dataMissionsOld.clear();
  dataChallengeOld.clear();
  indexItemMissions = totalItemMissions = runItemMissions = indexBonusMissions = totalBonusMissions =
      indexBonusChallenge = totalBonusChallenge = 0;
  listTextRequire.clear();
  listTextColect.clear();
  autoGetMissions = autoGetChallenge = true;
  // The lists hold plain pointers: clearing them drops the pointers and deletes no entry.
  listMissions.clear();
  listChallenge.clear();

  indexTypeTerrain = 0;
  indexRunTerrain = 0;
  pointRunTerrain = 0;
  pointHeroTerrain = 0;
  listCodeTerrain.clear();

  // Scene references have no defaults; a reset between tests forgets the old scene's objects.
  containMainGame = containHeroConstruct = containAchievement = containShopItem = containHighScore = containOpenBox =
      nullptr;
  listResources = poolTerrains = poolOthers = facebookController = nullptr;
  mainCharacter = nullptr;
  listHeroUse.clear();
  listSkisUse.clear();
  itemSkis = itemShoeLeft = itemShoeRight = itemMagnet = itemRocket = itemCable = nullptr;
  textCoinPlay = textScorePlay = textXPointPlay = textHighScore = nullptr;
  terrainController = nullptr;
  containMesItems = containButtonBuy = containEffectAddPoint = nullptr;
  panelShowEatItemsLeft = panelShowEatItemsRight = panelEffectAddPoint = nullptr;
  panelHighScoreNow = panelViewEnemy = panelGameGuide = panelMissions = panelChallenge = panelBonus = panelCrackGlass =
      panelBGEffectBonus = panelTextEffectBonus = panelTextEffectWinLose = parentResultOnline = panelFakeCity = nullptr;
  mesSaveMeBox = mesNotEnoughKey = bonusFirstBox = resultOnlineBox = nullptr;
  mesPauseGame = mesCountTime = nullptr;
  interstitialsShown = 0;
  parReborn = parSkisCollider = parSpeedFly = nullptr;
  textDebug = nullptr;
  listIconItem.clear();
  listIconBonus.clear();
  iconHeadStart = iconScoreBooster = iconAvatarNull = nullptr;
  // With no sources PlayAudioClipFree returns quietly, so sounds asked for before a scene fills
  // this list are simply lost.
  audioSource.clear();
  audioBackgrond = audioRoadBonus = audioButton = audioTapPlay = audioOpenBox = audioSwipeMove = audioSwipeUp =
      audioSwipeDown = audioUpSkis = audioCollider = audioColliderDie = audioSurprise = audioShowMessage = audioRocket =
          audioCable = audioTrapoline = audioBrokenGlass = audioParReborn = audioParColSkis = audioBonusText =
              audioEatBonusBox = audioPoStart = audioPoNear = audioPoFar = nullptr;
}

// ---------- shared helpers ----------

int Modules::IntParseFast(const std::string& text) {
  // Digits only, no sign and no check: a stray character gives a wrong number, as callers expect.
  // Long strings saturate at the int range instead of overflowing.
  int64_t value = 0;
  for (char c : text) {
    // For 42 the value goes 4, then 4 * 10 + 2 = 42. An empty text gives 0. A minus sign counts as
    // -3, so -5 comes out as -30 + 5 = -25.
    value = value * 10 + (c - '0');
    // Clamped after each character, not once at the end, so the next multiplication by 10 stays
    // far inside 64 bits however long the text is.
    value = std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  }
  return static_cast<int>(value);
}

// One operand is widened before the addition, so the sum itself cannot overflow: 2147483647 + 1
// stays 2147483647 instead of wrapping to a negative number.
int Modules::SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

// Doubles with each revival counted in timeSaveMe: 1, 2, 4, and 8 at 3. The shift stops at 30, the
// highest power of two an int can hold, and a negative count is treated as 0.
int Modules::RevivalPrice() { return 1 << std::clamp(timeSaveMe, 0, 30); }

int Modules::SecondsToTimePerFrame(int seconds) {
  // Five seconds at a step of 0.02 give about 250.000006, because the float is slightly under
  // 0.02. Rounded up directly that would be 251 steps; with the small amount taken off first it is
  // 250.
  double steps = static_cast<double>(seconds) / static_cast<double>(engine::Time::fixedDeltaTime);
  // A float step like 0.02 is not exact: forgive the last bit before rounding up.
  return static_cast<int>(std::ceil(steps - 1e-4));
}

// Searches depth first and returns the first match: a child's name is tested before its own
// children, and its whole branch before the next sibling. The starting object is never a match
// itself. Inactive objects are not filtered out.
GameObjectPtr Modules::GetChildGameObject(GameObjectPtr from, const std::string& withName) {
  if (!from) return nullptr;
  for (engine::Transform* child : from->transform.children()) {
    if (child->gameObject->name == withName) return child->gameObject;
    if (GameObjectPtr found = GetChildGameObject(child->gameObject, withName)) return found;
  }
  return nullptr;
}

void Modules::SetLayer(GameObjectPtr obj, const std::string& layerName, bool includeChildren) {
  if (!obj) return;
  int layer = engine::Layers::NameToLayer(layerName);
  // An unknown layer name leaves the object and its children as they were.
  if (layer < 0) return;
  obj->layer = layer;
  if (includeChildren)
    for (engine::Transform* child : obj->transform.children()) SetLayer(child->gameObject, layerName, true);
}

// Switches renderers and leaves the objects' active state alone. A name in skip shuts out that
// child with everything below it, but the root is not tested against the list.
void Modules::SetAllRenderer(engine::Transform* root, const std::vector<std::string>& skip, bool status) {
  if (!root) return;
  if (auto* r = root->gameObject->GetComponent<engine::Renderer>()) r->SetEnabled(status);
  for (engine::Transform* child : root->children()) {
    bool skipped = false;
    for (const std::string& s : skip)
      if (child->gameObject->name == s) skipped = true;
    if (!skipped) SetAllRenderer(child, skip, status);
  }
}

// Puts an item on the hero: takes a copy from the pool, finds the first rule for this body, finds
// the bone the rule names, then hangs the copy there. Returns null when the hero, template, pool,
// copy, rule or bone is missing, so callers have to check.
GameObjectPtr Modules::SetModelUseItem(engine::Transform* hero, const std::string& codeBody,
                                       const engine::Template* item, const std::string& itemName, bool autoScale) {
  if (!hero || !item) return nullptr;
  // A copy from the scene's pool, parked until it is placed: nothing of it wakes up unless it is kept.
  ReusePool* pool = ReusePool::Of(hero->gameObject->scene());
  GameObjectPtr copy = pool ? pool->Take(item) : nullptr;
  if (!copy) return nullptr;
  auto* rules = copy->GetComponent<ItemAddHero>();
  const SetupItemBody* rule = nullptr;
  if (rules)
    for (const SetupItemBody& r : rules->listSetupItemBody)
      if (r.codeBody == codeBody) {
        // Points into the copy's own component, so the rule may be used only while the copy is
        // held.
        rule = &r;
        break;
      }
  GameObjectPtr bone = rule ? GetChildGameObject(hero->gameObject, rule->nameBoneAdd) : nullptr;
  if (!rule || !bone) {
    // With no rule or bone the copy has no place to go. It is handed back, or each failed attempt
    // would use up another copy.
    pool->Give(copy);
    return nullptr;
  }
  copy->transform.SetPosition(bone->transform.position());
  copy->transform.SetRotation(engine::Quat(1, 0, 0, 0));
  // RemoveModelUseItem and HideModelUseItem look the item up by this name under the hero.
  copy->name = itemName;
  copy->transform.SetParent(&bone->transform, true);
  // Local values are relative to the parent, so these come after SetParent; set earlier they would
  // not be measured from the bone.
  copy->transform.SetLocalPosition(rule->localPoint);
  copy->transform.SetLocalEulerAngles(rule->localAngle);
  // Multiplies the model's own scale instead of replacing it: 2 with a rule of 0.5 ends at 1.
  // Without autoScale the rule's scale is ignored.
  if (autoScale) copy->transform.SetLocalScale(copy->transform.localScale() * rule->localScale);
  return copy;
}

// Prepares one copy of each wearable item ahead of use, with the same rule and bone search as
// SetModelUseItem. The board is passed in by the caller, since itemSkis is not in the list.
// Missing templates are skipped.
void Modules::WarmModelUseItem(engine::Transform* hero, const std::string& codeBody, const engine::Template* board) {
  if (!hero) return;
  ReusePool* pool = ReusePool::Of(hero->gameObject->scene());
  if (!pool) return;
  for (const engine::Template* t : {itemShoeLeft, itemShoeRight, itemMagnet, itemRocket, itemCable, board}) {
    if (!t) continue;
    pool->Warm(t, 1);
    // Room on the bone it hangs from, so that wearing it adds no child list.
    auto* rules = pool->Peek(t) ? pool->Peek(t)->GetComponent<ItemAddHero>() : nullptr;
    if (rules)
      for (const SetupItemBody& r : rules->listSetupItemBody)
        if (r.codeBody == codeBody) {
          // Two places beyond the present count, reserved per matching item. Several items may
          // share a bone, and a bone not found is passed over.
          if (GameObjectPtr bone = GetChildGameObject(hero->gameObject, r.nameBoneAdd))
            bone->transform.ReserveChildren(bone->transform.children().size() + 2);
          break;
        }
  }
}

// Takes off one item, the first with this name, and does nothing if there is none.
void Modules::RemoveModelUseItem(engine::Transform* hero, const std::string& itemName) {
  if (!hero) return;
  if (GameObjectPtr found = GetChildGameObject(hero->gameObject, itemName)) {
    ReusePool* pool = ReusePool::Of(found->scene());
    // When there is no pool, or the pool does not accept the object, it is destroyed; otherwise it
    // would stay on the hero.
    if (!pool || !pool->Give(found)) engine::Destroy(found);
  }
}

// Unlike removal this leaves the item on its bone, so the caller can show it again through the
// returned object. A second call still finds it, as the search does not look at the active state.
GameObjectPtr Modules::HideModelUseItem(engine::Transform* hero, const std::string& itemName) {
  if (!hero) return nullptr;
  GameObjectPtr found = GetChildGameObject(hero->gameObject, itemName);
  if (found) found->SetActive(false);
  return found;
}

void Modules::PlayEffectAt(GameObjectPtr fx, engine::Vec3 where) {
  if (!fx) return;
  // Moved before it is activated, so that it does not show up at its last place. Only the object
  // and its direct children are played.
  fx->transform.SetPosition(where);
  fx->SetActive(true);
  auto one = [](engine::GameObject* o) {
    if (auto* ps = o->GetComponent<engine::ParticleSystem>()) ps->Play();
  };
  one(fx);
  for (engine::Transform* c : fx->transform.children()) one(c->gameObject);
}

// Plays a clip once on a shared source. Coins take an extra path that limits their rate and raises
// the pitch while they come quickly; other clips skip it and play at pitch 1.
void Modules::PlayAudioClipFree(engine::AudioClip* clip, bool isCoin) {
  if (!clip || volumeAction < 1) return;
  float now = static_cast<float>(engine::Time::time);
  if (isCoin) {
    // At most one coin sound per 0.1 s; a dropped coin leaves the chain as it was.
    if (oldTimePlayCoin > 0 && now - oldTimePlayCoin < 0.1f) return;
    // A pause of 0.5 s or more starts the climb again from the lowest pitch. Coins at 1.0, 1.05
    // and 1.2 s: the second is dropped, the third plays one step higher than the first.
    if (oldTime == 0 || now - oldTime >= 0.5f) {
      oldTime = now;
      pitchCoin = minPitchCoin;
    } else {
      oldTime = now;
      pitchCoin += numChangePith;
      if (pitchCoin > maxPitchCoin) pitchCoin = maxPitchCoin;
    }
  }
  if (audioSource.empty()) return;
  engine::AudioSource* source = nullptr;
  for (engine::AudioSource* s : audioSource)
    if (s && !s->isPlaying()) {
      source = s;
      break;
    }
  // With all sources busy the front one is taken over, and what it was playing gives way to the
  // new clip.
  if (!source) source = audioSource.front();
  if (!source) return;
  source->clip = clip;
  // Set for each clip, because a source last used for a coin still has that coin's pitch.
  source->pitch = isCoin ? pitchCoin : 1.0f;
  // Noted only once a source is found, so a coin that could not sound does not hold back the next
  // one.
  if (isCoin) oldTimePlayCoin = now;
  source->Play();
}

// Keeps to one source per object: a second call on the same target replaces the clip and starts
// over. A volume of 0 does not stop it from playing, and later changes to volumeBackground do not
// reach the source from here.
void Modules::PlayAudioClipLoop(engine::AudioClip* clip, engine::Transform* target) {
  if (!target) return;
  auto* source = target->gameObject->GetComponent<engine::AudioSource>();
  if (!source) source = target->gameObject->AddComponent<engine::AudioSource>();
  source->clip = clip;
  source->volume = static_cast<float>(volumeBackground);
  source->loop = true;
  source->Play();
}

}  // namespace qv
