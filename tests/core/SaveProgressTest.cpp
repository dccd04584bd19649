#include <fstream>
#include <functional>

#include "TestEnv.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "lang/AllLanguages.h"

using qv::Modules;
using qv::SaveLoadData;

namespace {

// Fixes what loading takes from outside the data folder: an English locale and 22 December 2026,
// 10:00. A test that needs another day or language changes it after SetUp.
class Progress : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    keepLang = getenv("LANG") ? getenv("LANG") : "";
    keepAll = getenv("LC_ALL") ? getenv("LC_ALL") : "";
    keepLanguage = getenv("LANGUAGE") ? getenv("LANGUAGE") : "";
    // By the usual locale rules these three take precedence over LANG, so a value left in the
    // developer's shell could hide the language a test sets.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "en_US.UTF-8", 1);
    Today(22, 12, 2026);
  }
  void TearDown() override {
    Modules::SetClockForTests(nullptr);
    setenv("LANG", keepLang.c_str(), 1);
    if (!keepAll.empty()) setenv("LC_ALL", keepAll.c_str(), 1);
    if (!keepLanguage.empty()) setenv("LANGUAGE", keepLanguage.c_str(), 1);
    GameTest::TearDown();
  }
  void Today(int d, int m, int y) {
    // DateTime starts with the year, while Today takes the day first, like the saved "22;12;2026".
    Modules::DateTime t{y, m, d, 10, 0, 0};
    Modules::SetClockForTests(&t);
  }
  // A new launch: the record back at its defaults, the store read again from disk.
  void Relaunch() {
    // The record and the key are static and would outlive a pretended restart. Without the
    // defaults, a field that was not loaded would still hold the value just saved and the test
    // would pass wrongly; without the initial key, loading would start with the key the previous
    // launch left.
    Modules::SetDefaults();
    engine::KeyValueStore::Open(dataDir);
    SaveLoadData::khoaBiMat = SaveLoadData::kInitialKey;
    Modules::LoadDataSave();
  }
  std::string keepLang, keepAll, keepLanguage;
};

TEST_F(Progress, FreshInstallStartsWithTheDefaults) {
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_EQ(Modules::totalSkis, 5);
  EXPECT_EQ(Modules::totalHeadStart, 3);
  EXPECT_EQ(Modules::totalScoreBooster, 0);
  EXPECT_EQ(Modules::codeHeroUse, "001");
  EXPECT_FLOAT_EQ(Modules::totalScore, 100);
  EXPECT_EQ(Modules::gameGuide, "YES");
  EXPECT_EQ(Modules::listHeroUnlock, std::vector<std::string>{"001"});
  EXPECT_EQ(Modules::valueSensitivity, 60);
  EXPECT_TRUE(Modules::newMissions);  // "SaveOldDay" absent: 1;1;2000 is not today
  EXPECT_EQ(SaveLoadData::LoadData("SaveOldDay", true), "22;12;2026");
  // rfind with position 0 can only match at the start, so this tests the prefix and leaves the
  // rest of the name free.
  EXPECT_EQ(Modules::namePlayOnline.rfind("Play", 0), 0u);
  // The first five characters of the identifier become the key, so a changed identifier makes
  // earlier saves unreadable.
  EXPECT_EQ(SaveLoadData::khoaBiMat, engine::Device::uniqueIdentifier().substr(0, 5));
}

TEST_F(Progress, EverythingSavedComesBackAfterARelaunch) {
  Modules::LoadDataSave();
  // Values are chosen away from the defaults, such as a sensitivity of 35 against 60, so that a
  // field that is not loaded back shows up.
  Modules::totalCoin = 1234;
  Modules::totalKey = 17;
  Modules::totalScore = 4567.6f;
  Modules::listHeroUnlock = {"001", "003", "005"};
  Modules::codeHeroUse = "003";
  Modules::levelUpgradeMagnet = 4;
  Modules::pointRunTerrain = -2.5f;
  Modules::pointHeroTerrain = 1.25f;
  Modules::indexTypeTerrain = 2;
  Modules::listCodeTerrain = "A01;B02";
  Modules::bonusFirst = 1;
  Modules::bonusWin = 2;
  Modules::totalWin = 11;
  Modules::gameGuide = "NO";
  Modules::valueSensitivity = 35;
  Modules::SaveCoin();
  Modules::SaveKey();
  Modules::SaveScore();
  Modules::SaveListHeroUnlock();
  Modules::SaveBodyHero();
  Modules::SaveLevelMagnet();
  Modules::SavePointRunTerrain();
  Modules::SavePointHeroTerrain();
  Modules::SaveIndexTypeTerrain();
  Modules::SaveCodeRunTerrain();
  // One entry carries three fields, bonusFirst, bonusWin and totalWin, joined in a single string.
  Modules::SaveBonusWinFirst();
  Modules::SaveGameGuide();
  Modules::SaveSettingValue();
  // The position is stored as a whole number of thousandths: -2.5 becomes "-2500" and is divided
  // again on loading.
  EXPECT_EQ(SaveLoadData::LoadData("SavePointRunTerrain", true), "-2500");
  Relaunch();
  EXPECT_EQ(Modules::totalCoin, 1234);
  EXPECT_EQ(Modules::totalKey, 17);
  EXPECT_FLOAT_EQ(Modules::totalScore, 4568);  // rounded
  EXPECT_EQ(Modules::listHeroUnlock, (std::vector<std::string>{"001", "003", "005"}));
  EXPECT_EQ(Modules::codeHeroUse, "003");
  EXPECT_EQ(Modules::levelUpgradeMagnet, 4);
  EXPECT_FLOAT_EQ(Modules::pointRunTerrain, -2.5f);
  EXPECT_FLOAT_EQ(Modules::pointHeroTerrain, 1.25f);
  EXPECT_EQ(Modules::indexTypeTerrain, 2);
  EXPECT_EQ(Modules::listCodeTerrain, "A01;B02");
  EXPECT_EQ(Modules::totalWin, 11);
  EXPECT_EQ(Modules::bonusWin, 2);
  EXPECT_EQ(Modules::gameGuide, "NO");
  EXPECT_EQ(Modules::valueSensitivity, 35);
}

// The scramble key comes from the device identifier: a damaged identifier file must not turn the
// saved progress into defaults. Each damage is repaired from a copy, with a warning, and kept aside.
TEST_F(Progress, DamagedDeviceIdentifierNeverLosesTheProgress) {
  namespace fs = std::filesystem;
  const std::string id = dataDir + "/device-id";
  auto append = [](const std::string& path, const std::string& more) {
    std::ofstream(path, std::ios::app | std::ios::binary) << more;
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"one character appended", [&] { append(id, "X"); }},
      {"a line appended", [&] { append(id, "\n!"); }},
      {"cut short", [&] { fs::resize_file(id, 3); }},
      {"emptied", [&] { fs::resize_file(id, 0); }},
      {"removed", [&] { fs::remove(id); }},
      {"a directory",
       [&] {
         fs::remove(id);
         fs::create_directories(id + "/x");
       }},
      {"both copies damaged",
       [&] {
         append(id, "X");
         append(id + ".bak", "X");
       }},
      {"both copies removed",
       [&] {
         fs::remove(id);
         fs::remove(id + ".bak");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    Relaunch();
    const std::string before = engine::Device::uniqueIdentifier();
    Modules::totalCoin = 1234;
    Modules::totalKey = 17;
    Modules::totalScore = 4567;
    Modules::SaveCoin();
    Modules::SaveKey();
    Modules::SaveScore();
    c.damage();
    engine::Log::SetLevel(engine::LogLevel::warn);
    testing::internal::CaptureStderr();
    Relaunch();
    std::string log = testing::internal::GetCapturedStderr();
    engine::Log::SetLevel(engine::LogLevel::off);
    EXPECT_EQ(engine::Device::uniqueIdentifier(), before);
    EXPECT_EQ(Modules::totalCoin, 1234);
    EXPECT_EQ(Modules::totalKey, 17);
    EXPECT_FLOAT_EQ(Modules::totalScore, 4567);
    EXPECT_NE(log.find("device identifier"), std::string::npos) << log;
    if (std::string(c.what).find("removed") == std::string::npos) {
      EXPECT_NE(log.find("kept as"), std::string::npos) << log;
    }
    // Repaired: the next launch reads the main copy without a word.
    testing::internal::CaptureStderr();
    engine::Log::SetLevel(engine::LogLevel::warn);
    Relaunch();
    log = testing::internal::GetCapturedStderr();
    engine::Log::SetLevel(engine::LogLevel::off);
    EXPECT_EQ(log.find("device identifier"), std::string::npos) << log;
    EXPECT_EQ(Modules::totalCoin, 1234);
  }
}

// An identifier file from before the checksummed layout (a bare line) is still this device's, and
// so is its first line when something was appended to it before the first start of this version.
TEST_F(Progress, OlderIdentifierFileKeepsItsIdentifier) {
  // The first tail is the complete older file and must load without a recovery message. The others
  // leave something beyond the bare line, and "\r\n" counts among them.
  for (const char* tail : {"\n", "\nX", "\n!\n", "\r\n"}) {
    SCOPED_TRACE(tail);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::KeyValueStore::Open(dataDir);
    std::ofstream(dataDir + "/device-id") << "Ab3dE9fGh1JkLm0P";
    // The progress as the older version saved it: scrambled with this identifier.
    SaveLoadData::khoaBiMat = "Ab3dE";
    SaveLoadData::SaveData("SaveCoin", "1234", true);
    std::ofstream(dataDir + "/device-id", std::ios::app) << tail;
    engine::Log::SetLevel(engine::LogLevel::warn);
    testing::internal::CaptureStderr();
    Relaunch();
    std::string log = testing::internal::GetCapturedStderr();
    engine::Log::SetLevel(engine::LogLevel::off);
    EXPECT_EQ(log.find("recovered") != std::string::npos, std::string(tail) != "\n") << log;
    EXPECT_EQ(engine::Device::uniqueIdentifier(), "Ab3dE9fGh1JkLm0P");
    EXPECT_EQ(SaveLoadData::khoaBiMat, "Ab3dE");
    EXPECT_EQ(Modules::totalCoin, 1234);
    // The second launch reads what the first one left on disk, so the identifier must survive any
    // rewriting of the file.
    Relaunch();
    EXPECT_EQ(engine::Device::uniqueIdentifier(), "Ab3dE9fGh1JkLm0P");
  }
}

TEST_F(Progress, HandEditedCoinsWithoutTheirCopyReadAsZero) {
  Modules::LoadDataSave();
  Modules::totalCoin = 50;
  Modules::SaveCoin();
  auto& store = engine::KeyValueStore::Get();
  // Only the main entry changes; "SaveCoinmh" still belongs to 50, so the verified read gives an
  // empty string, which loads as 0 coins.
  store.SetString("SaveCoin", "999999");
  store.Flush();
  Relaunch();
  EXPECT_EQ(Modules::totalCoin, 0);
}

TEST_F(Progress, DayCheckRenewsMissionsAndInvitationsOncePerDay) {
  Modules::LoadDataSave();
  // 1200 differs from the daily 5000, which shows whether a launch has renewed the allowance.
  Modules::coinMaxInvite = 1200;
  Modules::SaveCheckInviteFB();
  Relaunch();  // same day
  EXPECT_FALSE(Modules::newMissions);
  EXPECT_FALSE(Modules::newChallenge);
  EXPECT_EQ(Modules::coinMaxInvite, 1200);
  Today(23, 12, 2026);
  Relaunch();
  EXPECT_TRUE(Modules::newMissions);
  EXPECT_EQ(Modules::coinMaxInvite, 5000);
  EXPECT_EQ(SaveLoadData::LoadData("SaveOldDay", true), "23;12;2026");
}

TEST_F(Progress, VersionChangeRestartsTheTrackButKeepsTheHeroHeight) {
  Modules::LoadDataSave();
  Modules::indexTypeTerrain = 3;
  Modules::indexRunTerrain = 7;
  Modules::pointRunTerrain = 12.5f;
  Modules::pointHeroTerrain = 2.5f;
  Modules::listCodeTerrain = "X;Y";
  Modules::SaveIndexTypeTerrain();
  Modules::SaveIndexRunTerrain();
  Modules::SavePointRunTerrain();
  Modules::SavePointHeroTerrain();
  Modules::SaveCodeRunTerrain();
  engine::KeyValueStore::Get().SetInt("SaveVersionCode", 1);  // written by an older layout
  engine::KeyValueStore::Get().Flush();
  Relaunch();
  EXPECT_EQ(Modules::indexTypeTerrain, 0);
  EXPECT_EQ(Modules::indexRunTerrain, 0);
  EXPECT_FLOAT_EQ(Modules::pointRunTerrain, 0);
  EXPECT_EQ(Modules::listCodeTerrain, "");
  EXPECT_FLOAT_EQ(Modules::pointHeroTerrain, 2.5f);
  // The current number is written back, so the next start finds equal versions and leaves the
  // track alone.
  EXPECT_EQ(engine::KeyValueStore::Get().GetInt("SaveVersionCode"), 2);
}

TEST_F(Progress, LanguageFromTheDeviceOnceThenTheSavedChoice) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::indexLanguage, 2);
  EXPECT_EQ(Modules::autoCheckLang, 0);
  // No name typed: a generated one in the language, kept across the relaunch.
  EXPECT_EQ(Modules::fbName, qv::AllLanguages::DefaultName(2, engine::Device::uniqueIdentifier()));
  EXPECT_EQ(Modules::fbName.rfind("Coureur ", 0), 0u) << Modules::fbName;
  const std::string generated = Modules::fbName;
  setenv("LANG", "de_DE.UTF-8", 1);  // the device changes; the choice made stays
  Relaunch();
  EXPECT_EQ(Modules::indexLanguage, 2);
  EXPECT_EQ(Modules::fbName, generated);
  // A player of before, with the old "no name" saved, gets the generated one too.
  for (const char* old : {"No name", "Sans nom", "Null"}) {
    qv::SaveLoadData::SaveData("SaveNamePlayer", old, false);
    Relaunch();
    EXPECT_EQ(Modules::fbName, generated) << old;
  }

  // English maps to "US", which is no interface code: English from the saved default, asked again next time.
  std::filesystem::remove_all(dataDir);
  setenv("LANG", "en_GB.UTF-8", 1);
  Relaunch();
  EXPECT_EQ(Modules::indexLanguage, 0);
  EXPECT_EQ(Modules::autoCheckLang, 1);
}

// An English device keeps autoCheckLang at 1; a later start with a supported system language picks
// it and saves the settings, which must be the player's saved ones, not the defaults.
TEST_F(Progress, SettingsSurviveTheSystemLanguageBeingPickedOnALaterStart) {
  Modules::LoadDataSave();
  // If the flag were already 0, the language would not be looked up again and the rest would prove
  // nothing.
  ASSERT_EQ(Modules::autoCheckLang, 1);
  Modules::volumeBackground = 0;
  Modules::volumeAction = 0;
  Modules::reducedEffect = 1;
  Modules::valueSensitivity = 35;
  Modules::countryEnemy = 0;
  Modules::curvedWorld = 0;
  Modules::SaveSettingValue();
  setenv("LANG", "fr_FR.UTF-8", 1);
  // The first launch picks French and saves the settings; the second reads what that save wrote.
  // Saving before the player's settings were loaded would put defaults in the store, and they
  // would show up at the latest in the second round.
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch);
    Relaunch();
    EXPECT_EQ(Modules::indexLanguage, 2);
    EXPECT_EQ(Modules::autoCheckLang, 0);
    EXPECT_EQ(Modules::volumeBackground, 0);
    EXPECT_EQ(Modules::volumeAction, 0);
    EXPECT_EQ(Modules::reducedEffect, 1);
    EXPECT_EQ(Modules::valueSensitivity, 35);
    EXPECT_EQ(Modules::countryEnemy, 0);
    EXPECT_EQ(Modules::curvedWorld, 0);
    EXPECT_EQ(SaveLoadData::LoadData("SaveSetLanguage", true), "FR");
  }
}

TEST_F(Progress, ShortSplitValuesDoNotReadPastTheirEnd) {
  // Saved with the key that loading will derive; with any other, the entries would fail
  // verification and the short strings would never reach the splitting.
  SaveLoadData::khoaBiMat = engine::Device::uniqueIdentifier().substr(0, 5);
  SaveLoadData::SaveData("SaveBonusWinFirst", "1", true);
  // Only the day is there. It equals today's 22, but without month and year it must not count as
  // today, so the missions are renewed.
  SaveLoadData::SaveData("SaveOldDay", "22", true);
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::bonusFirst, 1);
  EXPECT_EQ(Modules::bonusWin, 0);
  EXPECT_EQ(Modules::totalWin, 0);
  EXPECT_TRUE(Modules::newMissions);
}

TEST_F(Progress, DateTimeStampsRoundTripAndDefaultToNow) {
  Modules::DateTime t{2026, 3, 4, 5, 6, 7};
  Modules::SetClockForTests(&t);
  Modules::SaveNewDateTime("GetKey");
  // Moving the clock to 2030 tells the stored stamp, 2026, from the current time, which is what
  // the name without a stamp gives below.
  Today(1, 1, 2030);
  Modules::DateTime back = Modules::LoadOldDateTime("GetKey");
  EXPECT_EQ(back.year, 2026);
  EXPECT_EQ(back.second, 7);
  Modules::DateTime none = Modules::LoadOldDateTime("GetSkis");
  EXPECT_EQ(none.year, 2030);
}

}  // namespace

namespace {

// Every copy of the device identifier gone: the progress itself still tells the key it was
// scrambled with, so it is kept; when it cannot, the player is told rather than left to wonder.
TEST_F(Progress, ALostIdentifierKeepsTheProgressItCanStillCheckAndSaysSoOtherwise) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool handEditedEverything;  // no pair left that tells the key
    bool kept;
  } cases[] = {
      {"every copy gone, the progress intact", false, true},
      {"every copy gone, every plain value edited by hand", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    Relaunch();
    const std::string before = engine::Device::uniqueIdentifier();
    Modules::totalCoin = 1234;
    Modules::SaveCoin();
    auto& store = engine::KeyValueStore::Get();
    store.DeleteKey("DeviceIdentifier");
    if (c.handEditedEverything)
      for (const char* key :
           {"SaveOldDay", "SaveCoin", "SaveScore", "SaveKey", "SaveSkis", "SaveHeadStart", "SaveScoreBooster",
            "SaveCheckInviteFB", "SaveSetLanguage", "SaveCheckLanguage", "SaveSetVolumeBG", "SaveSetVolumeAT",
            "SaveReducedEffect", "SaveSkyEffect", "SaveSensitivity", "SaveCountryEnemy", "SaveCurvedWorld"})
        if (store.HasKey(key)) store.SetString(key, "77777777");
    store.Flush();
    fs::remove(dataDir + "/device-id");
    fs::remove(dataDir + "/device-id.bak");
    while (engine::KeyValueStore::TakeNotice() != engine::StoreNotice::none) {
    }
    engine::Log::SetLevel(engine::LogLevel::warn);
    testing::internal::CaptureStderr();
    Relaunch();
    const std::string log = testing::internal::GetCapturedStderr();
    engine::Log::SetLevel(engine::LogLevel::off);
    EXPECT_NE(log.find("no copy of the device identifier is left"), std::string::npos) << log;
    const std::string now = engine::Device::uniqueIdentifier();
    EXPECT_NE(now, before);
    EXPECT_EQ(now.substr(0, 5) == before.substr(0, 5), c.kept) << before << " " << now;
    EXPECT_EQ(Modules::totalCoin, c.kept ? 1234 : 0);
    EXPECT_EQ(engine::KeyValueStore::TakeNotice(),
              c.kept ? engine::StoreNotice::none : engine::StoreNotice::progressUnverified);
    // The next start keeps the identifier and whatever verifies, without a word.
    testing::internal::CaptureStderr();
    engine::Log::SetLevel(engine::LogLevel::warn);
    Relaunch();
    const std::string again = testing::internal::GetCapturedStderr();
    engine::Log::SetLevel(engine::LogLevel::off);
    EXPECT_EQ(engine::Device::uniqueIdentifier(), now);
    EXPECT_EQ(again.find("device identifier"), std::string::npos) << again;
  }
  // A first start has nothing to lose: nothing is said.
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  testing::internal::CaptureStderr();
  engine::Log::SetLevel(engine::LogLevel::warn);
  Relaunch();
  const std::string first = testing::internal::GetCapturedStderr();
  engine::Log::SetLevel(engine::LogLevel::off);
  EXPECT_EQ(first.find("device identifier"), std::string::npos) << first;
  EXPECT_FALSE(engine::KeyValueStore::HasNotice());
}

// The key finder: a pair short of the key's length tells nothing, foreign or edited pairs do not
// mislead it.
TEST(RecoverKey, FindsTheKeyOnlyWhenThePairsAgree) {
  const std::string key = "Ab3dE";
  auto pair = [&](const std::string& plain) { return std::make_pair(plain, SaveLoadData::MaHoaVigenere(plain, key)); };
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    Pairs pairs;
    std::string expected;
  } cases[] = {
      {"a long pair and short ones", {pair("22;12;2026"), pair("5"), pair("001")}, key},
      {"only short pairs", {pair("5"), pair("0;0")}, ""},
      {"most pairs edited by hand", {pair("22;12;2026"), {"99999", "11111"}, {"123456", "654321"}}, ""},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SaveLoadData::RecoverKey(c.pairs, 5), c.expected) << c.what;
}

}  // namespace

namespace {

// Progress exported on one device imports on another (the web and the desktop alike): its
// scrambled copies are made again with this device's key, so the coins still count here.
TEST_F(Progress, ProgressFromAnotherDeviceImportsAndStillCounts) {
  namespace fs = std::filesystem;
  Relaunch();
  Modules::totalCoin = 1234;
  Modules::SaveCoin();
  const std::string exported = engine::KeyValueStore::Get().ExportText();
  const std::string theirs = engine::Device::uniqueIdentifier();

  const std::string other = dataDir + "-other";
  fs::remove_all(other);
  engine::Device::ResetForTests();
  Modules::SetDefaults();
  engine::KeyValueStore::Open(other);
  SaveLoadData::khoaBiMat = SaveLoadData::kInitialKey;
  Modules::LoadDataSave();
  ASSERT_NE(engine::Device::uniqueIdentifier().substr(0, 5), theirs.substr(0, 5)) << "a device of its own";
  EXPECT_EQ(Modules::totalCoin, 0);

  std::string error;
  ASSERT_TRUE(Modules::ImportProgress(exported, error)) << error;
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalCoin, 1234);
  // And after a relaunch on that device.
  Modules::SetDefaults();
  engine::KeyValueStore::Open(other);
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalCoin, 1234);

  EXPECT_FALSE(Modules::ImportProgress("not a store", error));
  EXPECT_EQ(engine::KeyValueStore::Get().GetString("SaveCoin"), "1234");
  engine::KeyValueStore::Open(dataDir);
  fs::remove_all(other);
}

}  // namespace
