// Everything the game keeps between launches: LoadDataSave reads it once, the Save* routines
// write one entry each (and flush).
#include <cmath>
#include <ctime>
#include <sstream>

#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "engine/Replay.h"
#include "lang/AllLanguages.h"
#include "lang/CountryCodes.h"

namespace qv {
namespace {

using SL = SaveLoadData;

std::string Load(const char* key, const std::string& fallback) {
  std::string v = SL::LoadData(key, true);
  return v.empty() ? fallback : v;
}

int LoadInt(const char* key, const std::string& fallback) { return Modules::IntParseFast(Load(key, fallback)); }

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
  if (!text.empty() && text[0] == '-') {
    std::string digits = text;
    std::erase(digits, '-');
    return -static_cast<float>(Modules::IntParseFast(digits)) / 1000.0f;
  }
  return static_cast<float>(Modules::IntParseFast(text)) / 1000.0f;
}

void SaveInt(const char* key, int value) { SL::SaveData(key, std::to_string(value), true); }
void SaveRounded(const char* key, float value) { SaveInt(key, static_cast<int>(std::lround(value))); }

const Modules::DateTime* gPinnedClock = nullptr;

// A part of a split value that verified but came short: treat it as 0 rather than read past the end.
int PartOr0(const std::vector<std::string>& parts, size_t i) {
  return i < parts.size() ? Modules::IntParseFast(parts[i]) : 0;
}

}  // namespace

Modules::DateTime Modules::Now() {
  if (gPinnedClock) return *gPinnedClock;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // A recorded session reads the clock once, at its start, and counts on with its own time:
  // its replay then sees the same dates wherever and whenever it plays.
  std::time_t local = static_cast<std::time_t>(engine::Replay::ClockNow(static_cast<int64_t>(t) + tm.tm_gmtoff));
  gmtime_r(&local, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Modules::SetClockForTests(const DateTime* pinned) {
  static DateTime copy;
  if (pinned) {
    copy = *pinned;
    gPinnedClock = &copy;
  } else {
    gPinnedClock = nullptr;
  }
}

void Modules::LoadDataSave() {
  // 1. Scrambled copies verify only on the device that wrote them.
  SL::khoaBiMat = engine::Device::uniqueIdentifier().substr(0, 5);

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

  // 6. The name typed in the friends dialog, else the language's "no name".
  // Plain: the scrambling knows too few characters for a name, and nothing is won by editing it.
  fbName = SL::LoadData("SaveNamePlayer", false);
  if (fbName.empty()) fbName = "Null";
  if (fbName == "Null") fbName = AllLanguages::topNoName[static_cast<size_t>(indexLanguage)];

  // 7. The other settings.
  volumeBackground = LoadInt("SaveSetVolumeBG", "1");
  volumeAction = LoadInt("SaveSetVolumeAT", "1");
  reducedEffect = LoadInt("SaveReducedEffect", "0");
  valueSensitivity = LoadInt("SaveSensitivity", "60");
  countryEnemy = LoadInt("SaveCountryEnemy", "1");
  curvedWorld = LoadInt("SaveCurvedWorld", "1");
  reduceMotion = LoadInt("SaveReduceMotion", "0") == 1 ? 1 : 0;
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

  // 11. The day check: a new day brings new missions and renews the invitation coins.
  std::vector<std::string> day = Split(Load("SaveOldDay", "1;1;2000"), ';');
  DateTime now = Now();
  if (PartOr0(day, 0) == now.day && PartOr0(day, 1) == now.month && PartOr0(day, 2) == now.year) {
    newMissions = newChallenge = false;
  } else {
    newMissions = newChallenge = true;
    SL::SaveData("SaveOldDay",
                 std::to_string(now.day) + ";" + std::to_string(now.month) + ";" + std::to_string(now.year), true);
    coinMaxInvite = 5000;
    SaveCheckInviteFB();
  }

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
}

void Modules::SaveNewDateTime(const std::string& p) {
  DateTime n = Now();
  auto& store = engine::KeyValueStore::Get();
  store.SetInt(p + "Year", n.year);
  store.SetInt(p + "Month", n.month);
  store.SetInt(p + "Day", n.day);
  store.SetInt(p + "Hour", n.hour);
  store.SetInt(p + "Minute", n.minute);
  store.SetInt(p + "Second", n.second);
  store.Flush();
}

Modules::DateTime Modules::LoadOldDateTime(const std::string& p) {
  DateTime n = Now();
  auto& store = engine::KeyValueStore::Get();
  return {store.GetInt(p + "Year", n.year), store.GetInt(p + "Month", n.month),   store.GetInt(p + "Day", n.day),
          store.GetInt(p + "Hour", n.hour), store.GetInt(p + "Minute", n.minute), store.GetInt(p + "Second", n.second)};
}

}  // namespace qv
