// quorvane-server: the game's score server.
//   quorvane-server --port N --db FILE|URI [--host 127.0.0.1] [--threads 8] [--data FILE]
//                   [--max-body 4096] [--max-rows 100] [--date YYYY-MM-DD] [--sync normal|full]
//                   [--keep-alive 2] [--head-timeout 5] [--body-timeout 5]
//                   [--max-connections 4096] [--max-per-address 64] [--handle-timeout 5]
//                   [--db-timeout 5] [--max-queue 1024] [--web DIR] [--cors-origins A,B]
//                   [--token-idle 90] [--friend-tries 20] [--post-rate 30]
//                   [--reader-cache 16] [--mmap 1024] [--verifier PATH] [--checkers 2]
//                   [--check-timeout 600]
// Prints "listening on HOST:PORT" on stdout once it accepts requests (--port 0 picks a free port).
//   quorvane-server --checker-only --db URI --verifier PATH [--checkers 2] [--check-timeout 600]
// only checks runs waiting in the PostgreSQL database (prints "checking with N checkers").
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Daily.h"
#include "Fields.h"
#include "HttpServer.h"
#include "PgRuns.h"
#include "RequestLog.h"
#include "Routes.h"
#include "RunChecker.h"
#include "ScoreStore.h"
#include "WebFront.h"

namespace {

struct Flags {
  std::string host = "127.0.0.1";
  int64_t port = -1;
  std::string db;
  std::string data = QUORVANE_SERVER_DATA;
  int64_t threads = 8;
  int64_t maxBody = 4096;  // with --verifier at least a recording's room
  int64_t maxRows = 100;
  int64_t keepAlive = 2;
  int64_t headTimeout = 5;
  int64_t bodyTimeout = 5;
  int64_t maxConnections = 4096;
  int64_t maxPerAddress = 64;
  int64_t handleTimeout = 5;
  int64_t dbTimeout = 5;
  int64_t maxQueue = 1024;
  std::string date;
  bool syncFull = false;
  std::string web;
  std::string corsOrigins;
  std::string verifier;  // quorvane-verify: runs are checked, lists show checked bests
  int64_t checkers = 2;
  int64_t checkTimeout = scoresrv::kCheckTimeoutS;
  bool checkerOnly = false;  // no web side: check runs from the shared database until stopped
  int64_t tokenIdleS = 90 * 86400;
  int64_t friendTries = 20;
  int64_t postRate = 30;
  int64_t readerCacheMb = 16;
  int64_t mmapMb = 1024;
};

const char* kUsage =
    "usage: quorvane-server --port N --db FILE|postgresql://URI [--host ADDR] [--threads N]\n"
    "                       [--data FILE] [--max-body BYTES] [--max-rows N] [--date YYYY-MM-DD]\n"
    "                       [--sync normal|full] [--keep-alive SECONDS] [--head-timeout SECONDS]\n"
    "                       [--body-timeout SECONDS] [--max-connections N] [--max-per-address N]\n"
    "                       [--handle-timeout SECONDS] [--db-timeout SECONDS] [--max-queue N]\n"
    "                       [--web DIR] [--cors-origins ORIGIN,ORIGIN...] [--token-idle DAYS|Ns]\n"
    "                       [--friend-tries N] [--post-rate N] [--verifier PATH] [--checkers N]\n"
    "                       [--reader-cache MB] [--mmap MB] [--check-timeout SECONDS]\n"
    "       quorvane-server --checker-only --db postgresql://URI --verifier PATH [--checkers N]\n"
    "                       [--check-timeout SECONDS] [--db-timeout SECONDS]\n";

bool ParseFlags(int argc, char** argv, Flags& f, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      error.clear();
      return false;
    }
    if (name == "--checker-only") {
      f.checkerOnly = true;
      continue;
    }
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return false;
    }
    std::string value = argv[++i];
    auto number = [&](int64_t min, int64_t max, int64_t& out) {
      if (!scoresrv::ParseCount(value, max, out) || out < min) {
        error = name + ": expected a number from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
      }
      return true;
    };
    if (name == "--host")
      f.host = value;
    else if (name == "--port") {
      if (!number(0, 65535, f.port)) return false;
    } else if (name == "--db")
      f.db = value;
    else if (name == "--data")
      f.data = value;
    else if (name == "--threads") {
      if (!number(1, 256, f.threads)) return false;
    } else if (name == "--max-body") {
      if (!number(64, 1 << 20, f.maxBody)) return false;
    } else if (name == "--max-rows") {
      if (!number(1, 1000, f.maxRows)) return false;
    } else if (name == "--keep-alive") {
      if (!number(0, 60, f.keepAlive)) return false;
    } else if (name == "--head-timeout") {
      if (!number(1, 60, f.headTimeout)) return false;
    } else if (name == "--body-timeout") {
      if (!number(1, 60, f.bodyTimeout)) return false;
    } else if (name == "--max-connections") {
      if (!number(1, 1000000, f.maxConnections)) return false;
    } else if (name == "--max-per-address") {
      if (!number(1, 1000000, f.maxPerAddress)) return false;
    } else if (name == "--handle-timeout") {
      if (!number(1, 60, f.handleTimeout)) return false;
    } else if (name == "--db-timeout") {
      if (!number(2, 600, f.dbTimeout)) return false;
    } else if (name == "--max-queue") {
      if (!number(1, 1000000, f.maxQueue)) return false;
    } else if (name == "--token-idle") {
      // Days, or seconds with an "s" after them; 0: tokens never expire.
      bool seconds = !value.empty() && value.back() == 's';
      if (seconds) value.pop_back();
      if (!number(0, seconds ? 100LL * 365 * 86400 : 100 * 365, f.tokenIdleS)) return false;
      if (!seconds) f.tokenIdleS *= 86400;
    } else if (name == "--friend-tries") {
      if (!number(0, 1000000, f.friendTries)) return false;
    } else if (name == "--post-rate") {
      if (!number(0, 1000000, f.postRate)) return false;
    } else if (name == "--reader-cache") {
      if (!number(0, 1 << 16, f.readerCacheMb)) return false;
    } else if (name == "--mmap") {
      if (!number(0, 1 << 20, f.mmapMb)) return false;
    } else if (name == "--date")
      f.date = value;
    else if (name == "--web")
      f.web = value;
    else if (name == "--cors-origins")
      f.corsOrigins = value;
    else if (name == "--verifier")
      f.verifier = value;
    else if (name == "--checkers") {
      if (!number(0, 256, f.checkers)) return false;
    } else if (name == "--check-timeout") {
      if (!number(1, 86400, f.checkTimeout)) return false;
    } else if (name == "--sync") {
      if (value != "normal" && value != "full") {
        error = "--sync: normal or full";
        return false;
      }
      f.syncFull = value == "full";
    } else {
      error = "unknown flag " + name;
      return false;
    }
  }
  if (f.checkerOnly) {
    if (!scoresrv::ScoreStore::IsPostgresUri(f.db) || f.verifier.empty() || f.checkers < 1) {
      error = "--checker-only needs a PostgreSQL --db, --verifier and one checker at least";
      return false;
    }
    return true;
  }
  if (f.port < 0 || f.db.empty()) {
    error = "--port and --db are required";
    return false;
  }
  return true;
}

// Each connection is a descriptor: allow as many as the connection cap wants, where the hard
// limit lets us.
void RaiseDescriptorLimit(int64_t connections) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // 4096 connections ask for 4160 descriptors; the extra 64 leave room for those that are not
  // clients, such as the listening socket and the database.
  rlim_t want = static_cast<rlim_t>(connections) + 64;
  if (limit.rlim_cur >= want) return;
  // Just the soft limit moves, which needs no privilege up to the hard one. With a hard limit of
  // 1024 the result is 1024, and the server starts all the same.
  limit.rlim_cur = std::min(want, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// A process of checkers alone, on the database the web processes share: the runs they take
// are the oldest pending ones no other checker holds.
int CheckOnly(const Flags& flags, const scoresrv::ScoreStore::Options& options, const sigset_t& stopSignals) {
  std::string error;
  auto runs = scoresrv::PgRuns::Open(options, error);
  if (!runs) {
    std::fprintf(stderr, "quorvane-server: PostgreSQL: %s\n", error.c_str());
    return 1;
  }
  auto checker = std::make_unique<scoresrv::RunChecker>(*runs, flags.verifier, static_cast<int>(flags.checkers),
                                                        flags.checkTimeout);
  scoresrv::LogLine("checking runs with " + std::to_string(flags.checkers) + " checkers");
  std::printf("checking with %lld checkers\n", static_cast<long long>(flags.checkers));
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stopSignals, &sig);
  scoresrv::LogLine(sig == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
  checker.reset();  // the checks under way finish and are stored
  runs.reset();
  scoresrv::LogLine("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Flags flags;
  // An installed server has no source tree: its data sits under the prefix, beside bin/.
  if (std::FILE* shipped = std::fopen(flags.data.c_str(), "rb"))
    std::fclose(shipped);
  else {
    std::string exe = argv[0];
    std::string dir = exe.find('/') == std::string::npos ? "." : exe.substr(0, exe.rfind('/'));
    flags.data = dir + "/" QUORVANE_SERVER_INSTALL_DATA_REL "/daily.json";
  }
  std::string error;
  if (!ParseFlags(argc, argv, flags, error)) {
    if (!error.empty()) std::fprintf(stderr, "quorvane-server: %s\n", error.c_str());
    std::fputs(kUsage, error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }

  // Signals go to one waiting thread, never into the middle of a worker.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  if (scoresrv::ScoreStore::HasPassword(flags.db)) {
    scoresrv::LogLine(
        "warning: --db carries a password, which other users see in the process list: put it in a "
        "password file (PGPASSFILE) or a service file (PGSERVICEFILE, --db service=NAME)");
    // Hidden from the process list from here on, at least.
    for (int i = 1; i + 1 < argc; ++i)
      if (std::strcmp(argv[i], "--db") == 0) std::memset(argv[i + 1], '*', std::strlen(argv[i + 1]));
  }
  // A claim outlives the longest check, so only a checker that stopped talking loses it.
  const int64_t claimTimeoutS = flags.checkTimeout + 10;
  if (flags.checkerOnly) {
    // Nothing of the web side: a checker's machine needs the database and the verifier only.
    scoresrv::ScoreStore::Options options;
    options.db = flags.db;
    options.dbTimeoutS = static_cast<int>(flags.dbTimeout);
    options.claimTimeoutS = claimTimeoutS;
    return CheckOnly(flags, options, stopSignals);
  }

  scoresrv::RouteContext context;
  if (!flags.date.empty()) {
    std::chrono::year_month_day day;
    if (!scoresrv::ParseDate(flags.date, day)) {
      std::fprintf(stderr, "quorvane-server: --date: expected YYYY-MM-DD\n");
      return 2;
    }
    context.fixedDay = day;
  }
  if (!flags.data.empty() && !scoresrv::LoadDaily(flags.data, context.daily, error)) {
    std::fprintf(stderr, "quorvane-server: %s\n", error.c_str());
    return 1;
  }
  context.maxRows = static_cast<int>(flags.maxRows);

  scoresrv::WebOptions web;
  if (!flags.web.empty()) {
    // Resolved once: every file served must resolve to somewhere under this.
    char real[PATH_MAX];
    struct stat st {};
    if (!::realpath(flags.web.c_str(), real) || ::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "quorvane-server: --web: %s is not a folder\n", flags.web.c_str());
      return 2;
    }
    web.root = real;
  }
  web.corsOrigins = scoresrv::ParseOrigins(flags.corsOrigins);
  {
    // privacy.html and links.txt beside the daily data, defaults where there are none.
    std::vector<std::string> warnings;
    const std::string folder =
        flags.data.find('/') == std::string::npos ? "." : flags.data.substr(0, flags.data.rfind('/'));
    web.pages = scoresrv::LoadSitePages(folder, warnings);
    web.pages.haveGame = !web.root.empty();
    for (const std::string& w : warnings) scoresrv::LogLine("warning: " + w);
  }

  scoresrv::ScoreStore::Options storeOptions;
  storeOptions.claimTimeoutS = claimTimeoutS;
  storeOptions.db = flags.db;
  storeOptions.syncFull = flags.syncFull;
  storeOptions.maxQueue = static_cast<size_t>(flags.maxQueue);
  storeOptions.dbTimeoutS = static_cast<int>(flags.dbTimeout);
  storeOptions.checkedLists = !flags.verifier.empty();
  storeOptions.tokenIdleS = flags.tokenIdleS;
  storeOptions.readerCacheMb = flags.readerCacheMb;
  storeOptions.mmapMb = flags.mmapMb;
  auto store = scoresrv::ScoreStore::Open(storeOptions, error);
  if (!store) {
    // A URI may carry a password: name the backend, not the address.
    std::string what = scoresrv::ScoreStore::IsPostgresUri(flags.db) ? "PostgreSQL" : flags.db;
    std::fprintf(stderr, "quorvane-server: %s: %s\n", what.c_str(), error.c_str());
    return 1;
  }
  context.store = store.get();
  std::unique_ptr<scoresrv::RunChecker> checker;
  if (!flags.verifier.empty()) {
    checker = std::make_unique<scoresrv::RunChecker>(*store, flags.verifier, static_cast<int>(flags.checkers),
                                                     flags.checkTimeout);
    context.verifier = flags.verifier;
    context.checksPerSecond = [c = checker.get()] { return c->checksPerSecond(); };
  }
  scoresrv::LimitOptions limitOptions;
  limitOptions.friendTries = flags.friendTries;
  limitOptions.postsPerMinute = flags.postRate;
  scoresrv::Limits limits(limitOptions);
  context.limits = &limits;
  RaiseDescriptorLimit(flags.maxConnections);

  scoresrv::HttpOptions http;
  http.host = flags.host;
  http.port = static_cast<int>(flags.port);
  http.threads = static_cast<int>(flags.threads);
  // A run's recording comes in the form: room for it once runs are checked.
  http.maxBody = static_cast<size_t>(flags.verifier.empty() ? flags.maxBody : std::max<int64_t>(flags.maxBody, 300000));
  http.headTimeout = std::chrono::seconds(flags.headTimeout);
  http.bodyTimeout = std::chrono::seconds(flags.bodyTimeout);
  http.keepAlive = std::chrono::seconds(flags.keepAlive);
  http.maxConnections = static_cast<size_t>(flags.maxConnections);
  http.maxPerAddress = static_cast<size_t>(flags.maxPerAddress);
  http.handleTimeout = std::chrono::seconds(flags.handleTimeout);
  scoresrv::HttpServer server(http, [&context, &web](const scoresrv::Request& req, auto done) {
    scoresrv::HandleWebRequest(context, web, req, std::move(done));
  });
  if (!server.Listen(error)) {
    std::fprintf(stderr, "quorvane-server: cannot listen on %s:%lld: %s\n", flags.host.c_str(),
                 static_cast<long long>(flags.port), error.c_str());
    return 1;
  }
  int port = server.port();

  std::atomic<bool> signalled{false}, runOver{false};
  std::thread signalWaiter([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    if (runOver) return;
    signalled = true;
    scoresrv::LogLine(sig == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
    server.Stop();
  });

  scoresrv::LogLine("listening on " + flags.host + ":" + std::to_string(port) + " with " +
                    std::to_string(flags.threads) + " threads");
  std::printf("listening on %s:%d\n", flags.host.c_str(), port);
  std::fflush(stdout);

  server.Run();
  runOver = true;
  checker.reset();
  // Every request in hand has been answered: every "Done" sent was committed before it was.
  store->Close();
  store.reset();
  bool clean = signalled;
  if (!clean) pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  scoresrv::LogLine(clean ? "stopped" : "stopped: the listening socket failed");
  return clean ? 0 : 1;
}
