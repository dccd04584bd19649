#include "Routes.h"

#include <httplib.h>

#include <ctime>

#include "Fields.h"
#include "Form.h"
#include "RequestLog.h"

namespace scoresrv {
namespace {

// The table names are only ever compared, never put into SQL.
constexpr std::string_view kGameTables[] = {"useQuorvane"};
constexpr std::string_view kMissionTable = "MissionsVesk";
constexpr std::string_view kChallengeTable = "ChallengeVesk";

void Reply(httplib::Response& res, int status, std::string body) {
  res.status = status;
  res.set_content(std::move(body), "text/plain; charset=utf-8");
}

void Refuse(httplib::Response& res, const std::string& why) { Reply(res, 400, "Error: " + why); }

// Reads the form body; on failure the reply is already set.
bool ReadForm(const httplib::Request& req, httplib::Response& res, Form& form) {
  if (!IsFormContentType(req.get_header_value("Content-Type"))) {
    Refuse(res, "expected a form (application/x-www-form-urlencoded)");
    return false;
  }
  std::string error;
  if (!form.Parse(req.body, error)) {
    Refuse(res, error);
    return false;
  }
  return true;
}

const std::string* Need(const Form& form, const char* name, httplib::Response& res) {
  const std::string* v = form.Find(name);
  if (!v) Refuse(res, std::string("missing field ") + name);
  return v;
}

bool NeedGame(const Form& form, httplib::Response& res, int& game) {
  const std::string* table = Need(form, "table", res);
  if (!table) return false;
  game = GameTableIndex(*table);
  if (game < 0) {
    Refuse(res, "unknown table");
    return false;
  }
  return true;
}

bool NeedCount(const Form& form, const char* name, int64_t max, httplib::Response& res,
               int64_t& out) {
  const std::string* v = Need(form, name, res);
  if (!v) return false;
  if (!ParseCount(*v, max, out)) {
    Refuse(res, std::string("bad ") + name);
    return false;
  }
  return true;
}

void PostScore(RouteContext& ctx, const httplib::Request& req, httplib::Response& res) {
  Form form;
  if (!ReadForm(req, res, form)) return;
  ScorePost post;
  std::string error;
  if (!NeedGame(form, res, post.game)) return;
  const std::string *id, *name, *avatar, *country;
  if (!(id = Need(form, "idUser", res)) || !(name = Need(form, "name", res)) ||
      !(avatar = Need(form, "avatar", res)) || !(country = Need(form, "country", res)))
    return;
  if (!CheckIdUser(*id, error) || !CleanName(*name, post.name, error) ||
      !CheckAvatar(*avatar, error) || !CheckCountry(*country, error)) {
    Refuse(res, error);
    return;
  }
  if (!NeedCount(form, "score", kMaxScore, res, post.score) ||
      !NeedCount(form, "win", kMaxCountPerPost, res, post.win) ||
      !NeedCount(form, "lose", kMaxCountPerPost, res, post.lose) ||
      !NeedCount(form, "fail", kMaxCountPerPost, res, post.fail))
    return;
  post.idUser = *id;
  post.avatar = *avatar;
  post.country = *country;
  if (!ctx.store->Post(post)) {
    Reply(res, 503, "Error: not stored");
    return;
  }
  Reply(res, 200, "Done");
}

void GetList(RouteContext& ctx, ListKind kind, const httplib::Request& req,
             httplib::Response& res) {
  Form form;
  if (!ReadForm(req, res, form)) return;
  int game;
  int64_t limit;
  if (!NeedGame(form, res, game) || !NeedCount(form, "limit", 1000000, res, limit)) return;
  std::string country;
  if (kind == ListKind::country) {
    const std::string* c = Need(form, "country", res);
    std::string error;
    if (!c) return;
    if (!CheckCountry(*c, error)) {
      Refuse(res, error);
      return;
    }
    country = *c;
  }
  // Optional: the asking player's own row is left out (a rival list holds other players only).
  // Older clients do not send it.
  std::string_view skipId;
  if (const std::string* id = form.Find("idUser")) {
    std::string error;
    if (!CheckIdUser(*id, error)) {
      Refuse(res, error);
      return;
    }
    skipId = *id;
  }
  if (limit > ctx.maxRows) limit = ctx.maxRows;
  std::string rows;
  if (limit > 0 && !ctx.store->List(kind, game, country, skipId, static_cast<int>(limit), rows)) {
    Reply(res, 503, "Error: storage");
    return;
  }
  Reply(res, 200, rows.empty() ? std::string("null") : std::move(rows));
}

std::chrono::year_month_day Today(const RouteContext& ctx) {
  if (ctx.fixedDay) return *ctx.fixedDay;
  std::time_t t = std::time(nullptr);
  std::tm tm;
  localtime_r(&t, &tm);
  return std::chrono::year_month_day{std::chrono::year(tm.tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(tm.tm_mday))};
}

void GetDaily(RouteContext& ctx, bool mission, const httplib::Request& req,
              httplib::Response& res) {
  Form form;
  if (!ReadForm(req, res, form)) return;
  const std::string* table = Need(form, "table", res);
  if (!table) return;
  if (*table != (mission ? kMissionTable : kChallengeTable)) {
    Refuse(res, "unknown table");
    return;
  }
  auto day = Today(ctx);
  std::string data = mission ? MissionOfDay(ctx.daily, day) : ChallengeOfDay(ctx.daily, day);
  // No line feed after the string: the game compares it whole and reads its last number as is.
  Reply(res, 200, data.empty() ? std::string("null") : std::move(data));
}

} // namespace

int GameTableIndex(std::string_view table) {
  for (size_t i = 0; i < std::size(kGameTables); ++i)
    if (kGameTables[i] == table) return static_cast<int>(i);
  return -1;
}

void InstallRoutes(httplib::Server& server, RouteContext& ctx) {
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  server.Post("/PostScoreQV.php", [&ctx](Req q, Res r) { PostScore(ctx, q, r); });
  server.Post("/GetScoreQV.php", [&ctx](Req q, Res r) { GetList(ctx, ListKind::world, q, r); });
  server.Post("/GetScoreCountryQV.php",
              [&ctx](Req q, Res r) { GetList(ctx, ListKind::country, q, r); });
  server.Post("/GetDataMultiplayerQV.php",
              [&ctx](Req q, Res r) { GetList(ctx, ListKind::multiplayer, q, r); });
  server.Post("/GetMissions.php", [&ctx](Req q, Res r) { GetDaily(ctx, true, q, r); });
  server.Post("/GetChallenge.php", [&ctx](Req q, Res r) { GetDaily(ctx, false, q, r); });

  // A declared body past the limit is refused before it is read: cpp-httplib would otherwise
  // read and discard all of it, holding a worker.
  server.set_pre_routing_handler([maxBody = ctx.maxBody](Req q, Res r) {
    MarkRequestStart();
    if (q.has_header("Content-Length")) {
      int64_t length;
      if (!ParseCount(q.get_header_value("Content-Length"), INT64_MAX, length) ||
          length > static_cast<int64_t>(maxBody)) {
        r.set_header("Connection", "close");
        Reply(r, 413, "Error: body too large");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Anything else: a short plain reply, never a page that echoes the request.
  server.set_error_handler([](Req, Res r) {
    if (r.body.empty())
      r.set_content(r.status == 404   ? "Error: no such script"
                    : r.status == 413 ? "Error: body too large"
                                      : "Error: refused",
                    "text/plain; charset=utf-8");
  });
  server.set_exception_handler([](Req, Res r, std::exception_ptr) {
    Reply(r, 500, "Error: internal");
  });
  server.set_logger([](Req q, const httplib::Response& r) { LogRequest(q, r); });
}

} // namespace scoresrv
