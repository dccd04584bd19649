// Malformed and hostile requests: refused with a clear non-"Done" reply, nothing stored,
// and the server keeps answering.
#include "ServerFixture.h"

namespace servertest {
namespace {

// Sends a score server requests that each break at least one rule, over a form helper or as raw
// HTTP text, and checks that the reply is an error and the stored scores stay as they were. SetUp
// posts one good player and keeps the resulting list in a snapshot; the refusal helper reads the
// list again after a request and compares the two. Tests end by asking whether the server still
// answers. That liveness check comes after the last comparison, because it leaves a row of its own
// in the list.
class BadInput : public OnBothBackends<> {
 protected:
  // The base SetUp goes first, since the post needs a server to talk to. The snapshot is taken
  // after the post, so it holds a real row: a request that wiped or altered stored data would
  // show, not just one that added to it.
  void SetUp() override {
    OnBothBackends::SetUp();
    Player keep{"keeper", "Keeper", "Null", "VN"};
    keep.score = "500";
    ASSERT_EQ(Post(keep).body, "Done");
    before = World().body;
  }

  // The rfind from position 0 matches only at the start, so it is a prefix test. The checks for
  // "Done" and "null" are implied by it, but they tell in the log which wrong answer came. The
  // label says which request of a loop failed.
  void ExpectRefusedAndNothingChanged(const HttpReply& r, const std::string& what) {
    EXPECT_NE(r.status, 200) << what;
    EXPECT_NE(r.body, "Done") << what;
    EXPECT_NE(r.body, "null") << what;
    EXPECT_EQ(r.body.rfind("Error", 0), 0u) << what << ": " << r.body;
    EXPECT_EQ(World().body, before) << what;
  }

  std::string before;
};

BACKEND_SUITE(BadInput);

const std::string kSql[] = {"' OR '1'='1", "x'); DROP TABLE scores;--", "\" OR 1=1 --", "%00", "1; DELETE FROM scores"};

TEST_P(BadInput, PostsWithABadFieldAreRefused) {
  struct Case {
    const char* field;
    std::string value;
  };
  // Each case spoils one field of an otherwise good post. The table variants show that a trailing
  // space or other letter case is no match. Among the scores, 2147483648 is one past the signed
  // 32-bit maximum, and 18446744073709551617 is 2^64 + 1, which would wrap to a harmless-looking
  // 1. The value for fail, 9223372036854775808, is 2^63, one past the signed 64-bit maximum.
  std::vector<Case> cases = {
      {"table", "scores"},
      {"table", ""},
      {"table", "useQuorvane "},
      {"table", "USEQUORVANE"},
      {"idUser", ""},
      {"idUser", "Null"},
      {"idUser", std::string(65, 'a')},
      {"idUser", "a b"},
      {"idUser", "dev/../x"},
      {"name", "\xC3\x28"},
      {"name", "\xFF"},
      {"name", "\xC0\xAF"},
      {"name", "\xED\xA0\x80"},
      {"name", "\xF4\x90\x80\x80"},
      {"name", "cut\xE2\x82"},
      {"avatar", ""},
      {"avatar", "javascript:alert(1)"},
      {"avatar", "file:///etc/passwd"},
      {"avatar", "https://x/a;b"},
      {"avatar", "https://x/a b"},
      {"avatar", "https://x/\xC3\xA9"},
      {"avatar", "https://" + std::string(520, 'a')},
      {"country", ""},
      {"country", "vn"},
      {"country", "VNM"},
      {"country", "V;"},
      {"country", "null"},
      {"score", ""},
      {"score", "-1"},
      {"score", "+5"},
      {"score", " 5"},
      {"score", "5 "},
      {"score", "1e3"},
      {"score", "0x10"},
      {"score", "12.5"},
      {"score", "2147483648"},
      {"score", "99999999999999999999999"},
      {"score", "9999999999999999999"},
      {"score", "18446744073709551617"},
      {"score", "１２"},
      {"win", "-1"},
      {"win", "1000001"},
      {"win", "one"},
      {"lose", "-3"},
      {"lose", ""},
      {"fail", "9223372036854775808"},
      {"fail", "x"},
  };
  // The name is listed but filtered out, so six fields times five strings add 30 cases. Nothing
  // here says how such a string fares as a player's name.
  for (const char* field : {"table", "idUser", "name", "avatar", "score", "country", "win"})
    for (const auto& sql : kSql)
      if (std::string(field) != "name") cases.push_back({field, sql});

  for (const auto& c : cases) {
    Player p{"dev-x", "Mallory", "Null", "VN"};
    p.score = "999999";
    auto fields = PostFields(p);
    // The value is replaced in place, so the count and order of the fields stay those of a good
    // post. A case whose field PostFields doesn't send would leave the post valid, and the check
    // for a refusal would then fail.
    for (auto& [n, v] : fields)
      if (n == c.field) v = c.value;
    ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", FormBody(fields)),
                                   std::string(c.field) + "=" + c.value);
  }
  ExpectAlive();
}

TEST_P(BadInput, PostsWithMissingOrDoubledFieldsAreRefused) {
  Player p{"dev-x", "Mallory", "Null", "VN"};
  p.score = "999999";
  auto all = PostFields(p);
  // Works on a fresh copy each round, so exactly one field is absent at a time and every field
  // PostFields sends proves to be required.
  for (size_t skip = 0; skip < all.size(); ++skip) {
    auto fields = all;
    fields.erase(fields.begin() + static_cast<long>(skip));
    ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", FormBody(fields)),
                                   "without " + all[skip].first);
  }
  // Both scores are well formed, so the repetition itself must be the reason for the refusal,
  // whichever of the two a parser would have kept.
  std::string doubled = FormBody(all) + "&score=1";
  ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", doubled), "score twice");
  ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", "", ""), "empty body");
  ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", FormBody(all), "application/json"),
                                 "json type");
  // The required fields are all good here; only the extra x has a broken escape, with G as no hex
  // digit and, in the next request, one digit where two are needed. A bad escape anywhere
  // therefore spoils the whole body.
  ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", FormBody(all) + "&x=%G1"), "bad escape");
  ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", FormBody(all) + "&x=%4"), "cut escape");
  ExpectAlive();
}

TEST_P(BadInput, ListRequestsWithBadFieldsAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases[] = {
      {{"table", "useQuorvane"}},
      {{"limit", "30"}},
      {{"table", "sqlite_master"}, {"limit", "30"}},
      {{"table", "useQuorvane"}, {"limit", "-1"}},
      {{"table", "useQuorvane"}, {"limit", "30 OR 1=1"}},
      {{"table", "useQuorvane"}, {"limit", ""}},
      {{"table", "useQuorvane"}, {"limit", "99999999999999999999"}},
      {{"table", "useQuorvane"}, {"limit", "30"}, {"idUser", "Null"}},
      {{"table", "useQuorvane"}, {"limit", "30"}, {"idUser", "x' OR '1'='1"}},
      {{"table", "useQuorvane"}, {"limit", "30"}, {"idUser", ""}},
  };
  for (const char* path : {"/GetScoreQV.php", "/GetScoreCountryQV.php", "/GetDataMultiplayerQV.php"})
    for (const auto& fields : cases) {
      auto f = fields;
      // The country list needs one field more. Without it, each case on this path would be refused
      // for the missing country and prove nothing about the fault under test.
      if (std::string(path) == "/GetScoreCountryQV.php") f.push_back({"country", "VN"});
      ExpectRefusedAndNothingChanged(PostForm(server.port(), path, FormBody(f)), std::string(path) + " " + FormBody(f));
    }
  for (const auto& sql : kSql) ExpectRefusedAndNothingChanged(Country(sql), "country " + sql);
  ExpectRefusedAndNothingChanged(
      PostForm(server.port(), "/GetScoreCountryQV.php", FormBody({{"table", "useQuorvane"}, {"limit", "30"}})),
      "country missing");
  ExpectAlive();
}

TEST_P(BadInput, OversizedBodiesAreRefusedWithoutReadingThem) {
  Player p{"dev-big", "Big", "Null", "VN"};
  p.score = "999999";
  // The padding comes after a complete, valid post. A server that cut the body at its limit and
  // parsed the front would store the score, which the comparison of the list would reveal.
  std::string big = FormBody(PostFields(p)) + "&pad=" + std::string(5000, 'a');
  ExpectRefusedAndNothingChanged(PostForm(server.port(), "/PostScoreQV.php", big), "5000 bytes");
  EXPECT_EQ(PostForm(server.port(), "/PostScoreQV.php", big).status, 413);

  // A declared length far past the limit is refused before the body is sent.
  std::string liar =
      "POST /PostScoreQV.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 1000000000\r\n\r\ntable=useQuorvane";
  // Only 17 bytes of body follow the declared 1,000,000,000, so a server that waited for the rest
  // would not give the 413 expected here.
  HttpReply r = SendRaw(server.port(), liar);
  EXPECT_EQ(r.status, 413);
  // Lengths past the 64-bit range must not wrap into small or negative ones.
  for (const char* huge : {"9999999999999999999", "18446744073709551616", "99999999999999999999999999999999"}) {
    // The first length lies between 2^63 and 2^64, so it would turn negative as a signed 64-bit
    // number; the second is exactly 2^64 and would wrap to 0; the third is far beyond both. Any
    // 4xx status will do, since the header may be rejected as malformed or as too large.
    std::string raw =
        "POST /PostScoreQV.php HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        std::string(huge) + "\r\n\r\ntable=useQuorvane";
    r = SendRaw(server.port(), raw, 3000);
    EXPECT_GE(r.status, 400) << huge;
    EXPECT_LT(r.status, 500) << huge;
  }

  // Chunked bodies count too.
  std::string chunk(3000, 'b');
  // Chunk sizes are written in hex, so 3000 goes out as bb8. Two such chunks make 6000 bytes with
  // no Content-Length to judge by: the server has to add up what arrives.
  char size[16];
  std::snprintf(size, sizeof size, "%zx", chunk.size());
  std::string chunked =
      "POST /PostScoreQV.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "Transfer-Encoding: chunked\r\n\r\n" +
      std::string(size) + "\r\n" + chunk + "\r\n" + size + "\r\n" + chunk + "\r\n0\r\n\r\n";
  ExpectRefusedAndNothingChanged(SendRaw(server.port(), chunked), "chunked 6000 bytes");
  ExpectAlive();
}

TEST_P(BadInput, UnknownScriptsAndMethodsGetAShortRefusal) {
  HttpReply r = SendRaw(server.port(),
                        "GET /PostScoreQV.php?table=useQuorvane HTTP/1.1\r\n"
                        "Host: x\r\nConnection: close\r\n\r\n");
  EXPECT_NE(r.status, 200);
  EXPECT_NE(r.body, "Done");
  r = PostForm(server.port(), "/../etc/passwd", "table=useQuorvane");
  EXPECT_EQ(r.status, 404);
  r = SendRaw(server.port(), "this is not http\r\n\r\n");
  EXPECT_NE(r.status, 200);
  ExpectAlive();
  // The Probe row is the trace of ExpectAlive, as this test posts no score itself. Keeper's 500 is
  // still there, so the refused requests changed nothing.
  EXPECT_EQ(World().body, "Keeper;Null;500\nProbe;Null;1\n");
}

}  // namespace
}  // namespace servertest
