// Requests per second and latency of the score server on loopback: posting a score and
// fetching the country list, on SQLite (2 and 8 server threads) and on PostgreSQL (one process,
// and two processes on one database, 2 threads each). PostgreSQL runs in a throwaway cluster
// with its default durability (every commit flushed), unless --pg names a database to use.
// The table holds --players players (a million unless told): a few thousand posted through the
// server, the rest filled straight into the database, so the lists read a file far larger
// than a default page cache.
//   quorvane_server_bench [--seconds S] [--server PATH] [--sync normal|full] [--pg URI]
//                         [--only sqlite|postgres] [--players N] [--request post|list]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Seed posts these as bench-0 to bench-4999, and main subtracts them from --players to size the
// fill: a million players leave 995000 rows for Fill.
constexpr int kSeedPlayers = 5000;
// Run, Seed and FillSql hard-code both the count of 20 and, in the SQL, the two-letter width, so a
// change to this list has to be carried into their modulo and substr arithmetic.
constexpr const char* kCountries[] = {"VN", "US", "FR", "DE", "BR", "JP", "IN", "GB", "ES", "IT",
                                      "RU", "KR", "MX", "CA", "AU", "PL", "TR", "ID", "TH", "NL"};

struct Server {
  pid_t pid = -1;
  int port = 0;

  // Forks the server on port 0, so the kernel picks a free one, and learns the choice from the
  // first line the child prints: the digits after its last colon. Returns false when no such line
  // comes.
  bool Start(const std::string& bin, const std::string& dir, const std::string& db, int threads,
             const std::string& sync) {
    int out[2];
    if (pipe(out) != 0) return false;
    // The child builds strings before it execs, which relies on no other thread running at the
    // fork. That holds because Run joins its clients before it returns.
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      // O_APPEND lets the two processes of one setup share the log without overwriting each other.
      // If the file can't be opened, the child keeps the bench's stderr.
      int log = ::open((dir + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) dup2(log, 2);  // the request log goes to a file, as in production
      close(out[0]);
      close(out[1]);
      std::string t = std::to_string(threads);
      // Every bench client comes from 127.0.0.1.
      execl(bin.c_str(), bin.c_str(), "--port", "0", "--db", db.c_str(), "--threads", t.c_str(), "--sync", sync.c_str(),
            "--max-per-address", "1000", static_cast<char*>(nullptr));
      // _exit skips the stdio flush, so output still buffered in the parent at the fork is not
      // printed a second time by the child.
      _exit(127);
    }
    // The parent has to drop its own write end, or a child that dies early would never give end of
    // file on the pipe and the loop would sit out the poll timeout.
    close(out[1]);
    std::string line;
    char buf[256];
    pollfd p{out[0], POLLIN, 0};
    // The line may arrive in pieces, so reading goes on until a newline. The 5000 ms limit applies
    // to each wait, not to the whole loop.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 5000) > 0) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    size_t colon = line.rfind(':');
    port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    return port > 0;
  }

  // Blocks until the process has exited, which main depends on: the SQLite file is filled, and the
  // directory removed, only after this returns. Resetting pid makes a second call do nothing.
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    pid = -1;
  }
};

class Connection {
 public:
  ~Connection() { Close(); }
  // source: the client's own loopback address (127.0.0.source), 0 for the kernel's choice.
  bool Open(int port, int source = 0) {
    Close();
    fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && source > 0) {
      // The port stays zero, so the kernel still chooses it and only the address is fixed. The
      // offset is added in host order before htonl: a source of 1 binds 127.0.0.2.
      sockaddr_in from{};
      from.sin_family = AF_INET;
      from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<uint32_t>(source));
      if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    // Without TCP_NODELAY, Nagle's algorithm could hold back a small segment until earlier data is
    // acknowledged, and that wait would show up as server latency.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
  }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
    buf.clear();
  }
  // One request, one reply; false when the connection failed or closed.
  bool Exchange(const std::string& request, int& status, std::string& body) {
    if (fd < 0) return false;
    // send may take only part of the request, so the loop carries on from the first unsent byte.
    for (size_t sent = 0; sent < request.size();) {
      ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    // Leftover bytes are dropped here, so the class handles one outstanding request at a time and
    // no pipelining.
    buf.clear();
    size_t head = std::string::npos, need = 0;
    for (;;) {
      char chunk[8192];
      ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buf.append(chunk, static_cast<size_t>(n));
      if (head == std::string::npos) {
        head = buf.find("\r\n\r\n");
        if (head == std::string::npos) continue;
        // The length is read once, when the blank line has arrived. The header name with its colon
        // is 15 characters, and strtoul skips the space after it. With the blank line at offset
        // 100 and a length of 4, need is 100 + 4 + 4 = 108. A reply with no such header counts as
        // having an empty body.
        const char* cl = strcasestr(buf.c_str(), "content-length:");
        need = head + 4 + (cl ? std::strtoul(cl + 15, nullptr, 10) : 0);
      }
      if (buf.size() >= need) break;
    }
    // The status code follows "HTTP/1.1 ", which is nine characters long.
    status = std::atoi(buf.c_str() + 9);
    body.assign(buf, head + 4, need - head - 4);
    return true;
  }

 private:
  int fd = -1;
  std::string buf;
};

// HTTP/1.1 connections persist by default, so only the closing case needs a header.
std::string Request(const std::string& path, const std::string& body, bool keepAlive) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (keepAlive ? "" : "Connection: close\r\n") +
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Everything but the score and country follows from the player number, so repeated posts for one
// player differ only in score. The plus sign is a form-encoded space.
std::string PostBody(int player, long long score, const char* country) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "table=useQuorvane&idUser=bench-%d&name=Player+%d&avatar=Null&score=%lld"
                "&country=%s&win=%d&lose=0&fail=0",
                player, player, score, country, player % 3 == 0 ? 1 : 0);
  return buf;
}

// Latencies are in milliseconds. requests and perSecond count successful exchanges only; failures
// appear in errors alone.
struct Result {
  double perSecond = 0, p50 = 0, p99 = 0, max = 0;
  long long requests = 0, errors = 0;
};

enum class Kind { post, countryList };

// Client c talks to ports[c % ports.size()].
// ownAddress: each client connects from an address of its own, as players' phones do; from one
// address, the bench's own kernel spends the time hunting free ports among the closed ones.
Result Run(const std::vector<int>& ports, Kind kind, bool keepAlive, bool ownAddress, int clients, double seconds) {
  std::atomic<bool> stop{false};
  std::atomic<long long> errors{0};
  // Each client writes to its own vector, so no lock is needed. The outer vector gets its full
  // size before the threads start, which keeps their references valid.
  std::vector<std::vector<uint32_t>> latencies(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  auto start = Clock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      const int port = ports[static_cast<size_t>(c) % ports.size()];
      // Fixed seeds (1, 7920, 15839 and so on) give each client the same request sequence in every
      // run.
      std::mt19937 rng(static_cast<unsigned>(c * 7919 + 1));
      Connection conn;
      auto& lat = latencies[static_cast<size_t>(c)];
      lat.reserve(200000);
      std::string body;
      int status;
      while (!stop.load(std::memory_order_relaxed)) {
        std::string req;
        if (kind == Kind::post) {
          // Ids run from 0 to 19999: the first 5000 are those Seed posted, the rest are new to the
          // table at first. Taking the country from the id keeps it the same for a player on every
          // post.
          int player = static_cast<int>(rng() % 20000);
          req = Request("/PostScoreQV.php", PostBody(player, rng() % 1000000, kCountries[player % 20]), keepAlive);
        } else {
          req = Request("/GetScoreCountryQV.php",
                        std::string("table=useQuorvane&limit=30&country=") + kCountries[rng() % 20], keepAlive);
        }
        auto t0 = Clock::now();
        // A keep-alive client first tries its current connection; on the first pass, or after the
        // server has closed it, that fails and the request is sent once more on a new one. The
        // time covers both attempts, and for new connections it includes the connect.
        bool ok = (keepAlive && conn.Exchange(req, status, body)) ||
                  (conn.Open(port, ownAddress ? c + 1 : 0) && conn.Exchange(req, status, body));
        auto t1 = Clock::now();
        if (!keepAlive) conn.Close();
        // A list reply under 10 bytes counts as an error, so an empty list can't pass for a fast
        // answer.
        if (!ok || status != 200 || (kind == Kind::post && body != "Done") ||
            (kind == Kind::countryList && body.size() < 10)) {
          ++errors;
          conn.Close();
          continue;
        }
        lat.push_back(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count()));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  // Clients finish the request in hand after stop is set, so the rate is divided by the time up to
  // the last join, not by the nominal seconds.
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<uint32_t> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Result r;
  r.requests = static_cast<long long>(all.size());
  r.errors = errors;
  r.perSecond = static_cast<double>(all.size()) / elapsed;
  if (!all.empty()) {
    // Samples are microseconds, sorted. With 200 of them the median is index 100 and p99 is index
    // 198; 1500 becomes 1.500 ms.
    r.p50 = all[all.size() / 2] / 1000.0;
    r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)] / 1000.0;
    r.max = all.back() / 1000.0;
  }
  return r;
}

void Seed(int port) {
  Connection conn;
  conn.Open(port);
  int status;
  std::string body;
  for (int i = 0; i < kSeedPlayers; ++i) {
    // 7919 shares no factor with 1000000, so the scores are spread out and all different: player
    // 200 gets 1583800 % 1000000 = 583800.
    std::string req = Request("/PostScoreQV.php", PostBody(i, (i * 7919LL) % 1000000, kCountries[i % 20]), true);
    if (!conn.Exchange(req, status, body)) {
      conn.Open(port);
      conn.Exchange(req, status, body);
    }
  }
}

// Returns the command's output without trailing newlines, or an empty string when it fails.
// Commands that print nothing need "&& echo ok" so that success can be told from failure.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) return {};
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The players past the posted ones, written by the database's own shell in one statement.
std::string FillSql(int rows, bool pg) {
  std::string n = std::to_string(rows);
  std::string countries;
  for (const char* c : kCountries) countries += c;
  // The INSERT names no columns, so these ten values must match the order of the scores table.
  // Country codes are cut from the joined string: i = 3 starts at position 7 and gives DE. The
  // BIGINT cast matters on PostgreSQL, where a 32-bit product would overflow from i = 271182.
  std::string select = "SELECT 0, 'fill-' || i, 'Player ' || i, 'Null', substr('" + countries +
                       "', (i % 20) * 2 + 1, 2), (CAST(i AS BIGINT) * 7919) % 1000000, 1700000000000 + i, CASE WHEN i "
                       "% 3 = 0 THEN 1 ELSE 0 END, 0, 0";
  if (pg)
    return "INSERT INTO scores " + select + " FROM generate_series(0, " + n +
           " - 1) AS g(i);\nVACUUM ANALYZE scores;\n";
  // The recursion stops at n - 1, giving rows 0 to n - 1 as generate_series does. The checkpoint
  // comes after COMMIT because it can't complete inside the write transaction; it moves the WAL
  // into the database file and empties it.
  return "BEGIN;\nWITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM g WHERE i < " + n +
         " - 1)\nINSERT INTO scores " + select + " FROM g;\nCOMMIT;\nPRAGMA wal_checkpoint(TRUNCATE);\nANALYZE;\n";
}

bool Fill(const std::string& dir, const std::string& db, bool pg, int rows) {
  if (rows <= 0) return true;
  std::string file = dir + "/fill.sql";
  FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return false;
  std::fputs(FillSql(rows, pg).c_str(), f);
  std::fclose(f);
  // Without ON_ERROR_STOP, psql would carry on past a failed statement in the file and still exit
  // with zero.
  std::string cmd = pg ? "psql -q -v ON_ERROR_STOP=1 '" + db + "' -f '" + file + "' >/dev/null && echo ok"
                       : "sqlite3 '" + db + "' < '" + file + "' >/dev/null && echo ok";
  if (Shell(cmd) != "ok") return false;
  // The fill's own WAL sets off checkpoints that would run through the measured lines: one now,
  // so the lines start from a finished one. Needs a superuser; a database given without one
  // simply skips it.
  if (pg) Shell("psql -q '" + db + "' -c CHECKPOINT >/dev/null 2>&1");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 2.0;
  std::string bin = QUORVANE_SERVER_BIN;
  std::string sync = "normal", pgUri, only;
  int players = 1000000;
  std::string request;
  // Options are read in pairs: a last flag without a value is ignored, and an unknown flag is
  // skipped along with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds"))
      seconds = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--server"))
      bin = argv[i + 1];
    else if (!std::strcmp(argv[i], "--sync"))
      sync = argv[i + 1];
    else if (!std::strcmp(argv[i], "--pg"))
      pgUri = argv[i + 1];
    else if (!std::strcmp(argv[i], "--only"))
      only = argv[i + 1];
    else if (!std::strcmp(argv[i], "--request"))
      request = argv[i + 1];
    else if (!std::strcmp(argv[i], "--players"))
      players = std::atoi(argv[i + 1]);
  }
  // An ignored signal stays ignored across exec, so the servers and shells started from here
  // inherit this too.
  signal(SIGPIPE, SIG_IGN);
  std::string cluster;
  if (only != "sqlite" && pgUri.empty()) {
    cluster = (std::filesystem::temp_directory_path() / ("qvbench-pg-" + std::to_string(getpid()))).string();
    pgUri = Shell("QV_PG_DURABLE=1 bash " QV_PG_CLUSTER_SCRIPT " start " + cluster);
    if (pgUri.empty()) {
      std::fprintf(stderr, "cannot start a PostgreSQL cluster\n");
      return 1;
    }
  }
  // Seed posts its 5000 players whatever --players says, so the printed figure never goes below
  // that.
  std::printf(
      "score server on loopback, %.1f s per line, %d players in 20 countries, "
      "SQLite --sync %s, PostgreSQL %s\n",
      seconds, std::max(players, kSeedPlayers), sync.c_str(),
      cluster.empty() ? "as given" : "in a throwaway cluster, synchronous_commit=on");
  std::printf("%-10s %-5s %-7s %-13s %-11s %7s %10s %8s %8s %8s %7s\n", "database", "procs", "threads", "request",
              "connection", "clients", "req/s", "p50 ms", "p99 ms", "max ms", "errors");
  struct Setup {
    bool pg;
    int processes, threads;
  };
  const Setup setups[] = {{false, 1, 2}, {false, 1, 8}, {true, 1, 2}, {true, 2, 2}};
  int round = 0;
  int status = 0;
  for (const Setup& setup : setups) {
    if ((setup.pg && only == "sqlite") || (!setup.pg && only == "postgres")) continue;
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("qvbench-" + std::to_string(getpid()) + "-" + std::to_string(++round)))
                          .string();
    std::filesystem::create_directories(dir);
    std::string db = dir + "/bench.db";
    if (setup.pg) {
      // A fresh database for each setup.
      std::string name = "qvbench_" + std::to_string(getpid()) + "_" + std::to_string(round);
      if (Shell("psql -q '" + pgUri + "' -c 'CREATE DATABASE " + name + "' && echo ok") != "ok") {
        std::fprintf(stderr, "cannot create database %s\n", name.c_str());
        status = 1;
        break;
      }
      // The search starts past "://" so that its own slashes don't match. The server part is kept,
      // the database name replaced, and any query string put back at the end.
      size_t slash = pgUri.find('/', pgUri.find("://") + 3), q = pgUri.find('?');
      db = pgUri.substr(0, slash) + "/" + name + (q == std::string::npos ? "" : pgUri.substr(q));
    }
    const int fillRows = players - kSeedPlayers;
    // PostgreSQL takes the other order: its servers start first and create the table, and Fill
    // then runs beside them, before any client connects.
    if (!setup.pg && fillRows > 0) {
      // The server makes the schema; the file is filled while no server has it open.
      Server first;
      if (!first.Start(bin, dir, db, setup.threads, sync)) {
        std::fprintf(stderr, "cannot start %s\n", bin.c_str());
        return 1;
      }
      first.Stop();
      if (!Fill(dir, db, false, fillRows)) {
        std::fprintf(stderr, "cannot fill %s\n", db.c_str());
        return 1;
      }
    }
    std::vector<Server> servers(static_cast<size_t>(setup.processes));
    std::vector<int> ports;
    for (auto& server : servers) {
      if (!server.Start(bin, dir, db, setup.threads, sync)) {
        std::fprintf(stderr, "cannot start %s\n", bin.c_str());
        return 1;
      }
      ports.push_back(server.port);
    }
    if (setup.pg && !Fill(dir, db, true, fillRows)) {
      std::fprintf(stderr, "cannot fill %s\n", db.c_str());
      return 1;
    }
    // One port is enough, since all processes of a setup share one database.
    Seed(ports[0]);
    struct Line {
      Kind kind;
      bool keepAlive, ownAddress;
      int clients;
    };
    const Line lines[] = {
        {Kind::post, true, false, 16},         {Kind::post, false, false, 16},
        {Kind::post, false, true, 16},         {Kind::countryList, true, false, 16},
        {Kind::countryList, false, false, 16}, {Kind::countryList, false, true, 16},
    };
    // The lines run in turn on the same database, so later ones also meet the rows that earlier
    // posts added.
    for (const Line& l : lines) {
      if ((request == "post" && l.kind != Kind::post) || (request == "list" && l.kind == Kind::post)) continue;
      Result r = Run(ports, l.kind, l.keepAlive, l.ownAddress, l.clients, seconds);
      std::printf("%-10s %-5d %-7d %-13s %-11s %7d %10.0f %8.3f %8.3f %8.3f %7lld\n",
                  setup.pg ? "PostgreSQL" : "SQLite", setup.processes, setup.threads,
                  l.kind == Kind::post ? "post score" : "country list",
                  l.keepAlive    ? "keep-alive"
                  : l.ownAddress ? "new, own ip"
                                 : "new each",
                  l.clients, r.perSecond, r.p50, r.p99, r.max, r.errors);
      std::fflush(stdout);
    }
    for (auto& server : servers) server.Stop();
    std::filesystem::remove_all(dir);
  }
  // cluster is set only when the bench started one itself, so a database given with --pg is not
  // stopped. The break above also leads here.
  if (!cluster.empty()) Shell("bash " QV_PG_CLUSTER_SCRIPT " stop " + cluster);
  return status;
}
