// Logins, friends and posts under attack, on both backends: a lost first reply, stolen or
// forgotten tokens, guessed friend codes, friends without consent, invite coins farmed, and
// impossible posts. Each refusal carries its reason.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

using nlohmann::json;
using Fields = std::vector<std::pair<std::string, std::string>>;

const std::string kSecret(64, 'e'), kOtherSecret(64, 'f');

class Abuse : public OnBothBackends<> {
 protected:
  HttpReply Call(const std::string& script, const Fields& f) { return PostForm(server.port(), script, FormBody(f)); }
  // A login's reply as JSON (null when refused); `secret` and `token` sent when not empty.
  json LogIn(const std::string& id, const std::string& secret = "", const std::string& token = "",
             HttpReply* reply = nullptr) {
    Fields f{{"idUser", id}, {"name", id}, {"avatar", "Null"}};
    if (!secret.empty()) f.push_back({"secret", secret});
    if (!token.empty()) f.push_back({"token", token});
    HttpReply r = Call("/SocialLogin.php", f);
    if (reply) *reply = r;
    return r.status == 200 ? json::parse(r.body) : json();
  }
  HttpReply Me(const std::string& id, const std::string& token) {
    return Call("/SocialMe.php", {{"idUser", id}, {"token", token}});
  }
  HttpReply Add(const std::string& id, const std::string& token, const std::string& code) {
    return Call("/SocialAddFriend.php", {{"idUser", id}, {"token", token}, {"code", code}});
  }
  HttpReply PostScore(const std::string& id, const std::string& token, const std::string& score,
                      const std::string& win = "0", const std::string& lose = "0") {
    Player p{id, id, "Null", "Null", score, win, lose};
    auto f = PostFields(p);
    if (!token.empty()) f.push_back({"token", token});
    return Call("/PostScoreQV.php", f);
  }
  // The friends' names in a friends' scores reply (players with a score only).
  std::vector<std::string> Friends(const std::string& id, const std::string& token) {
    HttpReply r =
        Call("/SocialScores.php", {{"idUser", id}, {"token", token}, {"table", "useQuorvane"}, {"who", "friends"}});
    std::vector<std::string> names;
    for (const json& e : json::parse(r.body).value("data", json::array())) names.push_back(e["user"]["name"]);
    return names;
  }
  json Claim(const std::string& id, const std::string& token) {
    return json::parse(Call("/SocialClaimInvites.php", {{"idUser", id}, {"token", token}}).body);
  }
};
BACKEND_SUITE(Abuse);

TEST_P(Abuse, AFirstLoginWhoseReplyIsLostIsRepeatedWithTheGamesSecret) {
  json lost = LogIn("dev-a", kSecret);
  ASSERT_FALSE(lost.is_null());
  // The game never saw that reply: it logs in again with its secret and gets in as the same player.
  json again = LogIn("dev-a", kSecret);
  ASSERT_FALSE(again.is_null());
  EXPECT_EQ(again["id"], lost["id"]);
  EXPECT_EQ(PostScore("dev-a", again["token"], "10").body, "Done");
  // The token of the lost reply was never used: it is gone.
  EXPECT_EQ(Me("dev-a", lost["token"]).body, "Error: wrong token");

  // Nobody else gets in without the secret.
  struct Case {
    const char* what;
    std::string secret, token;
    int status;
    std::string body;
  } cases[] = {
      {"another secret", kOtherSecret, "", 403, "Error: wrong secret"},
      {"another secret with the live token", kOtherSecret, again["token"], 403, "Error: wrong secret"},
      {"no secret, no token", "", "", 403, "Error: this player has a login: send its token"},
      {"no secret, a made-up token", "", std::string(64, 'a'), 403, "Error: wrong token"},
      {"a secret of the wrong form", "short", "", 400, "Error: bad secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpReply r;
    LogIn("dev-a", c.secret, c.token, &r);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
  }
  EXPECT_EQ(json::parse(Me("dev-a", again["token"]).body)["first_name"], "dev-a");
}

TEST_P(Abuse, AnOlderGameWithoutASecretLogsInAsBeforeAndAdoptsOneLater) {
  json first = LogIn("dev-old");
  ASSERT_FALSE(first.is_null());
  EXPECT_EQ(PostScore("dev-old", first["token"], "5").body, "Done");
  // Updated, the game sends its new secret with the token it has: from then on the secret logs in.
  ASSERT_FALSE(LogIn("dev-old", kSecret, first["token"]).is_null());
  json bySecret = LogIn("dev-old", kSecret);
  ASSERT_FALSE(bySecret.is_null());
  EXPECT_EQ(bySecret["id"], first["id"]);
  // A secret cannot take over an identity that has a login but no secret yet.
  LogIn("dev-other");
  HttpReply r;
  LogIn("dev-other", kSecret, "", &r);
  EXPECT_EQ(r.body, "Error: this player has a login: send its token");
}

TEST_P(Abuse, TokensRotateAtEachLoginAndALostRotationCostsNothing) {
  std::string t1 = LogIn("dev-r")["token"];
  std::string t2 = LogIn("dev-r", "", t1)["token"];
  // t2's reply was lost: t1 still works, and logs in again; t2 is dropped for t3.
  EXPECT_EQ(PostScore("dev-r", t1, "1").body, "Done");
  std::string t3 = LogIn("dev-r", "", t1)["token"];
  ASSERT_FALSE(t3.empty());
  EXPECT_EQ(Me("dev-r", t2).status, 403);
  // The first use of t3 retires t1.
  EXPECT_EQ(Me("dev-r", t3).status, 200);
  EXPECT_EQ(Me("dev-r", t1).body, "Error: wrong token");
  EXPECT_EQ(PostScore("dev-r", t1, "2").body, "Error: wrong token");
}

TEST_P(Abuse, APlayerSignsOutOtherDevices) {
  std::string mine = LogIn("dev-s", kSecret)["token"];
  EXPECT_EQ(Me("dev-s", mine).status, 200);
  // A copy of the login elsewhere (a restored backup, a stolen token).
  std::string theirs = LogIn("dev-s", kSecret)["token"];
  EXPECT_EQ(Me("dev-s", theirs).status, 200);
  HttpReply out = Call("/SocialSignOut.php", {{"idUser", "dev-s"}, {"token", mine}, {"who", "others"}});
  ASSERT_EQ(out.status, 200) << out.body;
  EXPECT_EQ(json::parse(out.body)["signedOut"], 1);
  EXPECT_EQ(Me("dev-s", theirs).body, "Error: wrong token");
  EXPECT_EQ(PostScore("dev-s", theirs, "9").body, "Error: wrong token");
  EXPECT_EQ(Me("dev-s", mine).status, 200);
  // And this device itself.
  EXPECT_EQ(Call("/SocialSignOut.php", {{"idUser", "dev-s"}, {"token", mine}, {"who", "me"}}).status, 200);
  EXPECT_EQ(Me("dev-s", mine).status, 403);
}

TEST_P(Abuse, UnusedTokensExpireAndTheSecretStillLogsIn) {
  server.Kill();
  ASSERT_TRUE(StartServer({"--token-idle", "2s"}));
  std::string token = LogIn("dev-e", kSecret)["token"];
  std::string legacy = LogIn("dev-legacy")["token"];
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  EXPECT_EQ(Me("dev-e", token).body, "Error: token expired: log in again");
  EXPECT_EQ(PostScore("dev-legacy", legacy, "3").body, "Error: token expired: log in again");
  HttpReply r;
  LogIn("dev-legacy", "", legacy, &r);
  EXPECT_EQ(r.status, 403);
  // Dropped once seen expired: afterwards it is simply unknown.
  EXPECT_EQ(Me("dev-e", token).body, "Error: wrong token");
  std::string fresh = LogIn("dev-e", kSecret)["token"];
  EXPECT_EQ(Me("dev-e", fresh).status, 200);
}

TEST_P(Abuse, FriendCodeTriesAreLimitedPerLoginAndPerAddress) {
  server.Kill();
  ASSERT_TRUE(StartServer({"--friend-tries", "4"}));
  std::string bob = LogIn("dev-bob")["id"];
  std::string guesser = LogIn("dev-g")["token"];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Add("dev-g", guesser, "ZZZZ2222").status, 404);
  // Over the limit even the right code is refused, with the reason.
  HttpReply r = Add("dev-g", guesser, bob);
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.body, "Error: too many friend codes tried: wait a few minutes");
  // Fresh logins from the same address share its limit (five times a login's).
  int refused = 0;
  for (int l = 0; l < 5; ++l) {
    std::string id = Named("dev-g", l);
    std::string t = LogIn(id)["token"];
    for (int i = 0; i < 4; ++i) refused += Add(id, t, "ZZZZ2222").status == 429;
  }
  EXPECT_EQ(refused, 4);  // the address had 20 tries; the first login used 4 of them
}

TEST_P(Abuse, AFriendCodeOnlyAsksAndAFriendCanBeRemoved) {
  json ann = LogIn("dev-ann"), mal = LogIn("dev-mal"), bob = LogIn("dev-bob");
  for (const char* id : {"dev-ann", "dev-mal", "dev-bob"}) {
    std::string t = id == std::string("dev-ann")   ? ann["token"]
                    : id == std::string("dev-mal") ? mal["token"]
                                                   : bob["token"];
    ASSERT_EQ(PostScore(id, t, "10").body, "Done");
  }
  // Mallory knows Ann's code: that only asks.
  HttpReply asked = Add("dev-mal", mal["token"], ann["id"]);
  ASSERT_EQ(asked.status, 200);
  EXPECT_EQ(json::parse(asked.body)["pending"], true);
  EXPECT_EQ(Friends("dev-mal", mal["token"]), std::vector<std::string>{"dev-mal"});
  EXPECT_EQ(Friends("dev-ann", ann["token"]), std::vector<std::string>{"dev-ann"});
  json requests = json::parse(Call("/SocialRequests.php", {{"idUser", "dev-ann"}, {"token", ann["token"]}}).body);
  ASSERT_EQ(requests["data"].size(), 1u);
  EXPECT_EQ(requests["data"][0]["id"], mal["id"]);
  // Ann declines: the request is gone, and asking again is still only asking.
  EXPECT_EQ(
      Call("/SocialRemoveFriend.php", {{"idUser", "dev-ann"}, {"token", ann["token"]}, {"code", mal["id"]}}).status,
      200);
  EXPECT_EQ(
      json::parse(Call("/SocialRequests.php", {{"idUser", "dev-ann"}, {"token", ann["token"]}}).body)["data"].size(),
      0u);

  // Bob hands out a code for a day: whoever types it is his friend at once.
  json share = json::parse(Call("/SocialShareCode.php", {{"idUser", "dev-bob"}, {"token", bob["token"]}}).body);
  ASSERT_TRUE(share.contains("code"));
  EXPECT_NE(share["code"], bob["id"]);
  HttpReply joined = Add("dev-ann", ann["token"], share["code"]);
  ASSERT_EQ(joined.status, 200) << joined.body;
  EXPECT_EQ(json::parse(joined.body)["pending"], false);
  EXPECT_EQ(Friends("dev-bob", bob["token"]), (std::vector<std::string>{"dev-ann", "dev-bob"}));
  // A new share code replaces the old one.
  Call("/SocialShareCode.php", {{"idUser", "dev-bob"}, {"token", bob["token"]}});
  EXPECT_EQ(Add("dev-mal", mal["token"], share["code"]).status, 404);
  // Ann removes Bob: gone from both lists.
  EXPECT_EQ(
      Call("/SocialRemoveFriend.php", {{"idUser", "dev-ann"}, {"token", ann["token"]}, {"code", bob["id"]}}).status,
      200);
  EXPECT_EQ(Friends("dev-bob", bob["token"]), std::vector<std::string>{"dev-bob"});
  EXPECT_EQ(Friends("dev-ann", ann["token"]), std::vector<std::string>{"dev-ann"});
}

// Requests are answered by the one asked, and only requests: an answer cannot befriend anybody
// who did not ask, and misses count as code tries.
TEST_P(Abuse, ARequestIsAnsweredOnlyByThePlayerItAsks) {
  server.Kill();
  ASSERT_TRUE(StartServer({"--friend-tries", "3"}));
  json ann = LogIn("dev-ann"), bob = LogIn("dev-bob"), cid = LogIn("dev-cid"), mal = LogIn("dev-mal");
  for (auto* p : {&ann, &bob, &cid, &mal}) ASSERT_EQ(PostScore((*p)["first_name"], (*p)["token"], "10").body, "Done");
  auto answer = [&](const json& who, const json& asker, const char* a) {
    return Call("/SocialAnswerRequest.php",
                {{"idUser", who["first_name"]}, {"token", who["token"]}, {"code", asker["id"]}, {"answer", a}});
  };
  // Names sorted: players asking in the same second, or with the same score, come in any order.
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  auto requests = [&](const json& who) {
    std::vector<std::string> names;
    json r = json::parse(Call("/SocialRequests.php", {{"idUser", who["first_name"]}, {"token", who["token"]}}).body);
    for (const json& p : r["data"]) names.push_back(p["name"]);
    return sorted(names);
  };
  auto friends = [&](const json& who) { return sorted(Friends(who["first_name"], who["token"])); };
  ASSERT_EQ(Add("dev-bob", bob["token"], ann["id"]).status, 200);
  ASSERT_EQ(Add("dev-cid", cid["token"], ann["id"]).status, 200);
  EXPECT_EQ(requests(ann), (std::vector<std::string>{"dev-bob", "dev-cid"}));
  // The asker cannot answer its own request, nor can a third player.
  EXPECT_EQ(answer(bob, ann, "accept").body, "Error: no request from that player");
  EXPECT_EQ(answer(mal, bob, "accept").status, 404);
  EXPECT_EQ(friends(bob), std::vector<std::string>{"dev-bob"});

  HttpReply accepted = answer(ann, bob, "accept");
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(json::parse(accepted.body)["name"], "dev-bob");
  EXPECT_EQ(json::parse(accepted.body)["friends"], true);
  EXPECT_EQ(friends(ann), (std::vector<std::string>{"dev-ann", "dev-bob"}));
  EXPECT_EQ(friends(bob), (std::vector<std::string>{"dev-ann", "dev-bob"}));
  HttpReply declined = answer(ann, cid, "decline");
  ASSERT_EQ(declined.status, 200) << declined.body;
  EXPECT_EQ(json::parse(declined.body)["friends"], false);
  EXPECT_EQ(friends(cid), std::vector<std::string>{"dev-cid"});
  EXPECT_TRUE(requests(ann).empty());
  // Answered once: the same answer again finds nothing, and a friend stays a friend.
  EXPECT_EQ(answer(ann, bob, "decline").status, 404);
  EXPECT_EQ(friends(ann), (std::vector<std::string>{"dev-ann", "dev-bob"}));

  struct Case {
    const char* what;
    Fields f;
    int status;
    std::string body;
  } bad[] = {
      {"a wrong token",
       {{"idUser", "dev-ann"}, {"token", std::string(64, 'a')}, {"code", cid["id"]}, {"answer", "accept"}},
       403,
       "Error: wrong token"},
      {"no answer",
       {{"idUser", "dev-ann"}, {"token", ann["token"]}, {"code", cid["id"]}},
       400,
       "Error: missing field answer"},
      {"another answer",
       {{"idUser", "dev-ann"}, {"token", ann["token"]}, {"code", cid["id"]}, {"answer", "yes"}},
       400,
       "Error: bad answer"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    HttpReply r = Call("/SocialAnswerRequest.php", c.f);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
  }
  // Misses are code tries: guessing through answers meets the same limit as through adds.
  // Ann's third miss (the answer repeated above was the first), then the limit of 3 a login.
  EXPECT_EQ(answer(ann, cid, "accept").status, 404);
  EXPECT_EQ(answer(ann, mal, "accept").status, 404);
  HttpReply over = answer(ann, mal, "accept");
  EXPECT_EQ(over.status, 429);
  EXPECT_EQ(over.body, "Error: too many friend codes tried: wait a few minutes");
}

TEST_P(Abuse, InviteCoinsCountPlayedJoinersOnceWithinTheServersDailyBudget) {
  server.Kill();
  ASSERT_TRUE(StartServer({"--date", "2030-01-01"}));
  json inviter = LogIn("dev-host");
  std::string code =
      json::parse(Call("/SocialShareCode.php", {{"idUser", "dev-host"}, {"token", inviter["token"]}}).body)["code"];
  // 18 joiners; one never plays.
  std::vector<std::string> tokens;
  for (int i = 0; i < 18; ++i) {
    std::string id = Named("dev-j", i);
    tokens.push_back(LogIn(id)["token"]);
    ASSERT_EQ(Add(id, tokens.back(), code).status, 200);
    if (i < 17) {
      ASSERT_EQ(PostScore(id, tokens.back(), "5").body, "Done");
    }
  }
  // A joiner who never played does not count; 17 who did are worth 5100, over the day's 5000:
  // 16 are paid today, whole, and one waits. The game's own clock is not asked.
  json claim = Claim("dev-host", inviter["token"]);
  EXPECT_EQ(claim["coins"], 16 * 300);
  EXPECT_EQ(claim["waiting"], 1);
  EXPECT_EQ(Claim("dev-host", inviter["token"])["coins"], 0);
  EXPECT_EQ(json::parse(Me("dev-host", inviter["token"]).body)["invited"], 17);
  // Another server day pays the last one; joiners are paid once.
  server.Kill();
  ASSERT_TRUE(StartServer({"--date", "2030-01-02"}));
  EXPECT_EQ(Claim("dev-host", inviter["token"])["coins"], 300);
  EXPECT_EQ(Claim("dev-host", inviter["token"])["coins"], 0);
  // A joiner counts for its first inviter only.
  json other = LogIn("dev-host2");
  std::string code2 =
      json::parse(Call("/SocialShareCode.php", {{"idUser", "dev-host2"}, {"token", other["token"]}}).body)["code"];
  ASSERT_EQ(Add("dev-j0", tokens[0], code2).status, 200);
  EXPECT_EQ(Claim("dev-host2", other["token"])["coins"], 0);
}

TEST_P(Abuse, ImpossibleFiguresAndFastPostsAreRefused) {
  server.Kill();
  ASSERT_TRUE(StartServer({"--post-rate", "3"}));
  struct Case {
    const char* what;
    std::string win, lose;
  } impossible[] = {
      {"a million race wins", "1000000", "0"},
      {"wins and losses past the most one post holds", "600", "401"},
  };
  for (const Case& c : impossible) {
    SCOPED_TRACE(c.what);
    HttpReply r = PostScore("dev-p", "", "10", c.win, c.lose);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body, "Error: more races in one post than can be played");
  }
  EXPECT_EQ(Multiplayer().body, "null");
  // Three posts a minute: the fourth is refused; another player is not held back.
  EXPECT_EQ(PostScore("dev-p", "", "10", "1000").body, "Done");
  EXPECT_EQ(PostScore("dev-p", "", "11", "1").body,
            "Error: more races than could have been played since the last post");
  EXPECT_EQ(PostScore("dev-p", "", "12").body, "Done");
  HttpReply fourth = PostScore("dev-p", "", "13");
  EXPECT_EQ(fourth.status, 429);
  EXPECT_EQ(fourth.body, "Error: too many posts, wait a minute");
  EXPECT_EQ(PostScore("dev-q", "", "1").body, "Done");
  EXPECT_EQ(Multiplayer().body, "dev-p;Null;1000\n");
}

}  // namespace
}  // namespace servertest
