/*
 * Turns one request into one reply for the score scripts. HandleRequest matches the path, insists
 * on a POSTed form, parses it once and hands it to the branch for that script, which checks its
 * fields and answers 400 on the first bad one. Posting a score and starting, posting or listing
 * runs then go through CheckPostToken, with the store work in a callback that may run later on a
 * store thread; callbacks therefore hold copies, not the form. `done` is moved from step to step,
 * and whichever step ends the request calls it. Daily strings are answered at once without the
 * store, while ghosts and run counts are deferred to it.
 */
#include "Routes.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "Fields.h"
#include "Form.h"
#include "RunChecker.h"
#include "Secret.h"
#include "Social.h"

namespace scoresrv {
namespace {

// The table names are only ever compared, never put into SQL.
constexpr std::string_view kGameTables[] = {"useQuorvane"};
constexpr std::string_view kMissionTable = "MissionsVesk";
constexpr std::string_view kChallengeTable = "ChallengeVesk";

// The "Error: " prefix matters beyond the client: LogRequest looks for it to put the reason into
// the log line.
Reply Refused(const std::string& why) { return {400, "Error: " + why}; }

// Reads the form body; false with the refusal set.
bool ReadForm(const Request& req, Form& form, Reply& refusal) {
  if (!IsFormContentType(req.contentType)) {
    refusal = Refused("expected a form (application/x-www-form-urlencoded)");
    return false;
  }
  std::string error;
  if (!form.Parse(req.body, error)) {
    refusal = Refused(error);
    return false;
  }
  return true;
}

// Null with the refusal set when the field is absent. The string is not the caller's own, so
// whatever must outlast the form has to be copied.
const std::string* Need(const Form& form, const char* name, Reply& refusal) {
  const std::string* v = form.Find(name);
  if (!v) refusal = Refused(std::string("missing field ") + name);
  return v;
}

// On an unknown table `game` is left at -1, so it may be used only after a true result.
bool NeedGame(const Form& form, Reply& refusal, int& game) {
  const std::string* table = Need(form, "table", refusal);
  if (!table) return false;
  game = GameTableIndex(*table);
  if (game < 0) {
    refusal = Refused("unknown table");
    return false;
  }
  return true;
}

// A field that is there but does not parse within `max` is refused by its name, such as "bad win".
bool NeedCount(const Form& form, const char* name, int64_t max, Reply& refusal, int64_t& out) {
  const std::string* v = Need(form, name, refusal);
  if (!v) return false;
  if (!ParseCount(*v, max, out)) {
    refusal = Refused(std::string("bad ") + name);
    return false;
  }
  return true;
}

}  // namespace

// Shared by the plain post and PostRun. On false the post may be partly filled (game, name, some
// counts), so callers drop it. The name is stored as CleanName writes it; id, avatar and country
// are checked and then copied as sent.
bool CheckPost(const Form& form, ScorePost& post, Reply& refusal) {
  std::string error;
  if (!NeedGame(form, refusal, post.game)) return false;
  const std::string *id, *name, *avatar, *country;
  // The chain stops at the first missing field, so the refusal names that one and the pointers
  // after it stay unset; none is read unless all four were found.
  if (!(id = Need(form, "idUser", refusal)) || !(name = Need(form, "name", refusal)) ||
      !(avatar = Need(form, "avatar", refusal)) || !(country = Need(form, "country", refusal)))
    return false;
  if (!CheckIdUser(*id, error) || !CleanName(*name, post.name, error) || !CheckAvatar(*avatar, error) ||
      !CheckCountry(*country, error)) {
    refusal = Refused(error);
    return false;
  }
  if (!NeedCount(form, "score", kMaxScore, refusal, post.score) ||
      !NeedCount(form, "win", kMaxCountPerPost, refusal, post.win) ||
      !NeedCount(form, "lose", kMaxCountPerPost, refusal, post.lose) ||
      !NeedCount(form, "fail", kMaxCountPerPost, refusal, post.fail))
    return false;
  // Each count may be within its own cap while the three together are not, so the sum has a limit
  // of its own.
  if (post.win + post.lose + post.fail > kMaxRacesPerPost) {
    refusal = Refused("more races in one post than can be played");
    return false;
  }
  post.idUser = *id;
  post.avatar = *avatar;
  post.country = *country;
  return true;
}

// Fills the query for all three list kinds; a country field is read only for the country list and
// ignored for the others. The optional fields leave the query's defaults in place when absent.
bool CheckList(const Form& form, ListKind kind, int maxRows, ListQuery& query, Reply& refusal) {
  int64_t limit;
  if (!NeedGame(form, refusal, query.game) || !NeedCount(form, "limit", 1000000, refusal, limit)) return false;
  std::string error;
  if (kind == ListKind::country) {
    const std::string* c = Need(form, "country", refusal);
    if (!c) return false;
    if (!CheckCountry(*c, error)) {
      refusal = Refused(error);
      return false;
    }
    query.country = *c;
  }
  // Optional: the asking player's own row is left out (a rival list holds other players only).
  // Older clients do not send it.
  if (const std::string* id = form.Find("idUser")) {
    if (!CheckIdUser(*id, error)) {
      refusal = Refused(error);
      return false;
    }
    query.skipId = *id;
  }
  // Optional too: "me" names the asker, whose row is then marked as theirs.
  if (const std::string* me = form.Find("me")) {
    if (!CheckIdUser(*me, error)) {
      refusal = Refused(error);
      return false;
    }
    query.markId = *me;
  }
  // And "runs": each best names its checked run (a ghost to race) in a last field.
  if (const std::string* runs = form.Find("runs")) {
    // Only "1" switches it on; "0" is refused rather than read as off, so a client that wants no
    // runs leaves the field out.
    if (*runs != "1") {
      refusal = Refused("bad runs");
      return false;
    }
    query.withRuns = true;
  }
  query.kind = kind;
  // The smaller value is taken in 64 bits before narrowing to int. With the default maxRows of
  // 100, a limit of 500 gives 100 rows and 20 stays 20; 0 passes too, and HandleRequest answers it
  // without the store.
  query.limit = static_cast<int>(std::min<int64_t>(limit, maxRows));
  return true;
}

namespace {

// A fixed day wins over the clock. Otherwise it is the date in the server's own time zone, so the
// day changes at local midnight, not at UTC midnight.
std::chrono::year_month_day Today(const RouteContext& ctx) {
  if (ctx.fixedDay) return *ctx.fixedDay;
  std::time_t t = std::time(nullptr);
  std::tm tm;
  // localtime_r fills our own tm, so requests on several threads do not overwrite each other's
  // date. Its year counts from 1900 and its month from 0: 125 and 0 are January 2025.
  localtime_r(&t, &tm);
  return std::chrono::year_month_day{std::chrono::year(tm.tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(tm.tm_mday))};
}

Reply GetDaily(RouteContext& ctx, bool mission, const Form& form) {
  Reply refusal;
  const std::string* table = Need(form, "table", refusal);
  if (!table) return refusal;
  // Each script takes its own table only: the mission script asked for the challenge table is
  // refused.
  if (*table != (mission ? kMissionTable : kChallengeTable)) return Refused("unknown table");
  auto day = Today(ctx);
  std::string data = mission ? MissionOfDay(ctx.daily, day) : ChallengeOfDay(ctx.daily, day);
  // No line feed after the string: the game compares it whole and reads its last number as is.
  return {200, data.empty() ? std::string("null") : std::move(data)};
}

// Every value needs a case in HandleRequest's switch; one without would fall out of it with `done`
// never called.
enum class Script {
  post,
  world,
  country,
  multiplayer,
  mission,
  challenge,
  startRun,
  postRun,
  myRuns,
  runStatus,
  getRun
};

// Exact, case-sensitive comparison with a path that has no query. `script` is left as it was when
// nothing matches.
bool FindScript(std::string_view path, Script& script) {
  static constexpr std::pair<std::string_view, Script> kScripts[] = {
      {"/PostScoreQV.php", Script::post},          {"/GetScoreQV.php", Script::world},
      {"/GetScoreCountryQV.php", Script::country}, {"/GetDataMultiplayerQV.php", Script::multiplayer},
      {"/GetMissions.php", Script::mission},       {"/GetChallenge.php", Script::challenge},
      {"/StartRunQV.php", Script::startRun},       {"/PostRunQV.php", Script::postRun},
      {"/MyRunsQV.php", Script::myRuns},           {"/RunStatusQV.php", Script::runStatus},
      {"/GetRunQV.php", Script::getRun},
  };
  for (const auto& [p, s] : kScripts)
    if (p == path) {
      script = s;
      return true;
    }
  return false;
}

// Not a date: only the difference of two readings means anything, as in PostRun. A steady clock
// does not jump when the system time is set.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The run's start: a single-use ticket, so its post can show how long the run took.
void StartRun(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  Reply refusal;
  int game = 0;
  const std::string* id = Need(form, "idUser", refusal);
  std::string error;
  // NeedGame runs even when idUser is missing, and its refusal then replaces the earlier one: with
  // both fields absent the client reads "missing field table". If only idUser is absent, its own
  // refusal is still there to send.
  if (!NeedGame(form, refusal, game) || !id) return done(std::move(refusal));
  if (!CheckIdUser(*id, error)) return done(Refused(error));
  // The callback's `done` is its own parameter, as the outer one has been moved away. idUser is
  // copied because the form belongs to HandleRequest and may be gone by the time this runs.
  CheckPostToken(ctx, form, *id, abandoned, std::move(done),
                 [store = ctx.store, idUser = *id](std::function<void(Reply)> done) {
                   std::string ticket = NewToken();
                   // An empty token counts as a failure just like a failed store, so the client
                   // gets a ticket only when the store has accepted it.
                   if (ticket.empty() || !store->IssueTicket(idUser, ticket, NowMs()))
                     return done({503, "Error: storage"});
                   done({200, ticket});
                 });
}

// Takes a finished run in two steps after the token check: AddRun stores it for the checkers, then
// Post sends its counters. The verdict comes later from a checker, so "Done" does not mean the run
// was accepted as genuine.
void PostRun(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  RunPost run;
  Reply refusal;
  if (!CheckPost(form, run.post, refusal) || !NeedCount(form, "coins", kMaxScore, refusal, run.coins))
    return done(std::move(refusal));
  const std::string *end, *recording;
  if (!(end = Need(form, "end", refusal)) || !(recording = Need(form, "recording", refusal)))
    return done(std::move(refusal));
  // One to 16 lowercase letters. This also keeps tabs and line breaks out of a value that
  // BatchVerifier puts into its tab-separated request line.
  if (end->empty() || end->size() > 16 ||
      !std::all_of(end->begin(), end->end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return done(Refused("bad end"));
  if (recording->empty() || recording->size() > ctx.maxRecording) return done(Refused("bad recording size"));
  run.end = *end;
  run.recording = *recording;
  // Derived from the recording's bytes alone; score, name and coins have no part in it.
  run.recordingKey = TokenHash(*recording);
  if (const std::string* t = form.Find("ticket")) {
    std::string error;
    if (!CheckToken(*t, error)) return done(Refused(error));
    run.ticket = *t;
  }
  // Read before the token check, so time spent waiting for the database is not counted as part of
  // the run. A ticket issued at 1000000 and a post received at 1090000 give a wallMs of 90000,
  // which JudgeVerifier compares as 90 seconds.
  const int64_t received = NowMs();
  // A copy of its own, since `run` is moved into the callback within the same call; a reference to
  // run.post.idUser could be read after its string was moved out.
  std::string idUser = run.post.idUser;
  CheckPostToken(ctx, form, idUser, abandoned, std::move(done),
                 [store = ctx.store, run = std::move(run), received](std::function<void(Reply)> done) mutable {
                   int64_t issued = 0;
                   // A ticket not (or no longer) there: checked as an offline start.
                   if (!run.ticket.empty() && store->TakeTicket(run.post.idUser, run.ticket, issued))
                     run.wallMs = received - issued;
                   int64_t id = 0;
                   bool duplicate = false;
                   if (!store->AddRun(run, id, duplicate)) return done({503, "Error: not stored"});
                   // Returns before Post, so sending the same run again does not add its races a
                   // second time.
                   if (duplicate) return done(Refused("this run was posted before"));
                   // The race counters count at once, as the older post's do.
                   ScorePost counters = run.post;
                   // No `abandoned` goes along here, unlike in the plain post: the run is already
                   // stored, and its counters should follow even when the client has left.
                   store->Post(std::move(counters), [done = std::move(done)](bool stored) {
                     done(stored ? Reply{200, "Done"} : Reply{503, "Error: not stored"});
                   });
                 });
}

// The player's own runs with their state and reason: "id;score;coins;state;reason" rows.
void MyRuns(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  Reply refusal;
  int game = 0;
  const std::string* id = Need(form, "idUser", refusal);
  std::string error;
  if (!NeedGame(form, refusal, game) || !id) return done(std::move(refusal));
  if (!CheckIdUser(*id, error)) return done(Refused(error));
  CheckPostToken(ctx, form, *id, abandoned, std::move(done),
                 [store = ctx.store, idUser = *id, game](std::function<void(Reply)> done) {
                   std::vector<OwnRun> runs;
                   if (!store->OwnRuns(game, idUser, 30, runs)) return done({503, "Error: storage"});
                   std::string out;
                   // The free-text reason comes last, so a semicolon inside it does not shift the
                   // fields before it.
                   for (const OwnRun& r : runs)
                     out += std::to_string(r.id) + ";" + std::to_string(r.score) + ";" + std::to_string(r.coins) + ";" +
                            r.state + ";" + r.reason + "\n";
                   done({200, out.empty() ? std::string("null") : out});
                 });
}

// The latest ghosts made: a run raced by many is replayed once, not for each of them.
class GhostCache {
 public:
  // Copies the track out while the lock is held, because a Keep on another thread may move or
  // erase the entries at any moment after it.
  bool Find(int game, int64_t id, std::string& track) {
    std::lock_guard lock(m_);
    for (const auto& [key, t] : items_)
      if (key == std::make_pair(game, id)) return track = t, true;
    return false;
  }
  void Keep(int game, int64_t id, const std::string& track) {
    std::lock_guard lock(m_);
    // Entries stay in the order they were added and Find does not move them, so the 33rd ghost
    // pushes out the one kept longest, however often that one was asked for.
    if (items_.size() >= kSize) items_.erase(items_.begin());
    items_.emplace_back(std::make_pair(game, id), track);
  }

 private:
  static constexpr size_t kSize = 32;
  std::mutex m_;
  std::vector<std::pair<std::pair<int, int64_t>, std::string>> items_;
};
// Shared by every thread that runs deferred jobs, hence the mutex inside. MakeGhost gives no track
// above kMaxGhostBytes, so the tracks held stay within 32 times that size.
GhostCache ghostCache;

// A checked run as a ghost to race: its track, made by this server's verifier (so of this
// build), or "null" for a run that is not there or not checked.
void GetRun(RouteContext& ctx, const Form& form, std::function<void(Reply)> done) {
  Reply refusal;
  int game = 0;
  const std::string* run = Need(form, "run", refusal);
  if (!NeedGame(form, refusal, game) || !run) return done(std::move(refusal));
  // At most 18 digits keeps std::stoll in range: 999999999999999999 still fits in 64 bits, while
  // some 19-digit numbers do not, and stoll would throw.
  if (run->empty() || run->size() > 18 ||
      !std::all_of(run->begin(), run->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return done(Refused("bad run"));
  if (ctx.verifier.empty()) return done({200, "null"});
  // Making a ghost starts a verifier process and waits for it, which is too long for the thread
  // that took the request.
  ctx.store->Defer(
      [store = ctx.store, verifier = ctx.verifier, game, id = std::stoll(*run), done = std::move(done)](bool go) {
        if (!go) return done({503, "Error: storage"});
        RunJob job;
        std::string track;
        if (!ghostCache.Find(game, id, track)) {
          // CheckedRun fills the job that MakeGhost then replays, so the order counts. A failure
          // of either is answered "null" and not cached, so a run still waiting for its check can
          // be found on a later request.
          if (!store->CheckedRun(game, id, job) || !MakeGhost(verifier, job, kMaxGhostBytes, track))
            return done({200, "null"});
          ghostCache.Keep(game, id, track);
        }
        // Moved only after Keep has taken its copy; the other way round the cache would hold an
        // emptied string.
        Reply r{200, std::move(track)};
        // Set for a real track only; the "null" answers keep the default text type.
        r.contentType = "application/octet-stream";
        done(std::move(r));
      });
}

void RunStatus(RouteContext& ctx, std::function<void(Reply)> done) {
  ctx.store->Defer([store = ctx.store, pace = ctx.checksPerSecond, done = std::move(done)](bool run) {
    RunCounts c;
    if (!run || !store->CountRuns(c)) return done({503, "Error: storage"});
    // A negative pace from the store means it has none, and this server's own is used. With no
    // pace function either, 0.00 is printed; a pace of 0 from the store is printed as it is.
    char line[256];
    std::snprintf(
        line, sizeof line, "pending=%lld checking=%lld checked=%lld refused=%lld unchecked=%lld checksPerSecond=%.2f",
        static_cast<long long>(c.pending), static_cast<long long>(c.checking), static_cast<long long>(c.checked),
        static_cast<long long>(c.refused), static_cast<long long>(c.unchecked),
        // Every checker's pace where the database knows it (checkers may run elsewhere).
        c.checksPerSecond >= 0 ? c.checksPerSecond
        : pace                 ? pace()
                               : 0.0);
    done({200, line});
  });
}

}  // namespace

void HandleRequest(RouteContext& ctx, const Request& req, std::function<void(Reply)> done) {
  // Just a start value: a social path never reaches the switch, and for others FindScript has set
  // it.
  Script script = Script::post;
  bool social = req.path.starts_with("/Social");
  // Anything else: a short plain reply, never a page that echoes the request.
  if (!social && !FindScript(req.path, script)) return done({404, "Error: no such script"});
  // Checked after the path, so a GET of an unknown path gets 404 and a GET of a known script 405,
  // both before the body is parsed.
  if (req.method != "POST") return done({405, "Error: POST a form"});
  Form form;
  Reply refusal;
  if (!ReadForm(req, form, refusal)) return done(std::move(refusal));
  if (social) {
    // `done` is not moved here, because a false result means nobody has answered and the 404 still
    // needs it.
    if (!HandleSocial(ctx, req, form, done)) done({404, "Error: no such script"});
    return;
  }
  switch (script) {
    case Script::post: {
      ScorePost post;
      if (!CheckPost(form, post, refusal)) return done(std::move(refusal));
      std::string idUser = post.idUser;
      // Only the pointers to the store and the limits are captured, not ctx, so both objects must
      // outlive any work still queued.
      CheckPostToken(ctx, form, idUser, req.abandoned, std::move(done),
                     [store = ctx.store, limits = ctx.limits, post = std::move(post),
                      abandoned = req.abandoned](std::function<void(Reply)> done) mutable {
                       // After the token check: nobody can use up another player's posts.
                       std::string why;
                       // The budget is charged in races, not posts: 2 wins and 1 loss count as 3.
                       // Without limits the post goes straight to the store.
                       if (limits && !limits->AllowPost(post.idUser, post.win + post.lose + post.fail, why))
                         return done({429, "Error: " + why});
                       // Answered "Done" only once committed.
                       store->Post(
                           std::move(post),
                           [done = std::move(done)](bool stored) {
                             done(stored ? Reply{200, "Done"} : Reply{503, "Error: not stored"});
                           },
                           abandoned);
                     });
      return;
    }
    case Script::world:
    case Script::country:
    case Script::multiplayer: {
      ListKind kind = script == Script::world     ? ListKind::world
                      : script == Script::country ? ListKind::country
                                                  : ListKind::multiplayer;
      ListQuery query;
      if (!CheckList(form, kind, ctx.maxRows, query, refusal)) return done(std::move(refusal));
      // Same answer as for an empty list, without taking a place in the store's queue.
      if (query.limit <= 0) return done({200, "null"});
      ctx.store->ListAsync(
          std::move(query),
          [done = std::move(done)](bool ok, std::string rows) {
            if (!ok) return done({503, "Error: storage"});
            done({200, rows.empty() ? std::string("null") : std::move(rows)});
          },
          req.abandoned);
      return;
    }
    case Script::mission:
    case Script::challenge: return done(GetDaily(ctx, script == Script::mission, form));
    case Script::startRun: return StartRun(ctx, form, req.abandoned, std::move(done));
    case Script::postRun: return PostRun(ctx, form, req.abandoned, std::move(done));
    case Script::myRuns: return MyRuns(ctx, form, req.abandoned, std::move(done));
    // Reads no field, yet the request must still have been a POSTed form to get this far.
    case Script::runStatus: return RunStatus(ctx, std::move(done));
    case Script::getRun: return GetRun(ctx, form, std::move(done));
  }
}

// The same day GetDaily uses, fixed day included, so other code cannot drift from the missions'
// date.
std::chrono::year_month_day ServerDay(const RouteContext& ctx) { return Today(ctx); }

// For social paths only the prefix is tested, so a true result may still end in a 404 from
// HandleRequest.
bool IsScoreRoute(std::string_view path) {
  Script script = Script::post;
  return path.starts_with("/Social") || FindScript(path, script);
}

// The position in kGameTables is what gets stored, so new tables go at the end and existing ones
// keep their place.
int GameTableIndex(std::string_view table) {
  for (size_t i = 0; i < std::size(kGameTables); ++i)
    if (kGameTables[i] == table) return static_cast<int>(i);
  return -1;
}

}  // namespace scoresrv
