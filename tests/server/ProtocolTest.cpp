// The scripts' happy paths and the reply formats the game's clients read.
#include "ServerFixture.h"

namespace servertest {
namespace {

class Protocol : public OnBothBackends<> {};
BACKEND_SUITE(Protocol);

TEST_P(Protocol, PostRepliesExactlyDoneAsPlainText) {
  Player p{"dev-a", "Ann", "https://pics.example/a.png", "VN"};
  p.score = "1200";
  HttpReply r = Post(p);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "Done");  // no line feed: the game compares the text whole
  // Matching at position 0 only lets a charset follow the type.
  EXPECT_EQ(r.headers["content-type"].rfind("text/plain", 0), 0u);
}

// The scores are posted as 10, 900, 500, 70, so neither the order of arrival nor its reverse could
// pass for a ranking. The fourth player's name, avatar and country are all the text "Null", and
// that row is still listed.
TEST_P(Protocol, ListsAreBestFirstRowsOfNameAvatarScore) {
  struct {
    const char *id, *name, *avatar, *country, *score;
  } players[] = {
      {"d1", "Low", "Null", "VN", "10"},
      {"d2", "High", "https://pics.example/h.png", "VN", "900"},
      {"d3", "Mid", "Null", "US", "500"},
      {"d4", "Null", "Null", "Null", "70"},
  };
  for (auto& s : players) {
    Player p{s.id, s.name, s.avatar, s.country};
    p.score = s.score;
    ASSERT_EQ(Post(p).body, "Done");
  }
  HttpReply world = World();
  EXPECT_EQ(world.status, 200);
  EXPECT_EQ(world.body, "High;https://pics.example/h.png;900\nMid;Null;500\nNull;Null;70\nLow;Null;10\n");

  EXPECT_EQ(Country("VN").body, "High;https://pics.example/h.png;900\nLow;Null;10\n");
  EXPECT_EQ(Country("US").body, "Mid;Null;500\n");
  // Players without a country form their own group, as their stored "Null" says.
  EXPECT_EQ(Country("Null").body, "Null;Null;70\n");
}

TEST_P(Protocol, EmptyListsAreExactlyNull) {
  EXPECT_EQ(World().body, "null");
  // France is asked for twice, with the store empty and again once it holds a player from another
  // country; both must read the same to the game.
  EXPECT_EQ(Country("FR").body, "null");
  EXPECT_EQ(Multiplayer().body, "null");
  Player p{"d1", "Ann", "Null", "VN"};
  ASSERT_EQ(Post(p).body, "Done");
  EXPECT_EQ(Country("FR").body, "null");
  // One player is stored by now, so a limit of zero means no rows, not an absent limit.
  EXPECT_EQ(World("0").body, "null");
}

TEST_P(Protocol, BestScoreIsKeptWhileProfileFollowsTheLatestPost) {
  Player p{"dev-b", "Bob", "Null", "VN"};
  p.score = "800";
  ASSERT_EQ(Post(p).body, "Done");
  p.score = "300";  // a worse run never lowers the best
  p.name = "Bobby";
  p.avatar = "https://pics.example/b.png";
  p.country = "FR";
  ASSERT_EQ(Post(p).body, "Done");
  EXPECT_EQ(World().body, "Bobby;https://pics.example/b.png;800\n");
  EXPECT_EQ(Country("FR").body, "Bobby;https://pics.example/b.png;800\n");
  // The player has one row, and it moved from VN to FR with the second post, so the old country's
  // list is empty again.
  EXPECT_EQ(Country("VN").body, "null");
  // One more than the kept 800 is enough to replace it. The name, avatar and country are still
  // those of the second post, because the same struct is sent again.
  p.score = "801";
  ASSERT_EQ(Post(p).body, "Done");
  EXPECT_EQ(World().body, "Bobby;https://pics.example/b.png;801\n");
}

// Each post carries the races since the last one, and the server adds them up. Ann leads 2 to 1
// after the first round; Bob's second post makes 1 + 3 = 4 and puts him ahead, while Ann's post of
// zeros leaves her at 2. Losses are sent too, but the list shows and ranks by wins.
TEST_P(Protocol, RaceCountersAddUpIntoTheMultiplayerList) {
  Player a{"a", "Ann"}, b{"b", "Bob"}, c{"c", "Cid"};
  a.win = "2";
  a.lose = "1";
  b.win = "1";
  c.score = "5000";  // never raced: not in the multiplayer list
  for (auto* p : {&a, &b, &c}) ASSERT_EQ(Post(*p).body, "Done");
  b.win = "3";
  b.lose = "4";
  ASSERT_EQ(Post(b).body, "Done");  // Bob: 4 wins in all
  a.win = "0";
  a.lose = "0";
  ASSERT_EQ(Post(a).body, "Done");
  EXPECT_EQ(Multiplayer().body, "Bob;Null;4\nAnn;Null;2\n");
}

TEST_P(Protocol, LimitCapsTheRowsAndTheServerCapsTheLimit) {
  // The scores run from 1000 to 1104, so the best three are 1104, 1103 and 1102. With 105 players
  // there are five more than the server's bound of 100, which makes the cut visible when 1000 rows
  // are asked for.
  for (int i = 0; i < 105; ++i) {
    Player p{Named("dev", i), Named("P", i)};
    p.score = std::to_string(1000 + i);
    ASSERT_EQ(Post(p).body, "Done");
  }
  auto rows = Rows(World("3").body);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][2], "1104");
  EXPECT_EQ(rows[2][2], "1102");
  EXPECT_EQ(Rows(World("30").body).size(), 30u);
  EXPECT_EQ(Rows(World("1000").body).size(), 100u);  // the server's own bound
}

// A row ends at a line feed and its fields at a semicolon, so the name loses those characters and
// carriage returns but keeps the rest. The first name would otherwise print a second row with
// 99999 points. The second loses only its semicolons: quote and brackets come back as sent, and
// the table is still there to list. The third has nothing left and is listed as "Null". Scores 42,
// 41 and 40 fix the order of the rows.
TEST_P(Protocol, NamesKeepTheirTextButCannotForgeRows) {
  Player p{"dev-n", "Zoë; 😀\nfake;Null;99999\r\n"};
  p.score = "42";
  ASSERT_EQ(Post(p).body, "Done");
  Player quote{"dev-q", "Robert'); DROP TABLE scores;--"};
  quote.score = "41";
  ASSERT_EQ(Post(quote).body, "Done");
  Player only{"dev-o", ";\n;"};
  only.score = "40";
  ASSERT_EQ(Post(only).body, "Done");
  EXPECT_EQ(World().body, "Zoë 😀fakeNull99999;Null;42\nRobert') DROP TABLE scores--;Null;41\nNull;Null;40\n");
}

TEST_P(Protocol, OverlongNamesAreCutAndControlCharactersDropped) {
  // Social-network names can be long or carry tabs: the player must still be stored and listed.
  std::string e64, emoji64;
  // The limit counts characters, not bytes: these 64 take 128 bytes here and 256 in the emoji
  // string, and both must come back whole.
  for (int i = 0; i < 64; ++i) e64 += "é";
  for (int i = 0; i < 64; ++i) emoji64 += "😀";
  // The control character case is written as two literals because a hex escape takes in every hex
  // digit after it, and the "c" of "char" is one. Its last two bytes, C2 85, are a single control
  // character in UTF-8.
  struct Case {
    std::string sent, stored;
  } cases[] = {
      {std::string(65, 'n'), std::string(64, 'n')},
      {std::string(400, 'm'), std::string(64, 'm')},
      {e64 + "éé", e64},  // two-byte characters: cut between them, never inside one
      {emoji64 + "x", emoji64},
      {"tab\there", "tabhere"},
      {"bad\x01"
       "char\x7F\xC2\x85",
       "badchar"},
      {"\t\t", "Null"},
      {"\t" + std::string(64, 'a') + "\tb", std::string(64, 'a')},  // dropped ones do not count
  };
  std::string expected;
  // Scores fall by one from 900 to 893 over the eight cases, so the list comes back in the order
  // of the table and the expected text can be built by appending. The id is made from the score
  // before it is lowered, which keeps the ids distinct.
  int score = 900;
  for (const auto& c : cases) {
    Player p{Named("dev-long", score), c.sent};
    p.score = std::to_string(score--);
    ASSERT_EQ(Post(p).body, "Done") << c.sent;
    expected += c.stored + ";Null;" + p.score + "\n";
  }
  EXPECT_EQ(World().body, expected);
}

TEST_P(Protocol, ListsLeaveOutTheAskingPlayerByIdentityOnly) {
  // A namesake with the same picture and score, ranked first (earlier), is a rival all the same.
  Player twin{"dev-twin", "Me", "https://pics.example/me.png", "FR"};
  twin.score = "450";
  ASSERT_EQ(Post(twin).body, "Done");
  // The copy differs from the twin in its id alone, so leaving a player out by name, picture or
  // score would remove both.
  Player me = twin;
  me.idUser = "dev-me";
  ASSERT_EQ(Post(me).body, "Done");
  Player racer{"dev-r", "Racer", "Null", "FR", "100", "3"};
  ASSERT_EQ(Post(racer).body, "Done");
  // One win brings this player into the multiplayer list with a 1. The twin has not raced, so once
  // the racer is left out this is the only row there.
  me.win = "1";
  ASSERT_EQ(Post(me).body, "Done");

  // The twin and the asker print the same line, so the checks count it: once when either of them
  // asks, twice when neither does.
  const std::string row = "Me;https://pics.example/me.png;450\n";
  auto ask = [&](const char* path, std::vector<std::pair<std::string, std::string>> f) {
    return PostForm(server.port(), path, FormBody(f)).body;
  };
  EXPECT_EQ(ask("/GetScoreCountryQV.php",
                {{"table", "useQuorvane"}, {"limit", "30"}, {"country", "FR"}, {"idUser", "dev-me"}}),
            row + "Racer;Null;100\n");
  // The asker's own row must not use up the single place; a rival still fills it.
  EXPECT_EQ(ask("/GetScoreQV.php", {{"table", "useQuorvane"}, {"limit", "1"}, {"idUser", "dev-me"}}), row);
  // Here the id is sent before the limit, since the order of the form fields must not matter.
  EXPECT_EQ(ask("/GetScoreQV.php", {{"table", "useQuorvane"}, {"idUser", "dev-twin"}, {"limit", "30"}}),
            row + "Racer;Null;100\n");
  EXPECT_EQ(ask("/GetDataMultiplayerQV.php", {{"table", "useQuorvane"}, {"limit", "30"}, {"idUser", "dev-r"}}),
            "Me;https://pics.example/me.png;1\n");
  // An unknown id leaves every row in; so does a request without one (older games).
  EXPECT_EQ(ask("/GetScoreQV.php", {{"table", "useQuorvane"}, {"limit", "30"}, {"idUser", "nobody"}}),
            row + row + "Racer;Null;100\n");
  EXPECT_EQ(Country("FR").body, row + row + "Racer;Null;100\n");
  // The only player asking about themselves gets the empty list.
  EXPECT_EQ(ask("/GetScoreCountryQV.php",
                {{"table", "useQuorvane"}, {"limit", "30"}, {"country", "Null"}, {"idUser", "dev-me"}}),
            "null");
}

TEST_P(Protocol, ListsMarkTheAskingPlayersOwnRowByIdentity) {
  // A namesake with the same picture and score ranks first (earlier, and first by id when both
  // land in one second): only the asker's row is theirs.
  Player twin{"dev-a-twin", "Me", "https://pics.example/me.png", "FR"};
  twin.score = "450";
  ASSERT_EQ(Post(twin).body, "Done");
  Player me = twin;
  me.idUser = "dev-me";
  me.win = "2";
  ASSERT_EQ(Post(me).body, "Done");
  Player racer{"dev-r", "Racer", "Null", "FR", "100", "3"};
  ASSERT_EQ(Post(racer).body, "Done");

  const std::string row = "Me;https://pics.example/me.png;450\n";
  // Unlike "idUser", which takes the asker's row out, the "me" field keeps it and adds a fourth
  // column to that row alone.
  const std::string mine = "Me;https://pics.example/me.png;450;me\n";
  struct {
    const char* path;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string reply;
  } cases[] = {
      {"/GetScoreCountryQV.php",
       {{"table", "useQuorvane"}, {"limit", "30"}, {"country", "FR"}, {"me", "dev-me"}},
       row + mine + "Racer;Null;100\n"},
      {"/GetScoreQV.php",
       {{"table", "useQuorvane"}, {"limit", "30"}, {"me", "dev-a-twin"}},
       "Me;https://pics.example/me.png;450;me\n" + row + "Racer;Null;100\n"},
      // The multiplayer list's column is the races won: the mark follows the player, not a score.
      {"/GetDataMultiplayerQV.php",
       {{"table", "useQuorvane"}, {"limit", "30"}, {"me", "dev-me"}},
       "Racer;Null;3\nMe;https://pics.example/me.png;2;me\n"},
      // Someone who never posted has no row to mark; without the field (older games) nothing changes.
      {"/GetScoreQV.php",
       {{"table", "useQuorvane"}, {"limit", "30"}, {"me", "nobody"}},
       row + row + "Racer;Null;100\n"},
      {"/GetScoreQV.php", {{"table", "useQuorvane"}, {"limit", "30"}}, row + row + "Racer;Null;100\n"},
  };
  for (auto& c : cases)
    EXPECT_EQ(PostForm(server.port(), c.path, FormBody(c.fields)).body, c.reply)
        << c.path << " " << c.fields.back().second;
  // An id of 300 characters is refused outright, unlike the unknown "nobody" above, which simply
  // marks no row.
  EXPECT_EQ(PostForm(server.port(), "/GetScoreQV.php",
                     FormBody({{"table", "useQuorvane"}, {"limit", "30"}, {"me", std::string(300, 'x')}}))
                .status,
            400);
}

TEST_P(Protocol, QueryStringFieldsAreIgnored) {
  Player p{"dev-k", "Kay"};
  p.score = "7";
  std::string body = FormBody(PostFields(p));
  // The address claims 999999 points and the body 7. The list must show 7, which proves that the
  // score was read from the body.
  std::string one =
      "POST /PostScoreQV.php?score=999999 HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  HttpReply r = SendRaw(server.port(), one);
  EXPECT_EQ(r.body, "Done");
  EXPECT_EQ(World().body, "Kay;Null;7\n");
}

TEST_P(Protocol, OneConnectionCarriesSeveralRequests) {
  // The game's web client reuses connections.
  Player a{"dev-1", "One"}, b{"dev-2", "Two"};
  a.score = "5";
  b.score = "6";
  std::string first = FormBody(PostFields(a)), second = FormBody(PostFields(b));
  // An HTTP/1.1 connection stays open unless a side says otherwise, so only the last request asks
  // for it to be closed. The first one leaves it open for the second.
  auto request = [](const std::string& body, bool last) {
    return "POST /PostScoreQV.php HTTP/1.1\r\nHost: x\r\n" + std::string(last ? "Connection: close\r\n" : "") +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  auto replies = SendInTurn(server.port(), {request(first, false), request(second, true)});
  // This has to stop the test on a mismatch, because the lines below index both replies.
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].body, "Done");
  EXPECT_EQ(replies[1].body, "Done");
  EXPECT_EQ(World().body, "Two;Null;6\nOne;Null;5\n");
}

TEST_P(Protocol, ScoresOutliveARestart) {
  Player p{"dev-r", "Ray", "Null", "DE"};
  p.score = "321";
  ASSERT_EQ(Post(p).body, "Done");
  // The first process has ended before the second is asked, so the score can only come from what
  // was stored, not from memory.
  EXPECT_EQ(server.Stop(), 0);
  ASSERT_TRUE(StartServer());
  EXPECT_EQ(Country("DE").body, "Ray;Null;321\n");
}

TEST(ServerStart, RefusesBadFlagsAndBadDataFiles) {
  TempDir dir;
  ServerProcess server;
  EXPECT_FALSE(server.Start({"--db", dir.File("s.db"), "--threads", "0"}));
  EXPECT_FALSE(server.Start({"--db", dir.File("s.db"), "--bogus", "1"}));
  // The JSON is well formed, but its mission names item 5 where only 2 kinds are declared. The
  // stream is a temporary that closes at the end of the statement, so the whole text is on disk
  // before the server opens it.
  std::ofstream(dir.File("bad.json")) << R"({"itemKinds": 2, "missions": [{"id": "M1", "item": 5,
      "count": 3, "reward": 0, "amount": 100}]})";
  EXPECT_FALSE(server.Start({"--db", dir.File("s.db"), "--data", dir.File("bad.json")}));
  std::ofstream(dir.File("notdb")) << "this is not a database file, just text that is long enough";
  EXPECT_FALSE(server.Start({"--db", dir.File("notdb")}));
  // A host that begins with a slash is a socket directory to libpq. This one does not exist, so
  // the connection fails without touching the network.
  EXPECT_FALSE(server.Start({"--db", "postgresql://nobody@/nodb?host=" + dir.File("no-such-socket-dir")}));
}

}  // namespace
}  // namespace servertest
