// Time zones and the clock: the free-reward cooldown and the day change count UTC seconds, so a
// flight or the autumn clock change takes nothing away; only the clock itself going back does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "TestEnv.h"
#include "engine/Clock.h"
#include "pages/CooldownDialog.h"

using qv::Modules;
namespace Clock = engine::Clock;

namespace {

// Zones as POSIX rules, so that no zone database is needed.
constexpr const char* kParis = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kTokyo = "JST-9";
constexpr const char* kUtc = "UTC0";

int64_t Utc(int y, int mo, int d, int h, int mi = 0, int s = 0) { return Clock::FromUtc({y, mo, d, h, mi, s}); }

class Zones : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz, hadTz_ = true;
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    Clock::PinForTests(nullptr);
    GameTest::TearDown();
  }
  static void At(const char* zone, int64_t utc) {
    setenv("TZ", zone, 1);
    tzset();
    Clock::PinForTests(&utc);
  }
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(Zones, TheCooldownCountsUtcSecondsAcrossZonesAndTheAutumnChange) {
  struct Case {
    const char* name;
    const char* zoneThen;
    int64_t then;
    const char* zoneNow;
    int64_t now;
    int keysAfter;
    bool ready;
  } cases[] = {
      {"flying west, 20 s later", kParis, Utc(2026, 12, 25, 9), kNewYork, Utc(2026, 12, 25, 9, 0, 20), 42, true},
      {"flying east, 5 s later", kNewYork, Utc(2026, 12, 25, 9), kTokyo, Utc(2026, 12, 25, 9, 0, 5), 42, false},
      // 02:30 summer time, then 02:10 winter time: 40 minutes later, not 20 earlier.
      {"the autumn change", kParis, Utc(2026, 10, 25, 0, 30), kParis, Utc(2026, 10, 25, 1, 10), 42, true},
      {"the clock set back", kParis, Utc(2026, 12, 25, 9), kParis, Utc(2026, 12, 25, 8, 59, 40), 0, false},
      // Local time reads nine hours later, but the clock itself went back.
      {"set back while flying east", kUtc, Utc(2026, 12, 25, 9), kTokyo, Utc(2026, 12, 25, 8, 59, 40), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(c.zoneThen, c.then);
    Modules::SaveNewDateTime("GetKey");
    Modules::totalKey = 42;
    Modules::SaveKey();
    auto* keys = scene->CreateObject("DialogGetKeys")->AddComponent<qv::CooldownKey>();
    Frames(1);
    At(c.zoneNow, c.now);
    keys->ShowMessageBox();
    EXPECT_EQ(Modules::totalKey, c.keysAfter);
    EXPECT_EQ(keys->allowClick(), c.ready);
    scene->Destroy(keys->gameObject());
    Frames(1);
  }
}

TEST_F(Zones, StampsSavedInLocalTimeAreMovedToUtcWithoutClearingAnything) {
  auto& store = engine::KeyValueStore::Get();
  auto saveLocal = [&](const char* p, Clock::Civil c) {
    store.SetInt(std::string(p) + "Year", c.year);
    store.SetInt(std::string(p) + "Month", c.month);
    store.SetInt(std::string(p) + "Day", c.day);
    store.SetInt(std::string(p) + "Hour", c.hour);
    store.SetInt(std::string(p) + "Minute", c.minute);
    store.SetInt(std::string(p) + "Second", c.second);
  };
  // Written in Paris at 10:00 local (09:00 UTC), read in Paris 20 s later.
  saveLocal("GetKey", {2026, 12, 25, 10, 0, 0});
  // Written in Tokyo at 18:00 local (09:00 UTC), read in New York: it seems to lie ahead, which a
  // zone change and a clock set back cannot be told apart by: the wait restarts, nothing is lost.
  saveLocal("GetSkis", {2026, 12, 25, 18, 0, 0});
  store.Flush();
  At(kParis, Utc(2026, 12, 25, 9, 0, 20));
  EXPECT_EQ(Modules::SecondsSinceStamp("GetKey"), 20);
  At(kNewYork, Utc(2026, 12, 25, 9, 0, 20));
  EXPECT_EQ(Modules::SecondsSinceStamp("GetSkis"), 0);

  Modules::LoadDataSave();  // moves both stamps to UTC
  Modules::totalSkis = 15;
  Modules::SaveSkis();
  EXPECT_EQ(store.GetString("GetKeyZone"), "UTC");
  EXPECT_EQ(store.GetString("GetSkisZone"), "UTC");
  EXPECT_EQ(store.GetInt("GetKeyHour"), 9);
  EXPECT_EQ(store.GetInt("GetSkisHour"), 9);  // now, in UTC
  EXPECT_EQ(store.GetInt("GetSkisSecond"), 20);
  auto* skis = scene->CreateObject("DialogGetSkis")->AddComponent<qv::CooldownSkis>();
  Frames(1);
  At(kTokyo, Utc(2026, 12, 25, 9, 0, 40));
  skis->ShowMessageBox();
  EXPECT_EQ(Modules::totalSkis, 15);
  EXPECT_TRUE(skis->allowClick());
}

TEST_F(Zones, ANewDayIsALaterUtcDay) {
  struct Case {
    const char* name;
    const char* zoneThen;
    int64_t then;
    const char* zoneNow;
    int64_t now;
    bool newDay;
  } cases[] = {
      {"same day, same zone", kUtc, Utc(2026, 12, 23, 1), kUtc, Utc(2026, 12, 23, 23, 59, 59), false},
      {"the next day", kUtc, Utc(2026, 12, 23, 23, 59, 59), kUtc, Utc(2026, 12, 24, 0), true},
      // 03:00 on the 23rd in Paris, then 22:00 on the 22nd in New York: the local date went back.
      {"flying west over midnight", kParis, Utc(2026, 12, 23, 2), kNewYork, Utc(2026, 12, 23, 3), false},
      // 20:00 on the 22nd in New York, then 10:00 on the 23rd in Tokyo, one UTC hour later.
      {"flying east over midnight", kNewYork, Utc(2026, 12, 23, 1), kTokyo, Utc(2026, 12, 23, 2), false},
      {"the clock set back a day", kUtc, Utc(2026, 12, 23, 10), kUtc, Utc(2026, 12, 22, 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::SaveLoadData::DeleteVar("SaveOldDay");
    At(c.zoneThen, c.then);
    Modules::LoadDataSave();
    Modules::coinMaxInvite = 1200;  // some invitation coins used today
    Modules::SaveCheckInviteFB();
    At(c.zoneNow, c.now);
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::newMissions, c.newDay);
    EXPECT_EQ(Modules::newChallenge, c.newDay);
    EXPECT_EQ(Modules::coinMaxInvite, c.newDay ? 5000 : 1200);
  }
  // After a set back the day followed the clock: the next real day renews.
  At(kUtc, Utc(2026, 12, 23, 10));
  Modules::LoadDataSave();
  EXPECT_TRUE(Modules::newMissions);
  EXPECT_EQ(qv::SaveLoadData::LoadData("SaveOldDay", true), "23;12;2026");
}

}  // namespace
