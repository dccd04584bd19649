#pragma once
// The six scripts of the game's score server, apart from any HTTP library: a request's head
// fields and body in, one plain-text reply out.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Daily.h"
#include "Limits.h"
#include "ScoreStore.h"

namespace scoresrv {

struct RouteContext {
  ScoreStore* store = nullptr;
  DailyData daily;
  int maxRows = 100;                                    // rows per list, whatever "limit" asks
  std::optional<std::chrono::year_month_day> fixedDay;  // else the server's local date
  size_t maxRecording = 256 * 1024;                     // bytes of a run's recording
  std::function<double()> checksPerSecond;              // the checkers' pace, for the status route
  Limits* limits = nullptr;                             // none: nothing is rate-limited
  std::string verifier;                                 // quorvane-verify, which makes a run's ghost
};

struct Request {
  std::string_view method, path, contentType, body;  // path without the query
  std::string_view address;                          // the peer's, for per-address limits
  Abandoned abandoned;                               // set once nobody waits for the answer: the store drops the work
  // The head fields the web front reads (the game's files, and the score routes from a page).
  std::string_view target;  // path with the query, as sent
  std::string_view host, origin, acceptEncoding, ifNoneMatch, ifModifiedSince;
};

struct Reply {
  Reply() = default;
  Reply(int status, std::string body) : status(status), body(std::move(body)) {}

  int status = 200;
  std::string body;
  std::string contentType;                                   // empty: text/plain; charset=utf-8
  std::vector<std::pair<std::string, std::string>> headers;  // more head fields
  bool headOnly = false;                                     // a HEAD: Content-Length as for GET, no body
};

class Form;

// The field checks of the scripts on a parsed form: false with the refusal set.
bool CheckPost(const Form& form, ScorePost& post, Reply& refusal);
bool CheckList(const Form& form, ListKind kind, int maxRows, ListQuery& query, Reply& refusal);

// Answers one request. `done` is called exactly once: at once, or from a store thread when
// the database has answered (or refused: a full queue, an abandoned request).
void HandleRequest(RouteContext& context, const Request& request, std::function<void(Reply)> done);

// The day the server goes by (missions, the invite budget): never the game's clock.
std::chrono::year_month_day ServerDay(const RouteContext& context);

// Whether a path is one of the score scripts (or the social ones), whatever the method.
bool IsScoreRoute(std::string_view path);

// The game tables the score scripts accept; the index is the stored game id.
int GameTableIndex(std::string_view table);

}  // namespace scoresrv
