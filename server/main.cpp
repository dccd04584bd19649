// quorvane-server: the game's score server.
//   quorvane-server --port N --db FILE [--host 127.0.0.1] [--threads 8] [--data FILE]
//                   [--max-body 4096] [--max-rows 100] [--date YYYY-MM-DD] [--sync normal|full]
//                   [--keep-alive 2]
// Prints "listening on HOST:PORT" on stdout once it accepts requests (--port 0 picks a free port).
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Daily.h"
#include "Fields.h"
#include "RequestLog.h"
#include "Routes.h"
#include "ScoreStore.h"

namespace {

struct Flags {
  std::string host = "127.0.0.1";
  int64_t port = -1;
  std::string db;
  std::string data = QUORVANE_SERVER_DATA;
  int64_t threads = 8;
  int64_t maxBody = 4096;
  int64_t maxRows = 100;
  int64_t keepAlive = 2;
  std::string date;
  bool syncFull = false;
};

const char* kUsage =
    "usage: quorvane-server --port N --db FILE [--host ADDR] [--threads N] [--data FILE]\n"
    "                       [--max-body BYTES] [--max-rows N] [--date YYYY-MM-DD]\n"
    "                       [--sync normal|full] [--keep-alive SECONDS]\n";

bool ParseFlags(int argc, char** argv, Flags& f, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      error.clear();
      return false;
    }
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return false;
    }
    std::string value = argv[++i];
    auto number = [&](int64_t min, int64_t max, int64_t& out) {
      if (!scoresrv::ParseCount(value, max, out) || out < min) {
        error = name + ": expected a number from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
      }
      return true;
    };
    if (name == "--host") f.host = value;
    else if (name == "--port") { if (!number(0, 65535, f.port)) return false; }
    else if (name == "--db") f.db = value;
    else if (name == "--data") f.data = value;
    else if (name == "--threads") { if (!number(1, 256, f.threads)) return false; }
    else if (name == "--max-body") { if (!number(64, 1 << 20, f.maxBody)) return false; }
    else if (name == "--max-rows") { if (!number(1, 1000, f.maxRows)) return false; }
    else if (name == "--keep-alive") { if (!number(0, 60, f.keepAlive)) return false; }
    else if (name == "--date") f.date = value;
    else if (name == "--sync") {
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
  if (f.port < 0 || f.db.empty()) {
    error = "--port and --db are required";
    return false;
  }
  return true;
}

// cpp-httplib listens with a tiny backlog; a burst of connecting players would see dropped SYNs.
class Server : public httplib::Server {
public:
  void RaiseBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

} // namespace

int main(int argc, char** argv) {
  Flags flags;
  // An installed server has no source tree: its data sits under the prefix, beside bin/.
  if (std::FILE* shipped = std::fopen(flags.data.c_str(), "rb")) std::fclose(shipped);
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
  context.maxBody = static_cast<size_t>(flags.maxBody);

  auto store = scoresrv::ScoreStore::Open({flags.db, flags.syncFull}, error);
  if (!store) {
    std::fprintf(stderr, "quorvane-server: %s: %s\n", flags.db.c_str(), error.c_str());
    return 1;
  }
  context.store = store.get();

  Server server;
  size_t threads = static_cast<size_t>(flags.threads);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(static_cast<size_t>(flags.maxBody));
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  // Each kept-alive connection holds a worker while it idles; keep that short (0: no keep-alive).
  server.set_keep_alive_timeout(static_cast<time_t>(std::max<int64_t>(flags.keepAlive, 1)));
  server.set_keep_alive_max_count(flags.keepAlive == 0 ? 1 : 1000);
  server.set_tcp_nodelay(true);
  scoresrv::InstallRoutes(server, context);

  int port = static_cast<int>(flags.port);
  if (port == 0) {
    port = server.bind_to_any_port(flags.host);
    if (port < 0) port = 0;
  } else if (!server.bind_to_port(flags.host, port)) {
    port = 0;
  }
  if (port == 0) {
    std::fprintf(stderr, "quorvane-server: cannot listen on %s:%lld\n", flags.host.c_str(),
                 static_cast<long long>(flags.port));
    return 1;
  }
  server.RaiseBacklog();

  std::atomic<bool> signalled{false}, listenOver{false};
  std::thread signalWaiter([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    signalled = true;
    if (listenOver) return;
    scoresrv::LogLine(sig == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
    // stop() is ignored until the listen loop runs; a signal right at start-up must not be lost.
    while (!server.is_running() && !listenOver)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
  });

  scoresrv::LogLine("listening on " + flags.host + ":" + std::to_string(port) + " with " +
                    std::to_string(threads) + " threads");
  std::printf("listening on %s:%d\n", flags.host.c_str(), port);
  std::fflush(stdout);

  server.listen_after_bind();
  listenOver = true;
  // The workers have finished: every "Done" sent was committed before it was sent.
  store->Close();
  store.reset();
  bool clean = signalled;
  // The listen loop ended by itself (a socket error): wake the waiter so it can be joined.
  if (!clean) pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  scoresrv::LogLine(clean ? "stopped" : "stopped: the listening socket failed");
  return clean ? 0 : 1;
}
