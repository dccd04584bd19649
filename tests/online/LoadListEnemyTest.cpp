// The score post, the rival list of a run and the avatars of list rows, against a stand-in
// server on loopback.
#include <algorithm>
#include <map>

#include "OnlineFixture.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/KeyValueStore.h"
#include "engine/Replay.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Sprite.h"
#include "engine/web/TestPictures.h"
#include "online/LoadListEnemy.h"
#include "online/ScoreServer.h"

using qv::LoadListEnemy;
using qv::Modules;
using Reply = qvtest::StandInServer::Reply;

namespace {

// Fixture for the chain that CallStart sets off: the score is posted, and a reply of "Done" leads
// to the request for the country list, whose rows fill the rival lists in Modules. Those lists and
// the race counters are shared static state, so the tests look there for the outcome.
class RivalList : public qvtest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    loader = Make<LoadListEnemy>();
    // Three different values, none of them zero: swapped form fields would show, and so would
    // counters cleared too early or not at all.
    Modules::winNow = 3;
    Modules::loseNow = 2;
    Modules::failNow = 1;
  }
  // Counts over all the requests the server has seen, so once true it stays true for the rest of a
  // test unless the server's record is cleared.
  bool ListAsked() { return web.Count("/GetScoreCountryQV.php") > 0; }
  LoadListEnemy* loader = nullptr;
};

TEST_F(RivalList, PostSendsTheFormFieldsInOrderThenAsksForTheCountryList) {
  Modules::fbName = "Ana";
  Modules::fbLinkAvatar = "";  // an empty picture link goes out as "Null"
  // Goes out as a whole number, rounded rather than cut: 1234.6 becomes "1235".
  Modules::totalScore = 1234.6f;
  qv::SaveLoadData::SaveData("CodeCountry", "FR", true);
  web.Set("/PostScoreQV.php", {"Done"});
  web.Set("/GetScoreCountryQV.php", {"null"});

  loader->CallStart();
  // The list is asked for only after the post has been answered, so its arrival also means that
  // "Done" has been handled.
  ASSERT_TRUE(RunUntil([&] { return ListAsked(); }));

  auto seen = web.Seen();
  // The run's ticket is asked for beside the best score's post (either may arrive first).
  auto ticket =
      std::find_if(seen.begin(), seen.end(), [](auto& s) { return s.path == qv::ScoreServer::kStartRunPath; });
  ASSERT_NE(ticket, seen.end());
  EXPECT_EQ(ticket->fields, (std::vector<std::pair<std::string, std::string>>{
                                {"table", "useQuorvane"}, {"idUser", engine::Device::uniqueIdentifier()}}));
  // With the ticket request taken out, the post is first and the list last, whichever order the
  // parallel requests came in.
  seen.erase(ticket);
  ASSERT_EQ(seen[0].path, "/PostScoreQV.php");
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  // Compared as a sequence of pairs, so the order of the fields is checked along with their names
  // and values.
  std::vector<std::pair<std::string, std::string>> post{{"table", "useQuorvane"},
                                                        {"idUser", engine::Device::uniqueIdentifier()},
                                                        {"name", "Ana"},
                                                        {"avatar", "Null"},
                                                        {"score", "1235"},
                                                        {"country", "FR"},
                                                        {"win", "3"},
                                                        {"lose", "2"},
                                                        {"fail", "1"}};
  EXPECT_EQ(seen[0].fields, post);
  // The rival list names the device, so the server leaves the player's own row out.
  std::vector<std::pair<std::string, std::string>> list{
      {"table", "useQuorvane"}, {"limit", "30"}, {"country", "FR"}, {"idUser", engine::Device::uniqueIdentifier()}};
  EXPECT_EQ(seen.back().fields, list);
  // "Done" clears the race counters (they are not saved here).
  EXPECT_EQ(Modules::winNow, 0);
  EXPECT_EQ(Modules::loseNow, 0);
  EXPECT_EQ(Modules::failNow, 0);
}

TEST_F(RivalList, CountryIsNullWhenNoVerifiedCodeIsSaved) {
  // A plain entry without its scrambled copy does not verify.
  engine::KeyValueStore::Get().SetString("CodeCountry", "DE");
  web.Set("/PostScoreQV.php", {"Done"});
  web.Set("/GetScoreCountryQV.php", {""});
  loader->CallStart();
  ASSERT_TRUE(RunUntil([&] { return ListAsked(); }));
  // Looks at every request that has a country field, so the post and the list are held to the same
  // rule.
  for (auto& s : web.Seen()) {
    for (auto& [k, v] : s.fields) {
      if (k == "country") {
        EXPECT_EQ(v, "Null") << s.path;
      }
    }
  }
}

// The comparison is exact in case and length, and the body counts only with a successful status:
// the last case sends the right word with a 500. A rejected post keeps the counters for a later
// one and asks for no list.
TEST_F(RivalList, OnlyTheExactReplyDoneCountsAsAPost) {
  struct Case {
    Reply reply;
    const char* why;
  } cases[] = {{{"done"}, "other case"},
               {{"Done\n"}, "trailing line feed"},
               {{""}, "empty"},
               {{"Done", 500}, "server error status"}};
  for (auto& c : cases) {
    Modules::winNow = 3;
    web.Set("/PostScoreQV.php", c.reply);
    web.Set("/GetScoreCountryQV.php", {"A;Null;900"});
    // The server's count runs on through the cases, so each case measures its own post against the
    // count before it.
    int before = web.Count("/PostScoreQV.php");
    loader->CallStart();
    ASSERT_TRUE(RunUntil([&] { return web.Count("/PostScoreQV.php") > before; })) << c.why;
    // Let the reply arrive and the retry timer tick a few times.
    for (int i = 0; i < 300; ++i) RunUntil([] { return false; }, 1);
    EXPECT_FALSE(loader->statusPost) << c.why;
    EXPECT_EQ(Modules::winNow, 3) << c.why;
    EXPECT_FALSE(ListAsked()) << c.why;
    EXPECT_TRUE(Modules::fbNameEnemy.empty()) << c.why;
    EXPECT_EQ(web.Count("/PostScoreQV.php"), before + 1) << "a failed post is not retried: " << c.why;
  }
}

// With a best score of 400, the rows 900 and 500 stay and 300 is dropped. The last row kept is the
// next rival to pass, so totalScoreNow becomes 500. When no row is kept it stays at the best
// score.
TEST_F(RivalList, ListRowsBecomeRivalsBestFirstNextRivalLast) {
  struct Case {
    float best;
    const char* reply;
    std::vector<std::string> names;
    std::vector<float> scores;
    std::vector<std::string> avatars;
  } cases[] = {
      // Rows below the best score are dropped; the trailing line feed makes no extra row.
      {400,
       "A;http://a/1.png;900\nB;Null;500\n\nC;http://c/3.png;300\n",
       {"A", "B"},
       {900, 500},
       {"http://a/1.png", "Null"}},
      {0, "A;Null;900\nB;Null;500\nC;Null;300", {"A", "B", "C"}, {900, 500, 300}, {"Null", "Null", "Null"}},
      {500, "A;Null;900\nB;Null;500", {"A", "B"}, {900, 500}, {"Null", "Null"}},  // equal counts
      {1000, "A;Null;900\nB;Null;500", {}, {}, {}},
      {0, "null", {}, {}, {}},
      {0, "", {}, {}, {}},
      {0, "null;Null;70\n", {"null"}, {70}, {"Null"}},  // "null" as a name is an ordinary row
      {0, "A;Null;900;extra\n", {"A"}, {900}, {"Null"}},
      // A short row or a score that is no whole number ends the list; earlier rows stay.
      {0, "A;Null;900\nB;500\nC;Null;300", {"A"}, {900}, {"Null"}},
      {0, "A;Null;900\nB;Null;5x0\nC;Null;300", {"A"}, {900}, {"Null"}},
      {0, "A;Null;900\nB;Null;\n", {"A"}, {900}, {"Null"}},
      // The server left our own row out: a row with our name, picture and score is a namesake.
      {449.6f, "A;Null;900\nMe;http://me.png;450\n", {"A", "Me"}, {900, 450}, {"Null", "http://me.png"}},
  };
  Modules::fbName = "Me";
  Modules::fbLinkAvatar = "http://me.png";
  for (auto& c : cases) {
    // TakeRivals is called on its own here, so the lists that CallStart would empty are cleared by
    // hand; otherwise the rows of one case could show up in the next.
    Modules::fbNameEnemy.clear();
    Modules::fbHighScore.clear();
    Modules::fbAvatarEnemy.clear();
    Modules::totalScore = c.best;
    // The value CallStart would set, and the one expected to remain when a reply yields no rival.
    Modules::totalScoreNow = c.best;
    LoadListEnemy::TakeRivals(c.reply);
    EXPECT_EQ(Modules::fbNameEnemy, c.names) << c.reply;
    EXPECT_EQ(Modules::fbHighScore, c.scores) << c.reply;
    EXPECT_EQ(Modules::fbAvatarEnemy, c.avatars) << c.reply;
    EXPECT_FLOAT_EQ(Modules::totalScoreNow, c.scores.empty() ? c.best : c.scores.back()) << c.reply;
  }
}

TEST_F(RivalList, ARunFillsTheListsFromTheServerAndANewRunStartsThemAfresh) {
  Modules::totalScore = 400;
  web.Set("/PostScoreQV.php", {"Done"});
  web.Set("/GetScoreCountryQV.php", {"A;Null;900\nB;Null;500\nC;Null;300\n"});
  loader->CallStart();
  // Two, not three: the row with 300 lies below the best score of 400.
  ASSERT_TRUE(RunUntil([&] { return Modules::fbNameEnemy.size() == 2; }));
  EXPECT_FLOAT_EQ(Modules::totalScoreNow, 500);

  web.Set("/GetScoreCountryQV.php", {"Z;Null;450\n"});
  loader->CallStart();
  // Checked before any frame has run, so CallStart itself must empty the lists and put
  // totalScoreNow back from 500 to 400. Rivals of the last run are never on show while the new
  // list is on its way.
  EXPECT_TRUE(Modules::fbNameEnemy.empty());
  EXPECT_FLOAT_EQ(Modules::totalScoreNow, 400);
  ASSERT_TRUE(RunUntil([&] { return !Modules::fbNameEnemy.empty(); }));
  EXPECT_EQ(Modules::fbNameEnemy, std::vector<std::string>{"Z"});
}

// The polling budget limits how long the game watches for the reply, not how long the request
// lives. Past it nothing has changed yet, and the late "Done" still clears the counters and leads
// on to the list.
TEST_F(RivalList, AReplyPastThePollingBudgetIsStillTakenWhenItCompletes) {
  // The third field holds the reply back until web.Release().
  web.Set("/PostScoreQV.php", {"Done", 200, true});
  web.Set("/GetScoreCountryQV.php", {"A;Null;900"});
  loader->CallStart();
  // Twelve seconds of game time: beyond maxTime (10 s), the request still open.
  for (int i = 0; i < 720; ++i) scene->Frame(1.0f / 60.0f);
  EXPECT_FALSE(loader->statusPost);
  EXPECT_EQ(Modules::winNow, 3);
  EXPECT_TRUE(Modules::fbNameEnemy.empty());
  web.Release();
  ASSERT_TRUE(RunUntil([&] { return !Modules::fbNameEnemy.empty(); }));
  EXPECT_EQ(Modules::winNow, 0);
}

TEST_F(RivalList, ATransferThatTimesOutLeavesEverythingAsItWas) {
  engine::WebClient::Options o;
  // A short limit on the transfer itself, unlike maxTime, which counts game time. It has to be in
  // place before CallStart sends anything.
  o.timeoutMs = 200;
  qv::WebService::Reset(o);
  // Held and never released, so only the time-out can end this request.
  web.Set("/PostScoreQV.php", {"Done", 200, true});
  loader->CallStart();
  ASSERT_TRUE(RunUntil([&] { return web.Count("/PostScoreQV.php") == 1; }));
  for (int i = 0; i < 900; ++i) RunUntil([] { return false; }, 1);  // past maxTime and the time-out
  EXPECT_EQ(loader->runningTasks(), 0) << "the post ended with the transfer's time-out";
  EXPECT_FALSE(loader->statusPost);
  EXPECT_EQ(Modules::winNow, 3);
  EXPECT_EQ(Modules::loseNow, 2);
  EXPECT_FALSE(ListAsked());
}

TEST_F(RivalList, NoServerAtAllDoesNothing) {
  // A loopback port where no server is expected to listen, so the connection fails instead of
  // waiting for an answer.
  engine::Settings::Set("server", "http://127.0.0.1:1");
  loader->CallStart();
  ASSERT_TRUE(RunUntil([&] { return loader->runningTasks() == 0; }));
  EXPECT_FALSE(loader->statusPost);
  EXPECT_EQ(Modules::winNow, 3);
  EXPECT_TRUE(Modules::fbNameEnemy.empty());
}

// Both runs get the same single row, so the size of the list tells them apart: one row means that
// only the new run's reply was taken, two would mean that the held one joined it.
TEST_F(RivalList, ALateListOfThePreviousRunDoesNotJoinTheNewRun) {
  web.Set("/PostScoreQV.php", {"Done"});
  web.Set("/GetScoreCountryQV.php", {"A;Null;900\n", 200, true});
  loader->CallStart();
  ASSERT_TRUE(RunUntil([&] { return ListAsked(); }));
  loader->CallStart();  // the player went back to the menu and started again
  web.Release();
  ASSERT_TRUE(RunUntil([&] { return !Modules::fbNameEnemy.empty(); }));
  // The wait above ends at the first row; running on gives a late second one time to appear.
  for (int i = 0; i < 60; ++i) RunUntil([] { return false; }, 1);
  EXPECT_EQ(Modules::fbNameEnemy.size(), 1u);
}

// Each pixel carries its own position, the column in red and the row in green, so any pixel of the
// cropped picture tells where it came from. Both sides are below 256 and fit in a byte.
TEST(ScoreServerAvatar, TheLowerLeftCornerAtMost128Square) {
  engine::Picture p;
  p.width = 130;
  p.height = 140;
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      px[0] = static_cast<uint8_t>(x);
      px[1] = static_cast<uint8_t>(y);
    }
  engine::Picture a = qv::ScoreServer::CropAvatar(p);
  ASSERT_EQ(a.width, 128);
  ASSERT_EQ(a.height, 128);
  // Top row of the avatar is row 12 of the picture (140 - 128); its last row is the picture's last.
  EXPECT_EQ(a.rgba[1], 12);
  // Row 127 of the avatar is row 12 + 127 = 139 of the picture.
  EXPECT_EQ(a.rgba[(127u * 128u) * 4 + 1], 139);
  // The last pixel of the top row comes from column 127, so the crop starts at the left edge;
  // taken from the right it would be 129.
  EXPECT_EQ(a.rgba[127u * 4], 127);

  // A picture within the limit passes unchanged, neither padded nor enlarged: 3 x 2 pixels of 4
  // bytes are the 24 bytes here.
  engine::Picture small;
  small.width = 3;
  small.height = 2;
  small.rgba.assign(24, 7);
  EXPECT_EQ(qv::ScoreServer::CropAvatar(small).rgba, small.rgba);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Avatars : public qvtest::OnlineTest {};

TEST_F(Avatars, ARowsPictureArrivesAsASpriteOncePerAddress) {
  auto pixels = webtest::SamplePixels();
  web.Set("/a.png", {webtest::MakePng(3, 2, pixels)});
  web.Set("/broken.png", {"not a picture"});
  auto* owner = Make<LoadListEnemy>();
  engine::ui::Sprite* got = nullptr;
  int calls = 0;
  // Counts its calls as well as keeping the sprite, since a failed load shows only by the callback
  // not being called.
  auto take = [&](engine::ui::Sprite* s) {
    got = s;
    ++calls;
  };
  owner->StartTask(qv::ScoreServer::LoadAvatar(web.Base() + "/a.png", take));
  ASSERT_TRUE(RunUntil([&] { return owner->runningTasks() == 0; }));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->width, 3);
  EXPECT_EQ(got->height, 2);
  // Compares the pixels byte for byte, so a change of row order or channels on the way to the
  // texture would show.
  EXPECT_EQ(std::vector<uint8_t>(engine::render::Textures::Pixels(got->texture),
                                 engine::render::Textures::Pixels(got->texture) + pixels.size()),
            pixels);

  engine::ui::Sprite* first = got;
  owner->StartTask(qv::ScoreServer::LoadAvatar(web.Base() + "/a.png", take));
  // Still holds from the first load, so the count of 2 at the end is what shows that the callback
  // ran again. It must run inside StartTask, with no frame in between: a later call would fill the
  // cleared pointer below.
  EXPECT_EQ(got, first);
  EXPECT_EQ(web.Count("/a.png"), 1) << "the same address is not fetched again";

  got = nullptr;
  // Three ways to get no picture: the word for no avatar, which sends no request at all, a body
  // that does not decode, and a path the server was given no reply for.
  for (const std::string& url : {std::string("Null"), web.Base() + "/broken.png", web.Base() + "/missing.png"}) {
    owner->StartTask(qv::ScoreServer::LoadAvatar(url, take));
    ASSERT_TRUE(RunUntil([&] { return owner->runningTasks() == 0; }));
    EXPECT_EQ(got, nullptr) << url;
  }
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(web.Count("Null"), 0);
}

}  // namespace

namespace {

// Fixture for posting a finished run. The run is sent with its recording, so one has to be under
// way before Post() is called; the recorder is static and is reset on both sides of each test.
class RunPost : public qvtest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    engine::Replay::ResetForTests();
    engine::Replay::BeginRecording(9, engine::Vec2(480, 800), 0, 0, {});
    host = Make<LoadListEnemy>();  // any behaviour: it runs the tasks
  }
  void TearDown() override {
    engine::Replay::ResetForTests();
    OnlineTest::TearDown();
  }
  // Returns whether the task came to its end, not whether the server took the run; that is in
  // status. Both flags are cleared first because a test posts several times.
  bool Post() {
    done = false;
    status = false;
    // The fixture comes in as a parameter instead of a capture. A coroutine keeps its parameters
    // in its own frame, while captures live in the lambda object, which is gone by the time the
    // task resumes after the wait.
    host->StartTask([](RunPost* t) -> engine::Task {
      co_await qv::ScoreServer::PostRun(t->status, 321, 17, "catch", 0.1f, 10.0f);
      t->done = true;
    }(this));
    return RunUntil([&] { return done; });
  }
  LoadListEnemy* host = nullptr;
  bool done = false, status = false;
};

TEST_F(RunPost, TheRunGoesWithItsRecordingAndTicketAndAnOlderServerGetsTheBestScore) {
  web.Set(qv::ScoreServer::kStartRunPath, {"TICKET42abc"});
  web.Set(qv::ScoreServer::kPostRunPath, {"Done"});
  // Fetched while the recording runs, since its arrival leaves a mark there, which is looked for
  // in the decoded data below.
  host->StartTask(qv::ScoreServer::FetchTicket(0.1f, 10.0f));
  ASSERT_TRUE(RunUntil([&] { return !qv::ScoreServer::ticket().empty(); }));
  EXPECT_EQ(qv::ScoreServer::ticket(), "TICKET42abc");
  ASSERT_TRUE(Post());
  EXPECT_TRUE(status);
  auto seen = web.Seen();
  ASSERT_EQ(seen.back().path, qv::ScoreServer::kPostRunPath);
  // A map for looking fields up by name; the order of the fields is not checked here.
  std::map<std::string, std::string> f(seen.back().fields.begin(), seen.back().fields.end());
  EXPECT_EQ(f["score"], "321") << "the run's own score, which the replay must reach";
  EXPECT_EQ(f["coins"], "17");
  EXPECT_EQ(f["end"], "catch");
  EXPECT_EQ(f["ticket"], "TICKET42abc");
  engine::Replay::Data d;
  std::string error;
  // The recording travels as a form field, so decoding it again shows that it came through the
  // encoding whole.
  ASSERT_TRUE(engine::Replay::Decode(f["recording"], d, error)) << error;
  ASSERT_FALSE(d.marks.empty()) << "the ticket's arrival is marked";
  EXPECT_EQ(d.marks.back().second, engine::Replay::kMarkTicket);
  EXPECT_TRUE(qv::ScoreServer::ticket().empty()) << "a ticket is used once";

  // A server without the run route: the best-score post, as before.
  web.Set(qv::ScoreServer::kPostRunPath, {"", 404});
  web.Set("/PostScoreQV.php", {"Done"});
  ASSERT_TRUE(Post());
  EXPECT_TRUE(status);
  EXPECT_EQ(web.Seen().back().path, "/PostScoreQV.php");

  // A refusal is a failed post (the retry button stays).
  web.Set(qv::ScoreServer::kPostRunPath, {"Error: bad recording size", 400});
  ASSERT_TRUE(Post());
  EXPECT_FALSE(status);
}

}  // namespace

namespace {

// The fields after the score are tags in any order: "me", "run=ID"; what a game does not know
// it skips, and a score never swallows them.
TEST(ScoreServerRows, TaggedFieldsAfterTheScore) {
  // A run of 0 stands for no usable number. An empty value, letters, a negative number and one too
  // large for 64 bits all give it, and none of them costs the row its name or score. "runner=3" is
  // skipped because a tag must match up to its equals sign.
  struct {
    const char* row;
    const char* score;
    bool own;
    long long run;
  } cases[] = {
      {"Ann;Null;300", "300", false, 0},
      {"Ann;Null;300;me", "300", true, 0},
      {"Ann;Null;300;run=12", "300", false, 12},
      {"Ann;Null;300;me;run=12", "300", true, 12},
      {"Ann;Null;300;run=12;me", "300", true, 12},
      {"Ann;Null;300;later;run=5", "300", false, 5},  // a tag from a newer server first
      {"Ann;Null;300;run=", "300", false, 0},
      {"Ann;Null;300;run=x7", "300", false, 0},
      {"Ann;Null;300;run=-4", "300", false, 0},
      {"Ann;Null;300;run=99999999999999999999", "300", false, 0},
      {"Ann;Null;300;runner=3", "300", false, 0},
  };
  for (const auto& c : cases) {
    std::vector<qv::ScoreRow> rows;
    // The row is given the line feed it has in a server reply, and that must not add a second,
    // empty row.
    ASSERT_TRUE(qv::ScoreServer::ParseRows(std::string(c.row) + "\n", rows)) << c.row;
    ASSERT_EQ(rows.size(), 1u) << c.row;
    EXPECT_EQ(rows[0].name, "Ann") << c.row;
    EXPECT_EQ(rows[0].score, c.score) << c.row;
    EXPECT_EQ(rows[0].own, c.own) << c.row;
    EXPECT_EQ(rows[0].runId, c.run) << c.row;
  }
}

}  // namespace
