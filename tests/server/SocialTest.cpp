// The social scripts on a live server, on both backends: logins and their tokens, friends by
// code, the friends' scores, and score posts bound to a login.
#include <nlohmann/json.hpp>

#include "ServerFixture.h"

namespace servertest {
namespace {

using nlohmann::json;

class Social : public OnBothBackends<> {
 protected:
  HttpReply Call(const std::string& script, const std::vector<std::pair<std::string, std::string>>& f) {
    return PostForm(server.port(), script, FormBody(f));
  }
  struct Login {
    std::string id, token, code;
  };
  // A first login that must succeed.
  Login LogIn(const std::string& id, const std::string& name) {
    HttpReply r = Call("/SocialLogin.php", {{"idUser", id}, {"name", name}, {"avatar", "Null"}});
    EXPECT_EQ(r.status, 200) << r.body;
    json j = json::parse(r.body, nullptr, false);
    return {id, j.value("token", ""), j.value("id", "")};
  }
  HttpReply PostScore(const Login& who, const std::string& score, const std::string& token) {
    Player p{who.id, "N", "Null", "Null", score};
    auto fields = PostFields(p);
    if (!token.empty()) fields.push_back({"token", token});
    return Call("/PostScoreQV.php", fields);
  }
  HttpReply Scores(const Login& who, const std::string& whom, const std::string& token) {
    return Call("/SocialScores.php", {{"idUser", who.id}, {"token", token}, {"table", "useQuorvane"}, {"who", whom}});
  }
  // (name, score) of each entry of a scores reply.
  std::vector<std::pair<std::string, int64_t>> Entries(const HttpReply& r) {
    std::vector<std::pair<std::string, int64_t>> out;
    json j = json::parse(r.body, nullptr, false);
    for (const json& e : j.value("data", json::array()))
      out.push_back({e["user"]["name"].get<std::string>(), e["score"].get<int64_t>()});
    return out;
  }
};

TEST_P(Social, LoginIssuesATokenOnceAndFriendsByCodeSeeEachOthersScores) {
  Login ann = LogIn("dev-ann", "Ann"), bob = LogIn("dev-bob", "Bob Smith"), cid = LogIn("dev-cid", "Cid");
  EXPECT_EQ(ann.token.size(), 64u);
  EXPECT_EQ(ann.code.size(), 8u);
  EXPECT_NE(ann.token, bob.token);
  EXPECT_NE(ann.code, bob.code);

  // A later login keeps the code and needs the old token; it hands out a new one.
  HttpReply again =
      Call("/SocialLogin.php", {{"idUser", "dev-ann"}, {"name", "Annie"}, {"avatar", "Null"}, {"token", ann.token}});
  ASSERT_EQ(again.status, 200) << again.body;
  json j = json::parse(again.body);
  EXPECT_EQ(j["id"], ann.code);
  EXPECT_EQ(j["first_name"], "Annie");
  ASSERT_TRUE(j.contains("token"));
  EXPECT_NE(j["token"], ann.token);
  ann.token = j["token"];

  EXPECT_EQ(PostScore(ann, "500", ann.token).body, "Done");
  EXPECT_EQ(PostScore(bob, "900", bob.token).body, "Done");
  EXPECT_EQ(PostScore(cid, "700", cid.token).body, "Done");

  // Typed in lower case with blanks around: still the code. It asks; Bob adding Ann back accepts,
  // and the friendship goes both ways.
  std::string typed = " " + bob.code + " ";
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  HttpReply add = Call("/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", ann.token}, {"code", typed}});
  ASSERT_EQ(add.status, 200) << add.body;
  EXPECT_EQ(json::parse(add.body)["name"], "Bob Smith");
  EXPECT_EQ(json::parse(add.body)["pending"], true);
  HttpReply accept = Call("/SocialAddFriend.php", {{"idUser", "dev-bob"}, {"token", bob.token}, {"code", ann.code}});
  ASSERT_EQ(accept.status, 200) << accept.body;
  EXPECT_EQ(json::parse(accept.body)["pending"], false);
  // Bob handed out his code: he counts one invited player, Ann none.
  EXPECT_EQ(json::parse(Call("/SocialMe.php", {{"idUser", "dev-bob"}, {"token", bob.token}}).body)["invited"], 1);
  EXPECT_EQ(json::parse(Call("/SocialMe.php", {{"idUser", "dev-ann"}, {"token", ann.token}}).body)["invited"], 0);

  using Rows = std::vector<std::pair<std::string, int64_t>>;
  EXPECT_EQ(Entries(Scores(ann, "friends", ann.token)), (Rows{{"Bob Smith", 900}, {"Annie", 500}}));
  EXPECT_EQ(Entries(Scores(bob, "friends", bob.token)), (Rows{{"Bob Smith", 900}, {"Annie", 500}}));
  EXPECT_EQ(Entries(Scores(cid, "friends", cid.token)), (Rows{{"Cid", 700}}));
  EXPECT_EQ(Entries(Scores(ann, "me", ann.token)), (Rows{{"Annie", 500}}));
  // The public id is the friend code, never the device identity.
  EXPECT_EQ(Scores(ann, "friends", ann.token).body.find("dev-"), std::string::npos);

  // Adding twice changes nothing; one's own code is refused.
  EXPECT_EQ(Call("/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", ann.token}, {"code", bob.code}}).status,
            200);
  EXPECT_EQ(Entries(Scores(ann, "friends", ann.token)).size(), 2u);
  EXPECT_EQ(json::parse(Call("/SocialMe.php", {{"idUser", "dev-bob"}, {"token", bob.token}}).body)["invited"], 1);
  EXPECT_EQ(Call("/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", ann.token}, {"code", ann.code}}).status,
            400);

  // The logins outlive a restart.
  EXPECT_EQ(server.Stop(), 0);
  ASSERT_TRUE(StartServer());
  EXPECT_EQ(Entries(Scores(bob, "friends", bob.token)), (Rows{{"Bob Smith", 900}, {"Annie", 500}}));
}

TEST_P(Social, UnknownCodeSaysSo) {
  Login ann = LogIn("dev-ann", "Ann");
  // This code has the right form, so it passes the field check and fails only in the lookup: 404,
  // where a malformed code gets 400.
  HttpReply r = Call("/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", ann.token}, {"code", "ZZZZ2222"}});
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "Error: no player has that friend code");
}

TEST_P(Social, ForgedTokensAndOtherPlayersIdsAreRefusedAndChangeNothing) {
  Login ann = LogIn("dev-ann", "Ann"), bob = LogIn("dev-bob", "Bob");
  ASSERT_EQ(PostScore(ann, "500", ann.token).body, "Done");
  std::string forged(64, 'a');

  // Bob's token with Ann's id, a made-up token, no token: each refused.
  for (const std::string& token : {bob.token, forged, std::string()}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(PostScore(ann, "99999", token).status, 403);
    EXPECT_EQ(Scores(ann, "me", token.empty() ? forged : token).status, 403);
    EXPECT_EQ(Call("/SocialAddFriend.php",
                   {{"idUser", "dev-ann"}, {"token", token.empty() ? forged : token}, {"code", bob.code}})
                  .status,
              403);
    // A second login without the right token cannot take the identity over.
    std::vector<std::pair<std::string, std::string>> f{{"idUser", "dev-ann"}, {"name", "Mallory"}, {"avatar", "Null"}};
    if (!token.empty()) f.push_back({"token", token});
    EXPECT_EQ(Call("/SocialLogin.php", f).status, 403);
  }
  // Nothing changed: Ann's score, name and friends are hers.
  EXPECT_EQ(World().body, "N;Null;500\n");
  json me = json::parse(Call("/SocialMe.php", {{"idUser", "dev-ann"}, {"token", ann.token}}).body);
  EXPECT_EQ(me["first_name"], "Ann");
  EXPECT_EQ(Entries(Scores(bob, "friends", bob.token)).size(), 0u);

  // A token for an identity that never logged in is forged too.
  Player never{"dev-never", "Nev", "Null", "Null", "10"};
  auto fields = PostFields(never);
  fields.push_back({"token", ann.token});
  EXPECT_EQ(Call("/PostScoreQV.php", fields).status, 403);
  EXPECT_EQ(Call("/SocialMe.php", {{"idUser", "dev-never"}, {"token", ann.token}}).status, 403);
}

TEST_P(Social, PostsWithoutATokenStillWorkForPlayersWhoNeverLoggedIn) {
  EXPECT_EQ(Post(Player{"dev-old", "Old", "Null", "Null", "42"}).body, "Done");
  EXPECT_EQ(World().body, "Old;Null;42\n");
  // Logging in later binds the identity: from then on its posts need the token.
  Login old = LogIn("dev-old", "Old");
  // The same kind of post that was accepted above is now refused, because the login has bound
  // dev-old to a token.
  EXPECT_EQ(Post(Player{"dev-old", "Old", "Null", "Null", "50"}).status, 403);
  EXPECT_EQ(PostScore(old, "50", old.token).body, "Done");
  // One row, not two: the post with the token updated the row made before the login, raising 42 to
  // 50 and replacing the name "Old" with "N".
  EXPECT_EQ(World().body, "N;Null;50\n");
}

TEST_P(Social, EveryFieldIsChecked) {
  Login ann = LogIn("dev-ann", "Ann");
  const std::string t = ann.token;
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::pair<std::string, std::string>> fields;
  };
  std::vector<Case> cases = {
      {"login: no idUser", "/SocialLogin.php", {{"name", "A"}, {"avatar", "Null"}}},
      {"login: bad idUser", "/SocialLogin.php", {{"idUser", "a b"}, {"name", "A"}, {"avatar", "Null"}}},
      {"login: Null idUser", "/SocialLogin.php", {{"idUser", "Null"}, {"name", "A"}, {"avatar", "Null"}}},
      {"login: no name", "/SocialLogin.php", {{"idUser", "x"}, {"avatar", "Null"}}},
      {"login: name not UTF-8", "/SocialLogin.php", {{"idUser", "x"}, {"name", "\xff"}, {"avatar", "Null"}}},
      {"login: avatar not http", "/SocialLogin.php", {{"idUser", "x"}, {"name", "A"}, {"avatar", "javascript:x"}}},
      {"login: short token",
       "/SocialLogin.php",
       {{"idUser", "dev-ann"}, {"name", "A"}, {"avatar", "Null"}, {"token", "abc"}}},
      {"login: upper-case token",
       "/SocialLogin.php",
       {{"idUser", "dev-ann"}, {"name", "A"}, {"avatar", "Null"}, {"token", std::string(64, 'A')}}},
      {"me: no token", "/SocialMe.php", {{"idUser", "dev-ann"}}},
      {"me: token with SQL", "/SocialMe.php", {{"idUser", "dev-ann"}, {"token", "' OR 1=1 --" + std::string(53, 'a')}}},
      {"add: no code", "/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", t}}},
      {"add: short code", "/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", t}, {"code", "ABC"}}},
      {"add: code with 0", "/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", t}, {"code", "ABCDEFG0"}}},
      {"add: code with quote", "/SocialAddFriend.php", {{"idUser", "dev-ann"}, {"token", t}, {"code", "ABCD'EFG"}}},
      {"scores: no who", "/SocialScores.php", {{"idUser", "dev-ann"}, {"token", t}, {"table", "useQuorvane"}}},
      {"scores: bad who",
       "/SocialScores.php",
       {{"idUser", "dev-ann"}, {"token", t}, {"table", "useQuorvane"}, {"who", "all"}}},
      {"scores: bad table",
       "/SocialScores.php",
       {{"idUser", "dev-ann"}, {"token", t}, {"table", "scores"}, {"who", "me"}}},
      {"scores: bad limit",
       "/SocialScores.php",
       {{"idUser", "dev-ann"}, {"token", t}, {"table", "useQuorvane"}, {"who", "me"}, {"limit", "-1"}}},
      {"post: bad token", "/PostScoreQV.php", {}},
  };
  Player p{"dev-ann", "Ann", "Null", "Null", "7"};
  cases.back().fields = PostFields(p);
  cases.back().fields.push_back({"token", "not-a-token"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpReply r = Call(c.script, c.fields);
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(r.body.starts_with("Error: ")) << r.body;
  }
  // Nothing was made or changed by any of them.
  EXPECT_EQ(World().body, "null");
  EXPECT_EQ(json::parse(Call("/SocialMe.php", {{"idUser", "dev-ann"}, {"token", t}}).body)["first_name"], "Ann");
  EXPECT_EQ(Call("/SocialMe.php", {{"idUser", "x"}, {"token", t}}).status, 403);
  EXPECT_EQ(Call("/SocialNothing.php", {{"idUser", "x"}}).status, 404);
}

// Runs each test above once per backend, under names such as
// Backends/Social.UnknownCodeSaysSo/SQLite.
BACKEND_SUITE(Social);

}  // namespace
}  // namespace servertest
