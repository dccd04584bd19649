#pragma once
// The six scripts of the game's score server.
#include <chrono>
#include <optional>

#include "Daily.h"
#include "ScoreStore.h"

namespace httplib {
class Server;
}

namespace scoresrv {

struct RouteContext {
  ScoreStore* store = nullptr;
  DailyData daily;
  int maxRows = 100;                                  // rows per list, whatever "limit" asks
  size_t maxBody = 4096;                              // request body bytes
  std::optional<std::chrono::year_month_day> fixedDay; // else the server's local date
};

void InstallRoutes(httplib::Server& server, RouteContext& context);

// The game tables the score scripts accept; the index is the stored game id.
int GameTableIndex(std::string_view table);

} // namespace scoresrv
