#pragma once
// The six scripts of the game's score server, apart from any HTTP library: a request's head
// fields and body in, one plain-text reply out.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Daily.h"
#include "ScoreStore.h"

namespace scoresrv {

struct RouteContext {
  ScoreStore* store = nullptr;
  DailyData daily;
  int maxRows = 100;                                    // rows per list, whatever "limit" asks
  std::optional<std::chrono::year_month_day> fixedDay;  // else the server's local date
};

struct Request {
  std::string_view method, path, contentType, body;  // path without the query
  Abandoned abandoned;                               // set once nobody waits for the answer: the store drops the work
};

struct Reply {
  int status = 200;
  std::string body;  // sent as text/plain; charset=utf-8
};

class Form;

// The field checks of the scripts on a parsed form: false with the refusal set.
bool CheckPost(const Form& form, ScorePost& post, Reply& refusal);
bool CheckList(const Form& form, ListKind kind, int maxRows, ListQuery& query, Reply& refusal);

// Answers one request. `done` is called exactly once: at once, or from a store thread when
// the database has answered (or refused: a full queue, an abandoned request).
void HandleRequest(RouteContext& context, const Request& request, std::function<void(Reply)> done);

// The game tables the score scripts accept; the index is the stored game id.
int GameTableIndex(std::string_view table);

}  // namespace scoresrv
