// The reminder's delay over the weekday table, and the one pending reminder kept in the data
// folder and shown through the desktop's notification program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestEnv.h"
#include "app/CallNotifications.h"
#include "engine/Log.h"
#include "engine/Notifications.h"
#include "engine/Settings.h"
#include "engine/os/System.h"

using qv::CallNotifications;
using qv::Modules;

namespace {

// 2026-12-21 is a Monday; each day after it the next weekday.
Modules::DateTime Day(int offsetFromMonday, int h = 10, int m = 0, int s = 0) {
  return {2026, 12, 21 + offsetFromMonday, h, m, s};
}

std::vector<qv::DayOfWeek> Table(const char* allowed /* seven of 'y'/'n', Monday first */,
                                 const char* time = "19:00:00") {
  std::vector<qv::DayOfWeek> t;
  for (int i = 0; i < 7; ++i) t.push_back({"", allowed[i] == 'y', time});
  return t;
}

struct DelayCase {
  const char* name;
  const char* allowed;
  int minDate;
  int today;     // 0 Monday .. 6 Sunday
  int wantDays;  // n
};

TEST(Reminders, DaysAheadByWeekdayAndTable) {
  std::vector<DelayCase> cases = {
      {"Monday, Friday off, Saturday on", "yyyynyy", 4, 0, 5},
      {"Monday, only Monday on: runs off the end", "ynnnnnn", 4, 0, 7},
  };
  // Every day allowed: 4 days on every weekday.
  const char* names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int d = 0; d < 7; ++d) cases.push_back({names[d], "yyyyyyy", 4, d, 4});
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallNotifications call;
    call.dayOfWeek = Table(c.allowed);
    call.minDate = c.minDate;
    int days = 0;
    const Modules::DateTime now = Day(c.today, 10, 0, 0);
    const int delay = call.ComputeDelay(now, &days);
    EXPECT_EQ(days, c.wantDays);
    EXPECT_EQ(delay, c.wantDays * 86400 + 9 * 3600);  // 19:00 against 10:00
  }
}

TEST(Reminders, WeekdayNumbersAndTimeOfDay) {
  for (int d = 0; d < 7; ++d) EXPECT_EQ(CallNotifications::Weekday(Day(d)), (d + 1) % 7);  // Sunday 0
  CallNotifications call;
  call.dayOfWeek = Table("yyyyyyy", "not a time");
  // Unreadable counts as midnight: minus the present time of day.
  EXPECT_EQ(call.SecondOnDate(3, Day(0, 13, 20, 5)), -(13 * 3600 + 20 * 60 + 5));
  call.dayOfWeek[3].time = "08:30";
  EXPECT_EQ(call.SecondOnDate(3, Day(0, 10, 0, 0)), -(90 * 60));
  call.dayOfWeek[3].time = "7:15:30 PM";
  EXPECT_EQ(call.SecondOnDate(3, Day(0, 0, 0, 0)), 19 * 3600 + 15 * 60 + 30);
}

class ReminderFile : public qvtest::GameTest {
 protected:
  void TearDown() override {
    engine::Settings::Reload();
    GameTest::TearDown();
  }
};

TEST_F(ReminderFile, EachStartReplacesTheOnePendingReminder) {
  const Modules::DateTime monday = Day(0);
  Modules::SetClockForTests(&monday);
  auto* call = scene->CreateObject("Reminders")->AddComponent<CallNotifications>();
  Frames(1);
  engine::Reminder r;
  ASSERT_TRUE(engine::LocalNotification::Pending(r));
  EXPECT_EQ(r.id, 1);
  EXPECT_EQ(r.repeat, call->timeDelay);
  EXPECT_FALSE(r.title.empty());

  // The next start with a single reminder: still one, replaced, marked inexact.
  auto* again = scene->CreateObject("Reminders2")->AddComponent<CallNotifications>();
  again->loopRemind = false;
  Frames(1);
  ASSERT_TRUE(engine::LocalNotification::Pending(r));
  EXPECT_EQ(r.repeat, 0);
  EXPECT_TRUE(r.inexact);
  Modules::SetClockForTests(nullptr);
}

TEST_F(ReminderFile, ShownThroughTheDesktopProgramWithTheTextsAsArguments) {
  // A stand-in program that writes its arguments, one a line; a title with shell characters
  // must arrive as one argument and run nothing.
  const std::string script = dataDir + "/notify.sh", out = dataDir + "/args.txt";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  engine::Settings::Set("notify-command", script);
  engine::LocalNotification::SendRepeatingNotification(1, 100, 50, "Run; touch " + dataDir + "/pwned", "Come back",
                                                       "255,68,68,255", true, true, true, "app_icon");
  engine::Reminder r;
  ASSERT_TRUE(engine::LocalNotification::Pending(r));
  EXPECT_FALSE(engine::LocalNotification::PostIfDue(r.due - 1));
  EXPECT_TRUE(engine::LocalNotification::PostIfDue(r.due));
  for (int i = 0; i < 100 && !std::filesystem::exists(out); ++i) usleep(20000);
  usleep(50000);
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("Run; touch " + dataDir + "/pwned\nCome back\n"), std::string::npos) << all;
  EXPECT_FALSE(std::filesystem::exists(dataDir + "/pwned"));
  // A repeating one moves on by its interval.
  engine::Reminder next;
  ASSERT_TRUE(engine::LocalNotification::Pending(next));
  EXPECT_EQ(next.due, r.due + 50);

  // No such program: said once, the reminder kept.
  engine::Settings::Set("notify-command", "no-such-notifier-here");
  engine::LocalNotification::serviceMissing = false;
  EXPECT_FALSE(engine::LocalNotification::PostIfDue(next.due));
  EXPECT_TRUE(engine::LocalNotification::serviceMissing);
  EXPECT_TRUE(engine::LocalNotification::Pending(r));
}

}  // namespace

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(ReminderFile, ADamagedFileIsNoReminderAndNeverHoldsTheStart) {
  // Each of these hung the start (a zero or tiny repeat stepped one by one from a due time long
  // past), wrapped past the int64 range, or read without end.
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"negative repeat", "id=1\ndue=0\nrepeat=-5\n"},
      {"huge repeat", "id=1\ndue=0\nrepeat=9223372036854775807\n"},
      {"due past the range", "id=1\ndue=9223372036854775807\nrepeat=60\n"},
      {"negative due", "id=1\ndue=-9223372036854775807\nrepeat=1\n"},
      {"not a number", "id=1\ndue=12abc\nrepeat=60\n"},
      {"id out of range", "id=99999999999\ndue=0\nrepeat=60\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = engine::LocalNotification::FilePath();
    WriteText(path, c.text);
    engine::Reminder r;
    EXPECT_FALSE(engine::LocalNotification::Pending(r));
    EXPECT_FALSE(engine::LocalNotification::PostIfDue(2'000'000'000));
    // The next start replaces it with a good one.
    const Modules::DateTime monday = Day(0);
    Modules::SetClockForTests(&monday);
    scene->CreateObject("Reminders")->AddComponent<CallNotifications>();
    Frames(1);
    EXPECT_TRUE(engine::LocalNotification::Pending(r));
    Modules::SetClockForTests(nullptr);
  }
  // Not a file, or far too large: read as none.
  const std::string path = engine::LocalNotification::FilePath();
  std::filesystem::remove(path);
  std::filesystem::create_symlink("/dev/zero", path);
  engine::Reminder r;
  EXPECT_FALSE(engine::LocalNotification::Pending(r));
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(engine::LocalNotification::Pending(r));
  std::filesystem::remove(path);
  WriteText(path, "id=1\ndue=0\nrepeat=60\ntitle=" + std::string(200'000, 'x') + "\n");
  EXPECT_FALSE(engine::LocalNotification::Pending(r));
}

TEST_F(ReminderFile, ARepeatMovesOnByDivisionAndHoldsAtTheEdge) {
  struct Case {
    const char* name;
    int64_t due, repeat, now, wantDue;
  } cases[] = {
      {"due now", 1000, 50, 1000, 1050},
      {"one step late", 1000, 50, 1049, 1050},
      {"many steps late", 1000, 50, 1000 + 50 * 7 + 3, 1000 + 50 * 8},
      {"a second repeat, years late", 0, 1, 1'900'000'000, 1'900'000'001},
      {"near the end of the range", 253402300000, 366 * 86400, 253402300000, 253402300799},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(engine::LocalNotification::FilePath(),
              "id=1\ndue=" + std::to_string(c.due) + "\nrepeat=" + std::to_string(c.repeat) + "\n");
    engine::Settings::Set("notify-command", "no-such-notifier-here");
    engine::LocalNotification::PostIfDue(c.now);
    engine::Reminder r;
    ASSERT_TRUE(engine::LocalNotification::Pending(r));
    EXPECT_EQ(r.due, c.wantDue);
  }
  // A delay at the top of the range is held within it, never wrapped into the past.
  engine::LocalNotification::SendRepeatingNotification(1, INT64_MAX, INT64_MAX, "t", "m", "255,68,68,255", true, true,
                                                       true, "app_icon");
  engine::Reminder r;
  ASSERT_TRUE(engine::LocalNotification::Pending(r));
  EXPECT_GT(r.due, 2'000'000'000);
  EXPECT_GT(r.repeat, 0);
}

TEST_F(ReminderFile, AFullDiskKeepsTheReminderRecordedBefore) {
  const Modules::DateTime monday = Day(0);
  Modules::SetClockForTests(&monday);
  scene->CreateObject("Reminders")->AddComponent<CallNotifications>();
  Frames(1);
  const std::string path = engine::LocalNotification::FilePath();
  const std::string before = ReadText(path);
  ASSERT_FALSE(before.empty());
  engine::os::FailWritesForTests(-1);
  engine::Log::ResetErrorCount();
  const Modules::DateTime tuesday = Day(1);
  Modules::SetClockForTests(&tuesday);
  scene->CreateObject("Reminders2")->AddComponent<CallNotifications>();
  Frames(1);
  engine::os::FailWritesForTests(0);
  EXPECT_EQ(ReadText(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_GT(engine::Log::ErrorCount(), 0);
  Modules::SetClockForTests(nullptr);
}

}  // namespace
