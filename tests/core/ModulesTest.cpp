/*
 * Checks the static state and helpers of Modules: number parsing, conversion of seconds to physics
 * steps, sound playback, item models hung on bones, and the reset to defaults. The sound tests
 * share one pool, filled by the fixture, and set the game clock by hand, so that gaps between
 * coins are exact. The item test loads its own templates, attaches a model by body code, then
 * hides and removes it by name. The defaults test drives a table of closures: scramble each listed
 * field, confirm that it moved, call SetDefaults once, then compare.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "TestEnv.h"
#include "core/ItemAddHero.h"
#include "core/Modules.h"
#include "engine/Audio.h"
#include "engine/SceneLoader.h"

using qv::Modules;

namespace {

// Fixture with a pool of three audio sources and one short clip. The tests address the sources by
// index, so they rely on the pool being empty when the loop in SetUp starts to append.
class GameState : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clip.name = "coin";
    // Longer than the 0.2 s between chained coins, so one coin's sound is not over when the next
    // is due and the next needs another source.
    clip.length = 0.3f;
    for (int i = 0; i < 3; ++i) {
      auto* g = scene->CreateObject("Src" + std::to_string(i));
      Modules::audioSource.push_back(g->AddComponent<engine::AudioSource>());
    }
  }
  // Plays a coin at a given game time.
  void CoinAt(double t) {
    // Sets the clock directly and runs no frame, so the gap between two coins is just the
    // difference of the two arguments.
    engine::Time::time = t;
    Modules::PlayAudioClipFree(&clip, true);
  }
  // Sources hold the address of a clip, not a copy, as the pool test shows by comparing pointers.
  // A member stays valid for the whole test body.
  engine::AudioClip clip;
};

TEST(Helpers, IntParseFastAndPhysicsSteps) {
  // Leading zeros add nothing to the running value, and an empty string leaves it at 0.
  EXPECT_EQ(Modules::IntParseFast("0042"), 42);
  EXPECT_EQ(Modules::IntParseFast(""), 0);
  // In ASCII 'a' - '0' is 97 - 48 = 49, so the result is 120 + 49 = 169.
  EXPECT_EQ(Modules::IntParseFast("12a"), 12 * 10 + ('a' - '0'));  // no validation: a wrong number, not an error
  // Long digit strings saturate instead of overflowing (undefined behaviour in a signed int).
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The limit applies to the value, not to the number of characters: twenty characters with
  // leading zeros still give exactly the maximum, while 2147483648, one past it, is held there.
  // Characters that are not digits can push either way: '~' counts as 126 - 48 = 78 and saturates
  // upwards, a space as 32 - 48 = -16 and saturates downwards.
  struct Case {
    std::string text;
    int expect;
  } cases[] = {{"2147483647", kMax},           {"2147483648", kMax},     {"99999999999999999999999999", kMax},
               {"00000000002147483647", kMax}, {"214748364", 214748364}, {std::string(20, '~'), kMax},
               {std::string(20, ' '), kMin}};
  for (const Case& c : cases) EXPECT_EQ(Modules::IntParseFast(c.text), c.expect) << c.text;
  engine::Time::fixedDeltaTime = 0.02f;
  // 0.02f is slightly less than 0.02, so the quotient taken in double is a little over 50. A plain
  // round up of that would give 51, so whole results need care when the conversion is changed.
  EXPECT_EQ(Modules::SecondsToTimePerFrame(1), 50);
  EXPECT_EQ(Modules::SecondsToTimePerFrame(5), 250);
  engine::Time::fixedDeltaTime = 0.03f;  // does not divide a second: round up
  // 1 / 0.03 is about 33.3 steps, and 33 steps would fall short of the second.
  EXPECT_EQ(Modules::SecondsToTimePerFrame(1), 34);
  // The step length is static and this test has no fixture, so it is put back for whatever runs
  // next.
  engine::Time::fixedDeltaTime = 0.02f;
}

// Each coin 0.2 s after the last raises the pitch by one step. The pitch is copied after every
// coin because the next one overwrites it.
TEST_F(GameState, CoinPitchChainsAndResets) {
  std::vector<float> pitches;
  for (int i = 0; i < 7; ++i) {
    CoinAt(1.0 + 0.2 * i);
    pitches.push_back(Modules::pitchCoin);
  }
  // From minPitchCoin 0.75 in steps of 0.04: the sixth coin reaches 0.75 + 5 * 0.04 = 0.95, which
  // is maxPitchCoin, and the seventh stays there.
  const float expect[] = {0.75f, 0.79f, 0.83f, 0.87f, 0.91f, 0.95f, 0.95f};
  // The tolerance covers the rounding that builds up when 0.04 is added repeatedly in float.
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(pitches[static_cast<size_t>(i)], expect[i], 1e-5) << i;
  // The previous coin was at 2.2 s and this one is at 2.8 s. A gap of 0.2 s continues the chain
  // and 0.6 s breaks it, so the limit lies between them.
  CoinAt(1.0 + 0.2 * 6 + 0.6);  // a pause of 0.6 s starts a new chain
  EXPECT_NEAR(Modules::pitchCoin, 0.75f, 1e-5);
}

// Two reasons for a coin to make no sound, too small a gap and a muted action volume. Neither may
// touch the pitch or take a source.
TEST_F(GameState, CoinsTooCloseAreDroppedAndSilenceChangesNothing) {
  CoinAt(1.0);
  CoinAt(1.2);
  // Two accepted coins have brought the pitch to 0.79, a value that differs from both the start
  // and the cap, so a reset or a further step would show.
  float pitch = Modules::pitchCoin;
  CoinAt(1.25);  // 0.05 s after the last one: dropped, pitch unchanged
  EXPECT_FLOAT_EQ(Modules::pitchCoin, pitch);
  // The two accepted coins took the first two sources. The idle third one shows that the dropped
  // coin did not reach the pool.
  EXPECT_TRUE(Modules::audioSource[0]->isPlaying());
  EXPECT_TRUE(Modules::audioSource[1]->isPlaying());
  EXPECT_FALSE(Modules::audioSource[2]->isPlaying());

  Modules::volumeAction = 0;
  // This coin comes 1.8 s after the last accepted one, long enough to restart the chain at 0.75.
  // The pitch staying at 0.79 shows that muting is checked before the pitch is updated.
  CoinAt(3.0);
  EXPECT_FLOAT_EQ(Modules::pitchCoin, pitch);
  EXPECT_FALSE(Modules::audioSource[2]->isPlaying());
}

// Three long clips fill the pool, so the fourth request finds no free source and takes over the
// first instead of being lost.
TEST_F(GameState, BusyPoolRestartsTheFirstSource) {
  engine::AudioClip other;
  other.length = 5;
  for (int i = 0; i < 3; ++i) Modules::PlayAudioClipFree(&other, false);
  for (auto* s : Modules::audioSource) EXPECT_TRUE(s->isPlaying());
  Modules::PlayAudioClipFree(&clip, false);
  EXPECT_EQ(Modules::audioSource[0]->clip, &clip);
  // The second argument is false here, unlike in CoinAt, so the sound plays at normal pitch
  // whatever the coin chain has reached.
  EXPECT_FLOAT_EQ(Modules::audioSource[0]->pitch, 1.0f);
  // Only the first source is taken over; the others keep their clip.
  EXPECT_EQ(Modules::audioSource[1]->clip, &other);
}

TEST_F(GameState, MusicLoopAddsASourceWhenMissing) {
  auto* g = scene->CreateObject("Music");
  // Music at volume 0 is still started, only silently, whereas a coin at action volume 0 is not
  // played at all.
  Modules::volumeBackground = 0;
  Modules::PlayAudioClipLoop(&clip, &g->transform);
  auto* src = g->GetComponent<engine::AudioSource>();
  // Stops the test here if no source was added, since the next lines dereference it.
  ASSERT_NE(src, nullptr);
  EXPECT_TRUE(src->loop);
  EXPECT_FLOAT_EQ(src->volume, 0.0f);
  EXPECT_TRUE(src->isPlaying());
}

// Follows one model through its life: the rule for the body code picks the bone and the local
// placement, and later calls find the model again by the name given here.
TEST_F(GameState, ItemModelsAttachToTheBoneOfTheirBody) {
  // The template registry is static, so it is emptied before and after to keep "Magnet" from
  // mixing with other tests' templates.
  engine::SceneLoader::ClearTemplates();
  // The rule for "002" comes first and names a bone this hero lacks, so the "001" call succeeds
  // only if rules are matched by code and not by position.
  engine::SceneLoader::AddTemplates(
      R"({"templates": [{"name": "Magnet", "scale": 2, "components": [{"type": "ItemAddHero",
      "listSetupItemBody": [{"codeBody": "002", "nameBoneAdd": "HandR", "localPoint": [0, 1, 0], "localScale": [0.5, 0.5, 0.5]},
                            {"codeBody": "001", "nameBoneAdd": "HandL", "localPoint": [0, 0.5, 0], "localAngle": [0, 90, 0],
                             "localScale": [2, 2, 2]}]}]}]})",
      "items.json");
  auto* hero = scene->CreateObject("Hero");
  auto* body = scene->CreateObject("Body", &hero->transform);
  // The bone is a grandchild of the hero, so the search has to go deeper than direct children.
  auto* hand = scene->CreateObject("HandL", &body->transform);
  hero->transform.SetLocalPosition(engine::Vec3(3, 0, 0));
  const engine::Template* t = engine::SceneLoader::Get("Magnet");
  auto* item = Modules::SetModelUseItem(&hero->transform, "001", t, "ItemMagnet", true);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->transform.parent(), &hand->transform);
  EXPECT_EQ(item->name, "ItemMagnet");
  EXPECT_NEAR(item->transform.localPosition().y, 0.5f, 1e-5);
  EXPECT_NEAR(item->transform.localEulerAngles().y, 90, 0.05);
  EXPECT_NEAR(item->transform.localScale().x, 4, 1e-4);  // its own scale times the rule's
  EXPECT_EQ(Modules::SetModelUseItem(&hero->transform, "009", t, "X", true), nullptr);  // no rule for this body
  EXPECT_EQ(Modules::SetModelUseItem(&hero->transform, "002", t, "X", true), nullptr);  // no such bone
  // Hiding deactivates the model and returns it without destroying it, so it can still be found by
  // name, as the removal below needs.
  EXPECT_EQ(Modules::HideModelUseItem(&hero->transform, "ItemMagnet"), item);
  EXPECT_FALSE(item->activeSelf());
  Modules::RemoveModelUseItem(&hero->transform, "ItemMagnet");
  // The removal has to be complete after one frame, not at once. The item pointer must not be used
  // from here on.
  Frames(1);
  EXPECT_EQ(Modules::GetChildGameObject(hero, "ItemMagnet"), nullptr);
  engine::SceneLoader::ClearTemplates();
}

// Every default of the record, as the game's design lists them: each field is first moved away from
// its default, then SetDefaults must bring each one back.
void Scramble(int& v) { v = v * 7 + 12345; }
// Leaves a value unchanged only at -8.625, which is no default in the table.
void Scramble(float& v) { v = v * 3 + 17.25f; }
void Scramble(bool& v) { v = !v; }
void Scramble(std::string& v) { v += "#x"; }
void Scramble(qv::StatusGame& v) { v = qv::StatusGame::stop; }
void Scramble(engine::Vec2& v) { v += engine::Vec2(7, 9); }
void Scramble(engine::Color& v) { v += engine::Color(0.5f); }
template <class T>
void Scramble(std::vector<T>& v) {
  // In the lists of pointers the added element is null, so nothing may walk those lists until
  // SetDefaults has run.
  v.push_back(T{});
}
template <class T>
void Scramble(T*& v) {
  // A made-up address that serves only to differ from null. It must never be dereferenced or
  // freed, so SetDefaults has to overwrite the pointer without touching its target.
  v = reinterpret_cast<T*>(uintptr_t{0x10});
}

template <class T, class U>
bool Same(const T& actual, const U& expected) {
  return actual == expected;
}
// The table writes expected values as double literals, and a float holding 0.78 is not equal to
// the double 0.78. The tolerance is 1e-6 up to a magnitude of 1 and grows with the value above
// that, for example 1e-4 for 100.
bool Same(float actual, double expected) {
  return std::fabs(actual - expected) <= 1e-6 * std::max(1.0, std::fabs(expected));
}
bool Same(const std::string& actual, const char* expected) { return actual == expected; }

}  // namespace

namespace qv {
// Hands out references, so the table can both scramble and compare these statics like the other
// fields. It stands in qv, outside the unnamed namespace, where Modules can name it as a friend.
struct ModulesPrivateAccess {
  static float& oldTimePlayCoin() { return Modules::oldTimePlayCoin; }
  static int& oldTypeMessage() { return Modules::oldTypeMessage; }
  static std::string& codeSkisReward() { return Modules::codeSkisReward; }
  static std::string& codeHeroReward() { return Modules::codeHeroReward; }
};
}  // namespace qv

namespace {

// Works in three passes over one table, so a single SetDefaults call has to restore all the listed
// fields together.
TEST(Defaults, ResetRestoresTheRecord) {
  using P = qv::ModulesPrivateAccess;
  using engine::Color;
  using engine::Vec2;
  // The table's closures capture these by reference, so they are declared before it and outlive
  // it.
  const std::vector<std::string> first{"001"}, noStrings;
  const std::vector<float> noFloats;
  const std::vector<qv::ListMissionsClass*> noMissions;
  const std::vector<qv::ListChallengeClass*> noChallenges;
  // Hides the type of a field behind closures, so that ints, strings, lists and pointers fit in
  // one array.
  struct Entry {
    const char* name;
    std::function<void()> scramble;
    std::function<bool()> isDefault;
    std::function<std::string()> show;
  };
// A macro because the field's text becomes its name in failure messages, and because the
// expression is repeated in each closure and so read afresh at every call.
#define QV_DEFAULT(expr, expected)                                                                                    \
  Entry {                                                                                                             \
#expr, [&] { Scramble(expr); }, [&] { return Same(expr, expected); },                                             \
                                                                       [&] { return ::testing::PrintToString(expr); } \
  }
  using M = Modules;
  // A field missing from this table goes unchecked, so a new one needs a line here. These are the
  // values before any save is loaded: after LoadDataSave on a fresh install, totalKey is 0 and
  // totalHeadStart 3, not the 10 and 0 given here.
  const Entry entries[] = {
      // saved totals and identity
      QV_DEFAULT(M::versionCode, 2),
      QV_DEFAULT(M::totalKey, 10),
      QV_DEFAULT(M::totalCoin, 0),
      QV_DEFAULT(M::totalScore, 100.0),
      QV_DEFAULT(M::totalScoreNow, 0.0),
      QV_DEFAULT(M::totalSkis, 5),
      QV_DEFAULT(M::totalScoreBooster, 0),
      QV_DEFAULT(M::totalHeadStart, 0),
      QV_DEFAULT(M::totalMysteryBox, 0),
      QV_DEFAULT(M::codeHeroUse, "001"),
      QV_DEFAULT(M::codeSkisUse, "001"),
      QV_DEFAULT(M::listHeroUnlock, first),
      QV_DEFAULT(M::listSkisUnlock, first),
      QV_DEFAULT(M::levelUpgradePower, 0),
      QV_DEFAULT(M::levelUpgradeMagnet, 0),
      QV_DEFAULT(M::levelUpgradeRocket, 0),
      QV_DEFAULT(M::levelUpgradeXPoint, 0),
      QV_DEFAULT(M::levelUpgradeCable, 0),
      QV_DEFAULT(M::levelUpgradeSkis, 0),
      QV_DEFAULT(M::bonusFirst, 0),
      QV_DEFAULT(M::bonusWin, 0),
      QV_DEFAULT(M::totalWin, 0),
      QV_DEFAULT(M::clickRate, 0),
      QV_DEFAULT(M::totalUseGame, 0),
      QV_DEFAULT(M::bonusFacebook, "No"),
      QV_DEFAULT(M::coinMaxInvite, 5000),
      QV_DEFAULT(M::gameGuide, "YES"),
      QV_DEFAULT(M::namePlayOnline, ""),
      QV_DEFAULT(M::nameRoomOnline, ""),
      // settings
      QV_DEFAULT(M::indexLanguage, 0),
      QV_DEFAULT(M::autoCheckLang, 1),
      QV_DEFAULT(M::volumeBackground, 1),
      QV_DEFAULT(M::volumeAction, 1),
      QV_DEFAULT(M::reducedEffect, 0),
      QV_DEFAULT(M::skyEffect, 0),
      QV_DEFAULT(M::valueSensitivity, 60),
      QV_DEFAULT(M::countryEnemy, 1),
      QV_DEFAULT(M::curvedWorld, 1),
      // run state
      QV_DEFAULT(M::statusGame, qv::StatusGame::menu),
      QV_DEFAULT(M::speedGame, 0.78),
      QV_DEFAULT(M::maxSpeedGame, 1.5),
      QV_DEFAULT(M::moreSpeedAni, 0.0),
      QV_DEFAULT(M::maxSpeedAni, 1.75),
      QV_DEFAULT(M::timePlayer, 0),
      QV_DEFAULT(M::coinPlayer, 0),
      QV_DEFAULT(M::scorePlayer, 0.0),
      QV_DEFAULT(M::xPointPlayer, 1),
      QV_DEFAULT(M::numberXpoint, 1),
      QV_DEFAULT(M::timeSaveMe, 0),
      QV_DEFAULT(M::showScorePlay, false),
      QV_DEFAULT(M::autoTapPlay, false),
      QV_DEFAULT(M::nextPageOpenBox, "ShowAchievement"),
      QV_DEFAULT(M::useSkis, false),
      QV_DEFAULT(M::usePower, false),
      QV_DEFAULT(M::useMagnet, false),
      QV_DEFAULT(M::useRocket, false),
      QV_DEFAULT(M::useJumper, false),
      QV_DEFAULT(M::useXPoint, false),
      QV_DEFAULT(M::useCable, false),
      QV_DEFAULT(M::useBonus, false),
      QV_DEFAULT(M::allowUseHoverbike, true),
      QV_DEFAULT(M::startBonusRoad, false),
      QV_DEFAULT(M::distanceEnemy, 1),
      QV_DEFAULT(M::speedSlowCollider, 0.0),
      QV_DEFAULT(M::speedAddMoreUse, 1.0),
      QV_DEFAULT(M::runAffterDownBonus, false),
      QV_DEFAULT(M::runGameOverEffect, false),
      QV_DEFAULT(M::getPointFirst, false),
      QV_DEFAULT(M::stepGuide, 0),
      QV_DEFAULT(M::startViewOnline, false),
      QV_DEFAULT(M::winNow, 0),
      QV_DEFAULT(M::loseNow, 0),
      QV_DEFAULT(M::failNow, 0),
      QV_DEFAULT(M::pitchCoin, 0.95),
      QV_DEFAULT(M::oldTime, 0.0),
      QV_DEFAULT(P::oldTimePlayCoin(), 0.0),
      QV_DEFAULT(P::oldTypeMessage(), 2),
      // rivals and social lists
      QV_DEFAULT(M::fbID, "Null"),
      QV_DEFAULT(M::fbName, "Null"),
      QV_DEFAULT(M::fbLinkAvatar, "Null"),
      QV_DEFAULT(M::fbEnemyAvatar, nullptr),
      QV_DEFAULT(M::fbAvatarEnemy, noStrings),
      QV_DEFAULT(M::fbNameEnemy, noStrings),
      QV_DEFAULT(M::fbHighScore, noFloats),
      QV_DEFAULT(M::colorListLine, Color(0.921569f, 0.921569f, 0.921569f, 1)),
      QV_DEFAULT(M::coinBonusInvite, 300),
      // tuning constants
      QV_DEFAULT(M::timeUseSkis, Vec2(10, 12)),
      QV_DEFAULT(M::timeUsePower, Vec2(5, 10)),
      QV_DEFAULT(M::timeUseMagnet, Vec2(5, 10)),
      QV_DEFAULT(M::timeUseRocket, Vec2(5, 10)),
      QV_DEFAULT(M::timeUseXPoint, Vec2(5, 10)),
      QV_DEFAULT(M::timeUseCable, Vec2(5, 10)),
      QV_DEFAULT(M::maxLevelItem, 10),
      QV_DEFAULT(M::timeAddPerLevel, 3.0),
      QV_DEFAULT(M::maxHoverboard, 9999),
      QV_DEFAULT(M::maxHeadstart, 10),
      QV_DEFAULT(M::maxScorebooster, 7),
      QV_DEFAULT(M::timeFarEnemy, 5),
      QV_DEFAULT(M::speedAddUseRocket, 2.0),
      QV_DEFAULT(M::rangeReborn, 100.0),
      QV_DEFAULT(M::rangeRunObj, 100.0),
      QV_DEFAULT(M::rangeShowCoin, 50.0),
      QV_DEFAULT(M::rangeTakeOff, 30.0),
      QV_DEFAULT(M::rangeHireBack, 10.0),
      QV_DEFAULT(M::timeShowChest, 1.5),
      QV_DEFAULT(M::requestTime, 0.1),
      QV_DEFAULT(M::maxTime, 10.0),
      QV_DEFAULT(M::itemBonusViewAds, "Skis"),
      QV_DEFAULT(M::numberSkisBonus, Vec2(1, 3)),
      QV_DEFAULT(M::numberKeyBonus, Vec2(1, 2)),
      QV_DEFAULT(M::timeShowInterstitial, 2),
      QV_DEFAULT(M::runTimeShowInterstitial, 0),
      QV_DEFAULT(M::ZUVScenes, Vec2(480, 800)),
      QV_DEFAULT(M::maxPitchCoin, 0.95),
      QV_DEFAULT(M::minPitchCoin, 0.75),
      QV_DEFAULT(M::numChangePith, 0.04),
      QV_DEFAULT(P::codeSkisReward(), "002"),
      QV_DEFAULT(P::codeHeroReward(), "002"),
      // missions and challenges
      QV_DEFAULT(M::newMissions, false),
      QV_DEFAULT(M::newChallenge, false),
      QV_DEFAULT(M::dataMissionsUse, ""),
      QV_DEFAULT(M::dataChallengeUse, ""),
      QV_DEFAULT(M::dataMissionsNew, ""),
      QV_DEFAULT(M::dataChallengeNew, ""),
      QV_DEFAULT(M::dataMissionsOld, ""),
      QV_DEFAULT(M::dataChallengeOld, ""),
      QV_DEFAULT(M::indexItemMissions, 0),
      QV_DEFAULT(M::totalItemMissions, 0),
      QV_DEFAULT(M::runItemMissions, 0),
      QV_DEFAULT(M::indexBonusMissions, 0),
      QV_DEFAULT(M::totalBonusMissions, 0),
      QV_DEFAULT(M::indexBonusChallenge, 0),
      QV_DEFAULT(M::totalBonusChallenge, 0),
      QV_DEFAULT(M::listTextRequire, noStrings),
      QV_DEFAULT(M::listTextColect, noStrings),
      QV_DEFAULT(M::autoGetMissions, true),
      QV_DEFAULT(M::autoGetChallenge, true),
      QV_DEFAULT(M::listMissions, noMissions),
      QV_DEFAULT(M::listChallenge, noChallenges),
      // track position saved between runs
      QV_DEFAULT(M::indexTypeTerrain, 0),
      QV_DEFAULT(M::indexRunTerrain, 0),
      QV_DEFAULT(M::pointRunTerrain, 0.0),
      QV_DEFAULT(M::pointHeroTerrain, 0.0),
      QV_DEFAULT(M::listCodeTerrain, ""),
  };
#undef QV_DEFAULT
  for (const Entry& e : entries) e.scramble();
  // Guards the test itself: if a scramble left a field at its default, the last pass would succeed
  // even if SetDefaults ignored that field.
  for (const Entry& e : entries) EXPECT_FALSE(e.isDefault()) << e.name << " was not moved away from its default";
  Modules::SetDefaults();
  for (const Entry& e : entries) EXPECT_TRUE(e.isDefault()) << e.name << " = " << e.show();
  // The link settings keep their fixed paths whatever the deployment's host.
  const std::pair<const std::string*, const char*> links[] = {{&M::linkPost, "/PostScoreQV.php"},
                                                              {&M::linkGet, "/GetScoreQV.php"},
                                                              {&M::linkGetCountry, "/GetScoreCountryQV.php"},
                                                              {&M::linkGetDataMultiplayer, "/GetDataMultiplayerQV.php"},
                                                              {&M::linkGetMissions, "/GetMissions.php"},
                                                              {&M::linkGetChallenge, "/GetChallenge.php"},
                                                              {&M::linkIconGame, "/Others/Icons/IconBelmaro.png"},
                                                              {&M::linkChange, "/Others/ChangeLink.php"},
                                                              {&M::linkStoreGame, "?index=0"}};
  // Compares only the end of each link, as the host may differ. The links are not scrambled
  // beforehand, so this checks their value after SetDefaults, not that the call restored them.
  for (auto& [link, path] : links) EXPECT_TRUE(link->ends_with(path)) << *link << " vs " << path;
}

}  // namespace
