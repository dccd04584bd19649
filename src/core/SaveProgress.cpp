// Everything the game keeps between launches: LoadDataSave reads it once, the Save* routines
// write one entry each (and flush).
#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/App.h"
#include "engine/Clock.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Replay.h"
#include "engine/render/Components.h"
#include "lang/AllLanguages.h"
#include "lang/CountryCodes.h"

namespace qv {
namespace {

using SL = SaveLoadData;

// Reads a checked entry. The fallback covers a first launch, a stored empty string and a copy that
// fails its check alike.
std::string Load(const char* key, const std::string& fallback) {
  std::string v = SL::LoadData(key, true);
  return v.empty() ? fallback : v;
}

int LoadInt(const char* key, const std::string& fallback) { return Modules::IntParseFast(Load(key, fallback)); }

// Gives at least one part, and keeps empty ones: "" becomes one empty part and "1;;3" becomes
// three. Callers can therefore rely on part 0 but not on later ones.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// The reverse of Split. An empty list becomes "", which Load answers with its fallback on the next
// start.
std::string Join(const std::vector<std::string>& list, char sep) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += sep;
    out += list[i];
  }
  return out;
}

std::string RemoveSpaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// A stored "-2500" means -2.5: the sign is taken off before the digits are read.
float ReadPoint(const std::string& text) {
  // Points are stored in thousandths as whole numbers: 12.3456 is saved as 12346 and comes back as
  // 12.346. SavePointRunTerrain and SavePointHeroTerrain multiply by the same 1000.
  if (!text.empty() && text[0] == '-') {
    std::string digits = text;
    std::erase(digits, '-');
    return -static_cast<float>(Modules::IntParseFast(digits)) / 1000.0f;
  }
  return static_cast<float>(Modules::IntParseFast(text)) / 1000.0f;
}

// Digits and the minus sign are in the scrambling table, so any int passes the check when it is
// read back.
void SaveInt(const char* key, int value) { SL::SaveData(key, std::to_string(value), true); }
// Rounds to the nearest whole number, halves away from zero: 10.5 is stored as 11.
void SaveRounded(const char* key, float value) { SaveInt(key, static_cast<int>(std::lround(value))); }

// Null means the system clock; otherwise it points at the copy held in SetClockForTests.
const Modules::DateTime* gPinnedClock = nullptr;

// Every entry written with a scrambled copy: what the key can be found again from when the
// device identifier is lost.
constexpr const char* kScrambledKeys[] = {
    "SaveOldDay",
    "SaveBonusWinFirst",
    "SaveScore",
    "SaveCoin",
    "SaveKey",
    "SaveSkis",
    "SaveHeadStart",
    "SaveScoreBooster",
    "SaveBodyHero",
    "SaveSkisHero",
    "SaveLevelRocket",
    "SaveLevelPower",
    "SaveLevelMagnet",
    "SaveLevelXPoint",
    "SaveLevelCable",
    "SaveLevelSkis",
    "SaveHeroUnlock",
    "SaveSkisUnlock",
    "SaveBonusFacebook",
    "SaveCheckLanguage",
    "SaveSetLanguage",
    "SaveSetVolumeBG",
    "SaveSetVolumeAT",
    "SaveReducedEffect",
    "SaveSensitivity",
    "SaveCountryEnemy",
    "SaveCurvedWorld",
    "SaveRateGame",
    "SaveCheckInviteFB",
    "SaveIndexTypeTerrain",
    "SaveIndexRunTerrain",
    "SavePointRunTerrain",
    "SavePointHeroTerrain",
    "SaveCodeRunTerrain",
    "SaveGameGuide",
    "SaveDataMissions",
    "SaveDataChallenge",
    "SaveDataMissionsOld",
    "SaveDataChallengeOld",
    "NetworkNamePlay",
    "NetworkNameRoom",
    "SaveSkyEffect",
    "CodeCountry",
};

// A new device identifier over progress written with a lost one: the progress itself says which
// key it was scrambled with (the plain copies are beside the scrambled ones), so the new
// identifier takes that key and nothing is lost. When it cannot be found, the player is told.
void KeepProgressOfALostIdentifier() {
  if (!engine::Device::madeAnewOverProgress()) return;
  auto& store = engine::KeyValueStore::Get();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* key : kScrambledKeys) {
    const std::string copy = std::string(key) + "mh";
    if (store.HasKey(key) && store.HasKey(copy)) pairs.emplace_back(store.GetString(key), store.GetString(copy));
  }
  const std::string key = SaveLoadData::RecoverKey(pairs, 5);
  if (!key.empty() && engine::Device::AdoptPrefix(key)) {
    engine::Log::Warn("the saved progress still verifies with the new device identifier");
    return;
  }
  engine::Log::Warn("the saved progress no longer verifies on this device: it starts again from the defaults");
  engine::KeyValueStore::PostNotice(engine::StoreNotice::progressUnverified);
}

// What a run picked up is saved at quit too, whatever page the game is on.
const bool kSavedAtStop = [] {
  engine::App::AddStopHook([] { Modules::SaveRunPickups(); });
  return true;
}();

// A part of a split value that verified but came short: treat it as 0 rather than read past the end.
int PartOr0(const std::vector<std::string>& parts, size_t i) {
  return i < parts.size() ? Modules::IntParseFast(parts[i]) : 0;
}

engine::Clock::Civil CivilOf(const Modules::DateTime& d) {
  return {d.year, d.month, d.day, d.hour, d.minute, d.second};
}

// The six parts of a stamp hold its UTC date and time when P + "Zone" says "UTC". Stamps from
// before that hold the local time of whatever zone the device was in then.
constexpr const char* kUtcZone = "UTC";

void WriteStamp(const std::string& p, int64_t seconds) {
  const engine::Clock::Civil c = engine::Clock::UtcOf(seconds);
  auto& store = engine::KeyValueStore::Get();
  store.SetInt(p + "Year", c.year);
  store.SetInt(p + "Month", c.month);
  store.SetInt(p + "Day", c.day);
  store.SetInt(p + "Hour", c.hour);
  store.SetInt(p + "Minute", c.minute);
  store.SetInt(p + "Second", c.second);
  store.SetString(p + "Zone", kUtcZone);
}

bool IsLegacyStamp(const std::string& p) {
  auto& store = engine::KeyValueStore::Get();
  return store.HasKey(p + "Year") && store.GetString(p + "Zone") != kUtcZone;
}

}  // namespace

Modules::DateTime Modules::Now() {
  if (gPinnedClock) return *gPinnedClock;
  const engine::Clock::Civil c = engine::Clock::LocalOf(engine::Clock::UtcSeconds());
  return {c.year, c.month, c.day, c.hour, c.minute, c.second};
}

int64_t Modules::NowUtcSeconds() { return engine::Clock::UtcSeconds(); }

void Modules::SetClockForTests(const DateTime* pinned) {
  static DateTime copy;
  if (pinned) {
    copy = *pinned;
    gPinnedClock = &copy;
    // A pinned date and time reads as the same in UTC (a zone at UTC).
    const int64_t utc = engine::Clock::FromUtc(CivilOf(copy));
    engine::Clock::PinForTests(&utc);
  } else {
    gPinnedClock = nullptr;
    engine::Clock::PinForTests(nullptr);
  }
}

bool Modules::ImportProgress(const std::string& text, std::string& error) {
  auto& store = engine::KeyValueStore::Get();
  if (!store.Import(text, error)) return false;
  // Progress from another device was scrambled with its key: the plain copies say which, and the
  // scrambled ones are made again with this device's, so they verify here.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* key : kScrambledKeys) {
    const std::string copy = std::string(key) + "mh";
    if (store.HasKey(key) && store.HasKey(copy)) pairs.emplace_back(store.GetString(key), store.GetString(copy));
  }
  const std::string mine = engine::Device::uniqueIdentifier().substr(0, 5);
  const std::string theirs = SL::RecoverKey(pairs, 5);
  if (!theirs.empty() && theirs != mine) {
    for (const char* key : kScrambledKeys) {
      const std::string copy = std::string(key) + "mh";
      if (!store.HasKey(key) || !store.HasKey(copy)) continue;
      const std::string plain = store.GetString(key);
      if (SL::GiaiMaVigenere(store.GetString(copy), theirs) == plain)
        store.SetString(copy, SL::MaHoaVigenere(plain, mine));
    }
    if (!store.Flush()) return error = "the imported progress could not be saved", false;
  }
  progressLoaded = false;  // read again from the store, as at start
  return true;
}

void Modules::LoadDataSave() {
  // 1. Scrambled copies verify only on the device that wrote them.
  engine::Device::uniqueIdentifier();
  KeepProgressOfALostIdentifier();
  SL::khoaBiMat = engine::Device::uniqueIdentifier().substr(0, 5);
  progressLoaded = true;
  pickupsUnsaved = false;

  // 2. Totals, codes and levels.
  totalScore = static_cast<float>(LoadInt("SaveScore", std::to_string(static_cast<int>(std::lround(totalScore)))));
  totalCoin = LoadInt("SaveCoin", "0");
  {
    const std::string bestRun = Load("SaveCoinBestRun", "");
    // No run has set a best yet: nothing to show but 0.
    coinBestRun = !bestRun.empty() ? IntParseFast(bestRun) : SL::LoadData("SaveScore", true).empty() ? 0 : -1;
  }
  totalKey = LoadInt("SaveKey", "0");
  totalSkis = LoadInt("SaveSkis", "5");
  totalHeadStart = LoadInt("SaveHeadStart", "3");
  totalScoreBooster = LoadInt("SaveScoreBooster", "0");
  codeHeroUse = Load("SaveBodyHero", "001");
  codeSkisUse = Load("SaveSkisHero", "001");
  levelUpgradeRocket = LoadInt("SaveLevelRocket", "0");
  levelUpgradePower = LoadInt("SaveLevelPower", "0");
  levelUpgradeMagnet = LoadInt("SaveLevelMagnet", "0");
  levelUpgradeXPoint = LoadInt("SaveLevelXPoint", "0");
  levelUpgradeCable = LoadInt("SaveLevelCable", "0");
  levelUpgradeSkis = LoadInt("SaveLevelSkis", "0");

  // 3. Owned characters and boards.
  listHeroUnlock = Split(Load("SaveHeroUnlock", "001"), ';');
  listSkisUnlock = Split(Load("SaveSkisUnlock", "001"), ';');

  // 4.
  bonusFacebook = Load("SaveBonusFacebook", "No");

  // 5. Language: the device's own at the first start, the saved choice afterwards.
  autoCheckLang = LoadInt("SaveCheckLanguage", "1");
  bool chosen = false;
  if (autoCheckLang == 1) {
    std::string code = CountryCodeOf(engine::Device::systemLanguage());
    int i = AllLanguages::IndexOfShort(code);
    if (i >= 0 && AllLanguages::listSupport[static_cast<size_t>(i)]) {
      indexLanguage = i;
      autoCheckLang = 0;
      SaveCheckLanguage();
      chosen = true;  // the settings are saved once they have been read (step 7), not before
    }
  }
  if (!chosen) {
    int i = AllLanguages::IndexOfShort(Load("SaveSetLanguage", "EN"));
    if (i < 0) i = 0;
    if (i < static_cast<int>(AllLanguages::listSupport.size()) && AllLanguages::listSupport[static_cast<size_t>(i)])
      indexLanguage = i;
  }
  if (indexLanguage < 0) indexLanguage = 0;

  // 6. The name typed in the friends dialog, else a generated one, kept (also over an old "no name").
  // Plain: the scrambling knows too few characters for a name, and nothing is won by editing it.
  fbName = SL::LoadData("SaveNamePlayer", false);
  if (fbName.empty() || fbName == "Null" ||
      std::find(AllLanguages::topNoName.begin(), AllLanguages::topNoName.end(), fbName) !=
          AllLanguages::topNoName.end()) {
    fbName = AllLanguages::DefaultName(indexLanguage, engine::Device::uniqueIdentifier());
    SaveNamePlayer();
  }

  // 7. The other settings.
  volumeBackground = LoadInt("SaveSetVolumeBG", "1");
  volumeAction = LoadInt("SaveSetVolumeAT", "1");
  reducedEffect = LoadInt("SaveReducedEffect", "0");
  valueSensitivity = LoadInt("SaveSensitivity", "60");
  countryEnemy = LoadInt("SaveCountryEnemy", "1");
  curvedWorld = LoadInt("SaveCurvedWorld", "1");
  reduceMotion = LoadInt("SaveReduceMotion", "0") == 1 ? 1 : 0;
  renderScale = LoadInt("SaveRenderScale", "-1");
  if (std::find(std::begin(kRenderScaleSteps), std::end(kRenderScaleSteps), renderScale) == std::end(kRenderScaleSteps))
    renderScale = -1;
  ApplyRenderScale();
  clickRate = LoadInt("SaveRateGame", "0");
  coinMaxInvite = LoadInt("SaveCheckInviteFB", "5000");
  if (chosen) SaveSettingValue();  // the language picked from the device, with the player's own settings

  // 8. A new layout of the saved data restarts the track at its beginning.
  auto& store = engine::KeyValueStore::Get();
  if (store.GetInt("SaveVersionCode", 0) != versionCode) {
    store.SetInt("SaveVersionCode", versionCode);
    store.Flush();
    SL::DeleteVar("SaveIndexTypeTerrain");
    SL::DeleteVar("SaveIndexRunTerrain");
    SL::DeleteVar("SavePointRunTerrain");
    SL::DeleteVar("SaveCodeRunTerrain");
  }

  // 9. The track resume point.
  indexTypeTerrain = LoadInt("SaveIndexTypeTerrain", "0");
  indexRunTerrain = LoadInt("SaveIndexRunTerrain", "0");
  pointRunTerrain = ReadPoint(Load("SavePointRunTerrain", "0"));
  pointHeroTerrain = ReadPoint(Load("SavePointHeroTerrain", "0"));
  listCodeTerrain = SL::LoadData("SaveCodeRunTerrain", true);

  // 10.
  gameGuide = Load("SaveGameGuide", "YES");
  // What a run saves (a board used, a boost bought, the tutorial done) gets its entries now, so
  // the save mid-run overwrites them in place instead of adding to the store in a frame.
  auto keepRoom = [](const char* key, const std::string& value) {
    if (!engine::KeyValueStore::Get().HasKey(key)) SL::SaveData(key, value, true, false);
  };
  keepRoom("SaveSkis", std::to_string(totalSkis));
  keepRoom("SaveHeadStart", std::to_string(totalHeadStart));
  keepRoom("SaveScoreBooster", std::to_string(totalScoreBooster));
  keepRoom("SaveKey", std::to_string(totalKey));
  keepRoom("SaveCoin", std::to_string(totalCoin));
  keepRoom("SaveGameGuide", gameGuide);

  // 11. The day check: a later UTC day brings new missions and renews the invitation coins. A
  // zone change or the clock set back is no new day; after a set-back the earlier day is kept, so
  // the next real day still counts. (Dates saved before were local: read as UTC they are at most
  // a day off, once.)
  std::vector<std::string> day = Split(Load("SaveOldDay", "1;1;2000"), ';');
  const int64_t nowUtc = NowUtcSeconds();
  const int64_t today = engine::Clock::UtcDay(nowUtc);
  const int64_t saved =
      engine::Clock::UtcDay(engine::Clock::FromUtc({PartOr0(day, 2), PartOr0(day, 1), PartOr0(day, 0), 0, 0, 0}));
  newMissions = newChallenge = today > saved;
  if (today != saved) {
    const engine::Clock::Civil d = engine::Clock::UtcOf(nowUtc);
    SL::SaveData("SaveOldDay", std::to_string(d.day) + ";" + std::to_string(d.month) + ";" + std::to_string(d.year),
                 true);
  }
  if (newMissions) {
    coinMaxInvite = 5000;
    SaveCheckInviteFB();
  }

  // The free-reward stamps written in local time move to UTC once, here.
  MigrateStamp("GetKey");
  MigrateStamp("GetSkis");

  // 12.
  dataMissionsUse = SL::LoadData("SaveDataMissions", true);
  dataChallengeUse = SL::LoadData("SaveDataChallenge", true);
  dataMissionsOld = SL::LoadData("SaveDataMissionsOld", true);
  dataChallengeOld = SL::LoadData("SaveDataChallengeOld", true);

  // 13. Network names, never with spaces.
  namePlayOnline = RemoveSpaces(SL::LoadData("NetworkNamePlay", true));
  if (namePlayOnline.empty()) namePlayOnline = "Play" + std::to_string(engine::Random::Range(0, 1000));
  nameRoomOnline = RemoveSpaces(SL::LoadData("NetworkNameRoom", true));
  if (nameRoomOnline.empty()) nameRoomOnline = "Room" + std::to_string(engine::Random::Range(0, 1000));

  // 14.
  std::vector<std::string> win = Split(Load("SaveBonusWinFirst", "0;0;0"), ';');
  bonusFirst = PartOr0(win, 0);
  bonusWin = PartOr0(win, 1);
  totalWin = PartOr0(win, 2);
}

void Modules::SaveRunPickups() {
  // Before the progress is loaded the totals are defaults (a harness scene): they must not
  // overwrite the player's.
  if (!pickupsUnsaved || !progressLoaded) return;
  pickupsUnsaved = false;
  SaveKey();
  SaveSkis();
  SaveScoreBooster();
}

void Modules::SaveScore() {
  SaveRounded("SaveScore", totalScore);
  coinBestRun = coinPlayer;
  SaveInt("SaveCoinBestRun", coinBestRun);
}
void Modules::SaveCoin() { SaveInt("SaveCoin", totalCoin); }
void Modules::SaveKey() { SaveInt("SaveKey", totalKey); }
void Modules::SaveSkis() { SaveInt("SaveSkis", totalSkis); }
void Modules::SaveHeadStart() { SaveInt("SaveHeadStart", totalHeadStart); }
void Modules::SaveScoreBooster() { SaveInt("SaveScoreBooster", totalScoreBooster); }
void Modules::SaveBodyHero() { SL::SaveData("SaveBodyHero", codeHeroUse, true); }
void Modules::SaveSkisHero() { SL::SaveData("SaveSkisHero", codeSkisUse, true); }
void Modules::SaveLevelRocket() { SaveInt("SaveLevelRocket", levelUpgradeRocket); }
void Modules::SaveLevelPower() { SaveInt("SaveLevelPower", levelUpgradePower); }
void Modules::SaveLevelMagnet() { SaveInt("SaveLevelMagnet", levelUpgradeMagnet); }
void Modules::SaveLevelXPoint() { SaveInt("SaveLevelXPoint", levelUpgradeXPoint); }
void Modules::SaveLevelCable() { SaveInt("SaveLevelCable", levelUpgradeCable); }
void Modules::SaveLevelSkis() { SaveInt("SaveLevelSkis", levelUpgradeSkis); }
void Modules::SaveListHeroUnlock() { SL::SaveData("SaveHeroUnlock", Join(listHeroUnlock, ';'), true); }
void Modules::SaveListSkisUnlock() { SL::SaveData("SaveSkisUnlock", Join(listSkisUnlock, ';'), true); }
void Modules::SaveBonusFacebook() { SL::SaveData("SaveBonusFacebook", bonusFacebook, true); }
void Modules::SaveNamePlayer() { SL::SaveData("SaveNamePlayer", fbName, false); }
void Modules::SaveCheckLanguage() { SaveInt("SaveCheckLanguage", autoCheckLang); }
void Modules::SaveRateGame() { SaveInt("SaveRateGame", clickRate); }
void Modules::SaveCheckInviteFB() { SaveInt("SaveCheckInviteFB", coinMaxInvite); }
void Modules::SaveIndexTypeTerrain() { SaveInt("SaveIndexTypeTerrain", indexTypeTerrain); }
void Modules::SaveIndexRunTerrain() { SaveInt("SaveIndexRunTerrain", indexRunTerrain); }
void Modules::SavePointRunTerrain() { SaveRounded("SavePointRunTerrain", pointRunTerrain * 1000.0f); }
void Modules::SavePointHeroTerrain() { SaveRounded("SavePointHeroTerrain", pointHeroTerrain * 1000.0f); }
void Modules::SaveCodeRunTerrain() { SL::SaveData("SaveCodeRunTerrain", listCodeTerrain, true); }
void Modules::SaveGameGuide() { SL::SaveData("SaveGameGuide", gameGuide, true); }
void Modules::SaveDataMissions() { SL::SaveData("SaveDataMissions", dataMissionsUse, true); }
void Modules::SaveDataChallenge() { SL::SaveData("SaveDataChallenge", dataChallengeUse, true); }
void Modules::SaveDataMissionsOld() { SL::SaveData("SaveDataMissionsOld", dataMissionsOld, true); }
void Modules::SaveDataChallengeOld() { SL::SaveData("SaveDataChallengeOld", dataChallengeOld, true); }
void Modules::SaveNetworkNamePlay() { SL::SaveData("NetworkNamePlay", namePlayOnline, true); }
void Modules::SaveNetworkNameRoom() { SL::SaveData("NetworkNameRoom", nameRoomOnline, true); }
void Modules::SaveBonusWinFirst() {
  SL::SaveData("SaveBonusWinFirst",
               std::to_string(bonusFirst) + ";" + std::to_string(bonusWin) + ";" + std::to_string(totalWin), true);
}

void Modules::ApplyRenderScale() {
  // The flag is for this run only (screenshots, benchmarks): it wins over the saved choice.
  if (renderScale < 0 || engine::App::options().values.count("render-scale")) return;
  engine::SetRenderScale(static_cast<float>(renderScale) / 100.0f);
}

void Modules::SaveSettingValue() {
  SL::SaveData("SaveSetLanguage", AllLanguages::listLangShort[static_cast<size_t>(indexLanguage)], true);
  SaveInt("SaveSetVolumeBG", volumeBackground);
  SaveInt("SaveSetVolumeAT", volumeAction);
  SaveInt("SaveReducedEffect", reducedEffect);
  SaveInt("SaveSkyEffect", skyEffect);
  SaveInt("SaveSensitivity", valueSensitivity);
  SaveInt("SaveCountryEnemy", countryEnemy);
  SaveInt("SaveCurvedWorld", curvedWorld);
  SaveInt("SaveReduceMotion", reduceMotion);
  SaveInt("SaveRenderScale", renderScale);
}

void Modules::SaveNewDateTime(const std::string& p) {
  WriteStamp(p, NowUtcSeconds());
  engine::KeyValueStore::Get().Flush();
}

int64_t Modules::StampSeconds(const std::string& p) {
  auto& store = engine::KeyValueStore::Get();
  const int64_t now = NowUtcSeconds();
  if (!store.HasKey(p + "Year")) return now;
  const bool legacy = IsLegacyStamp(p);
  // A missing part takes the present one, as the stamp was read before.
  const engine::Clock::Civil n = legacy ? engine::Clock::LocalOf(now) : engine::Clock::UtcOf(now);
  const engine::Clock::Civil c{store.GetInt(p + "Year", n.year),     store.GetInt(p + "Month", n.month),
                               store.GetInt(p + "Day", n.day),       store.GetInt(p + "Hour", n.hour),
                               store.GetInt(p + "Minute", n.minute), store.GetInt(p + "Second", n.second)};
  if (!legacy) return engine::Clock::FromUtc(c);
  // Local time in the zone of the day it was written: read in today's zone it may be hours
  // off, and a stamp that now lies ahead cannot tell a zone moved west from a clock set back,
  // so it restarts the cooldown instead of clearing the goods.
  const int64_t s = engine::Clock::FromLocal(c);
  return s > now ? now : s;
}

void Modules::MigrateStamp(const std::string& p) {
  if (!IsLegacyStamp(p)) return;
  WriteStamp(p, StampSeconds(p));
  engine::KeyValueStore::Get().Flush();
}

int64_t Modules::SecondsSinceStamp(const std::string& p) { return NowUtcSeconds() - StampSeconds(p); }

Modules::DateTime Modules::LoadOldDateTime(const std::string& p) {
  const engine::Clock::Civil c = engine::Clock::UtcOf(StampSeconds(p));
  return {c.year, c.month, c.day, c.hour, c.minute, c.second};
}

}  // namespace qv
