// Raw bytes as the server reads a request: the head with its limits, then the body handed to
// the scripts (with a store that keeps nothing). Nothing may crash; a refusal is a 4xx, and
// "Done" only ever comes with a 200.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "HttpServer.h"
#include "Routes.h"

namespace {

// Stands in for the database with fixed answers and no state between inputs, so a crash replays
// from its bytes alone. Each call finishes before it returns, and the check after HandleRequest
// that a reply has come leans on this.
class NoStore final : public scoresrv::ScoreStore {
 public:
  // Calls done inside Post itself; holding it for later would let the fuzzer function end with no
  // reply and trap.
  void Post(scoresrv::ScorePost, std::function<void(bool)> done, scoresrv::Abandoned) override { done(true); }
  bool List(const scoresrv::ListQuery& q, std::string& out) override {
    // The row respects the caller's limit: with a limit of 0 the list stays empty and still counts
    // as a success.
    if (q.limit > 0) out = "Ann;Null;5\n";
    return true;
  }
  // The social scripts: one known player with any token, one known code.
  scoresrv::SocialResult Login(const scoresrv::LoginAttempt& a, scoresrv::SocialPlayer& out) override {
    out = {"ABCDEFGH", a.profile.name, a.profile.avatar};
    return scoresrv::SocialResult::ok;
  }
  scoresrv::SocialResult Auth(const std::string& id, const std::string&, scoresrv::SocialPlayer* me) override {
    if (id != "dev-a") return scoresrv::SocialResult::noLogin;
    // A caller that only wants the token checked passes null for me.
    if (me) *me = {"ABCDEFGH", "Ann", "Null"};
    return scoresrv::SocialResult::ok;
  }
  scoresrv::SocialResult AddFriend(const std::string&, const std::string& code, scoresrv::SocialPlayer& f) override {
    if (code != "BCDEFGHJ") return scoresrv::SocialResult::unknownCode;
    f = {code, "Bob", "Null"};
    return scoresrv::SocialResult::ok;
  }
  bool FriendScores(int, const std::string&, bool, bool, int limit, std::vector<scoresrv::FriendScore>& out) override {
    if (limit > 0) out.push_back({{"ABCDEFGH", "Ann", "Null"}, 5});
    return true;
  }
  scoresrv::SocialResult RemoveFriend(const std::string&, const std::string& code) override {
    return code == "BCDEFGHJ" ? scoresrv::SocialResult::ok : scoresrv::SocialResult::unknownCode;
  }
  bool FriendRequests(const std::string&, std::vector<scoresrv::SocialPlayer>& out) override {
    out.push_back({"BCDEFGHJ", "Bob", "Null"});
    return true;
  }
  scoresrv::SocialResult ShareCode(const std::string&, std::string& code, int64_t& expires) override {
    code = "CDEFGHJK";
    expires = 86400;
    return scoresrv::SocialResult::ok;
  }
  scoresrv::SocialResult SignOut(const std::string&, const std::string&, bool, int64_t& dropped) override {
    dropped = 1;
    return scoresrv::SocialResult::ok;
  }
  scoresrv::SocialResult ClaimInvites(const std::string&, const std::string&, int64_t perJoiner, int64_t,
                                      int64_t& coins, int64_t& waiting) override {
    coins = perJoiner;
    waiting = 0;
    return scoresrv::SocialResult::ok;
  }
  void Close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both statics are built on the first input and reused for the rest. The context keeps a bare
  // pointer to the store, so the store must live as long as it does.
  static NoStore store;
  static scoresrv::RouteContext context = [] {
    scoresrv::RouteContext c;
    c.store = &store;
    c.daily.itemKinds = 4;
    return c;
  }();
  // Small limits let short inputs reach the refusals: a body of 256 bytes passes, one of 257 is
  // refused with 413.
  scoresrv::HttpOptions options;
  options.maxBody = 256;
  options.maxHead = 1024;
  std::string method, path, contentType, body;
  // Neither 0 nor a 4xx, so a refusal that forgets to set the status trips the trap below.
  int status = -1;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!scoresrv::ParseRequest(bytes, options, method, path, contentType, body, status)) {
    // Status 0 means the bytes ended before the request was complete, which calls for no reply.
    if (status != 0 && (status < 400 || status > 499)) __builtin_trap();
    return 0;
  }
  if (body.size() > options.maxBody) __builtin_trap();
  bool answered = false;
  scoresrv::HandleRequest(context, {method, path, contentType, body}, [&](scoresrv::Reply r) {
    // Traps on a second reply, an empty one, or "Done" with a status other than 200.
    if (answered || r.body.empty() || (r.body == "Done" && r.status != 200)) __builtin_trap();
    if (r.status != 200 && !r.body.starts_with("Error: ")) __builtin_trap();
    answered = true;
  });
  if (!answered) __builtin_trap();
  return 0;
}
