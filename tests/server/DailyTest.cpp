// The mission and the challenge of the day, in the data-string formats the game splits.
#include "Daily.h"

#include "ServerFixture.h"

namespace servertest {
namespace {

// Checks which mission and challenge are given out on a date and how their strings are laid out.
// The server tests write JSON like this to a file, start a server on it with a fixed date, and
// compare the replies to its two daily scripts. The remaining tests call the loader and the day
// functions directly, once with the shipped data and once with entries that must be rejected.
const char* kData = R"({
  "itemKinds": 3,
  "missions": [
    {"id": "M1", "item": 0, "count": 15, "reward": 0, "amount": 300},
    {"id": "M2", "item": 2, "count": 10, "reward": 4, "amount": 2},
    {"id": "MX", "item": 1, "count": 5, "reward": 1, "amount": 3, "date": "2026-12-25"}
  ],
  "challenges": [
    {"id": "C1", "word": "RUN", "reward": 1, "min": 1, "max": 3},
    {"id": "CX", "word": "SNOW", "reward": 2, "min": 2, "max": 5, "date": "2026-12-25"}
  ]
})";

class Daily : public ServerFixture {
 protected:
  // Replaces the fixture's own SetUp with nothing, as the data and the date differ by test. Start
  // must therefore come before Mission or Challenge.
  void SetUp() override {}
  void Start(const std::string& date, const std::string& data = kData) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the server opens it.
    std::ofstream(dir.File("daily.json")) << data;
    ASSERT_TRUE(StartServer({"--data", dir.File("daily.json"), "--date", date}));
  }
  HttpReply Mission(const std::string& table = "MissionsVesk") {
    return PostForm(server.port(), "/GetMissions.php", FormBody({{"table", table}}));
  }
  HttpReply Challenge(const std::string& table = "ChallengeVesk") {
    return PostForm(server.port(), "/GetChallenge.php", FormBody({{"table", table}}));
  }
};

// Keeps empty parts, so the result has one part more than there are separators: "a;;b" gives
// three, and an empty string gives one empty part. The field counts checked below rely on this.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    size_t e = s.find(sep, pos);
    out.push_back(s.substr(pos, e == std::string::npos ? e : e - pos));
    if (e == std::string::npos) return out;
    pos = e + 1;
  }
}

TEST_F(Daily, UndatedEntriesTakeTurnsDayByDay) {
  Start("2026-12-22");
  HttpReply m = Mission();
  EXPECT_EQ(m.status, 200);
  // 2026-12-22 is day 20809 since 1970-01-01: odd, so the second undated mission.
  EXPECT_EQ(m.body, "M2;20261222;2;10;4;2");
  EXPECT_EQ(Split(m.body, ';').size(), 6u);
  HttpReply c = Challenge();
  EXPECT_EQ(c.body, "C1;20261222;RUN;1;1,3");
  EXPECT_EQ(Split(c.body, ';').size(), 5u);
  // The first server has to end before Start rewrites the file and uses the same server object
  // again.
  EXPECT_EQ(server.Stop(), 0);
  Start("2026-12-23");
  // Day 20810 is even, so the first undated mission is due. The dated one takes no turn: counted
  // in, 20810 mod 3 = 2 would pick MX. The single undated challenge comes up on both days.
  EXPECT_EQ(Mission().body, "M1;20261223;0;15;0;300");
  // The same entry on another day is another string: completing it yesterday does not hide it.
  EXPECT_EQ(Challenge().body, "C1;20261223;RUN;1;1,3");
}

// Day 20812 is even, so by turns M1 would be due; the entry with the matching date goes before it.
TEST_F(Daily, ADatedEntryTakesItsDay) {
  Start("2026-12-25");
  EXPECT_EQ(Mission().body, "MX;20261225;1;5;1;3");
  EXPECT_EQ(Challenge().body, "CX;20261225;SNOW;2;2,5");
}

TEST_F(Daily, NoEntriesMeansNullAndWrongTablesAreRefused) {
  Start("2026-12-22", R"({"itemKinds": 1, "missions": [], "challenges": []})");
  EXPECT_EQ(Mission().body, "null");
  EXPECT_EQ(Challenge().body, "null");
  // The data has no entries, yet a wrong table gets 400 and not "null", so the table is checked
  // even when there is nothing to give out.
  for (const char* t : {"ChallengeVesk", "useQuorvane", "", "MissionsVesk'--"}) {
    HttpReply r = Mission(t);
    EXPECT_EQ(r.status, 400) << t;
    EXPECT_EQ(r.body.rfind("Error", 0), 0u) << t;
  }
  EXPECT_EQ(Challenge("MissionsVesk").status, 400);
}

TEST(DailyData, ShippedFileLoadsAndFitsTheGamesFormats) {
  scoresrv::DailyData data;
  std::string error;
  ASSERT_TRUE(scoresrv::LoadDaily(QUORVANE_SERVER_DATA, data, error)) << error;
  ASSERT_FALSE(data.missions.empty());
  ASSERT_FALSE(data.challenges.empty());
  std::chrono::year_month_day day{std::chrono::year(2027), std::chrono::January, std::chrono::day(1)};
  for (int i = 0; i < 14; ++i) {
    // Days can't be added to a year_month_day, so the sum is made on sys_days and converted back.
    auto d = std::chrono::year_month_day(std::chrono::sys_days(day) + std::chrono::days(i));
    auto m = Split(scoresrv::MissionOfDay(data, d), ';');
    ASSERT_EQ(m.size(), 6u);
    // Fields 2 to 5 are item, count, reward and amount. Allowing digits only also rules out a
    // minus sign or a blank.
    for (int f = 2; f < 6; ++f) EXPECT_EQ(m[f].find_first_not_of("0123456789"), std::string::npos) << m[f];
    EXPECT_LE(std::stoi(m[4]), 4);
    auto c = Split(scoresrv::ChallengeOfDay(data, d), ';');
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[2].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    auto range = Split(c[4], ',');
    ASSERT_EQ(range.size(), 2u);
    EXPECT_LT(std::stoi(range[0]), std::stoi(range[1]));
  }
}

// Each entry breaks one rule, and the error must contain the text beside it. With two item kinds
// only 0 and 1 are valid, so item 2 fails; an id with a semicolon would split into an extra field;
// a range of 3 to 3 fails because max must be above min.
TEST(DailyData, BadEntriesFailTheLoadNamingThem) {
  TempDir dir;
  struct Case {
    const char* json;
    const char* expect;
  } cases[] = {
      {R"({"itemKinds": 2, "missions": [{"id": "M", "item": 2, "count": 1, "reward": 0, "amount": 1}]})",
       "missions[0]"},
      {R"({"itemKinds": 2, "missions": [{"id": "M", "item": 0, "count": 1, "reward": 5, "amount": 1}]})", "reward"},
      {R"({"itemKinds": 2, "missions": [{"id": "M;1", "item": 0, "count": 1, "reward": 0, "amount": 1}]})", "id"},
      {R"({"itemKinds": 2, "challenges": [{"id": "C", "word": "run", "reward": 0, "min": 1, "max": 2}]})", "word"},
      {R"({"itemKinds": 2, "challenges": [{"id": "C", "word": "RUN", "reward": 0, "min": 3, "max": 3}]})", "max"},
      {R"({"itemKinds": 2, "challenges": [{"id": "C", "word": "RUN", "reward": 0, "min": 1, "max": 3, "date": "2026-13-01"}]})",
       "date"},
      {R"({"missions": []})", "itemKinds"},
      {R"([1, 2])", "JSON object"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir.File("d.json"), std::ios::trunc) << c.json;
    scoresrv::DailyData data;
    std::string error;
    EXPECT_FALSE(scoresrv::LoadDaily(dir.File("d.json"), data, error)) << c.json;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace servertest
