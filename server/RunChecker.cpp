#include "RunChecker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "RequestLog.h"

extern char** environ;

namespace scoresrv {
namespace {

std::string Field(const std::string& line, const std::string& name) {
  size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return {};
  at += name.size() + 2;
  return line.substr(at, line.find(' ', at) - at);
}

// Starts `argv` with its output on a pipe (and its input on one when `input` is given); the
// child gets a clean signal mask, as the server blocks its stop signals and ignores SIGPIPE.
pid_t Spawn(const std::vector<char*>& argv, int* input, int& output) {
  int outFds[2], inFds[2] = {-1, -1};
  if (pipe2(outFds, O_CLOEXEC) != 0) return -1;
  if (input && pipe2(inFds, O_CLOEXEC) != 0) {
    close(outFds[0]);
    close(outFds[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFds[1], 1);
  if (input)
    posix_spawn_file_actions_adddup2(&actions, inFds[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(outFds[1]);
  if (input) close(inFds[0]);
  if (rc != 0) {
    close(outFds[0]);
    if (input) close(inFds[1]);
    return -1;
  }
  output = outFds[0];
  if (input) *input = inFds[1];
  return pid;
}

void Reap(pid_t pid, int* status = nullptr) {
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = st;
}

// Reads `fd` into `buf` until `done(buf)` holds: 1 then, 0 at the end of the output, -1 past
// the deadline.
template <class Done>
int ReadUntil(int fd, std::string& buf, std::chrono::steady_clock::time_point deadline, Done done) {
  char chunk[4096];
  while (!done(buf)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return -1;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (ready < 0 && errno != EINTR) return 0;
    if (ready <= 0) continue;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    if (buf.size() > (1u << 20)) return 0;  // no verifier says this much
    buf.append(chunk, static_cast<size_t>(n));
  }
  return 1;
}

// Runs the verifier on `file` and gives its exit code and output (-1: it could not run;
// kVerifierTimedOut: stopped after `timeoutS`).
int RunVerifier(const std::string& verifier, const std::string& file, const RunJob& job, std::string& out,
                const std::string& ghostOut = "", int64_t timeoutS = kCheckTimeoutS) {
  std::string score = std::to_string(job.score), coins = std::to_string(job.coins);
  std::vector<char*> argv = {const_cast<char*>(verifier.c_str()), const_cast<char*>(file.c_str()),
                             const_cast<char*>("--score"),        score.data(),
                             const_cast<char*>("--coins"),        coins.data(),
                             const_cast<char*>("--end"),          const_cast<char*>(job.end.c_str())};
  if (!ghostOut.empty()) {
    argv.push_back(const_cast<char*>("--ghost-out"));
    argv.push_back(const_cast<char*>(ghostOut.c_str()));
  }
  argv.push_back(nullptr);
  int output = -1;
  const pid_t pid = Spawn(argv, nullptr, output);
  if (pid < 0) return -1;
  int pipeFds[1] = {output};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutS);
  bool late = false;
  char buf[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{pipeFds[0], POLLIN, 0};
    int ready = left > 0 ? poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000))) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      if (left > 0) continue;
      late = true;  // a verifier that hangs must not hold a checker (and its claim) for ever
      kill(pid, SIGKILL);
      break;
    }
    ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    if (out.size() < (1u << 20)) out.append(buf, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  Reap(pid, &status);
  if (late) return kVerifierTimedOut;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A verifier process that checks run after run (quorvane-verify --batch): the game's data is
// loaded once, not once per run. A verifier that does not answer "verify batch ready" (an older
// one) is started once per run instead.
class BatchVerifier {
 public:
  explicit BatchVerifier(const std::string& verifier) : verifier_(verifier) {}
  ~BatchVerifier() { Close(); }

  // As RunVerifier; false when there is no batch process to ask (the caller starts one per run).
  bool Check(const std::string& file, const RunJob& job, std::string& out, int64_t timeoutS, int& code) {
    if (unsupported_) return false;
    // Fields with a tab or a line break would read as other arguments: those go one per run.
    for (const std::string* f : {&file, &job.end})
      if (f->find_first_of("\t\r\n") != std::string::npos) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutS);
    // A batch process that died between runs (or on this one, not by its fault) is started
    // again once; a check that died in a live batch is the run's own.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (pid_ < 0) {
        const int started = Start(deadline);
        if (started == 0) return false;
        if (started < 0) return code = kVerifierTimedOut, true;
      }
      const std::string request = file + "\t--score\t" + std::to_string(job.score) + "\t--coins\t" +
                                  std::to_string(job.coins) + "\t--end\t" + job.end + "\n";
      size_t off = 0;
      while (off < request.size()) {
        const ssize_t n = write(in_, request.data() + off, request.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
      if (off == request.size()) {
        size_t at = std::string::npos;  // where the "verify exit=" line begins
        const int got = ReadUntil(out_, buf_, deadline, [&at](const std::string& b) {
          at = b.starts_with("verify exit=") ? 0 : b.find("\nverify exit=");
          if (at == std::string::npos) return false;
          if (at) ++at;
          return b.find('\n', at) != std::string::npos;
        });
        if (got < 0) {
          Close();
          return code = kVerifierTimedOut, true;
        }
        if (got > 0) {
          const size_t lineEnd = buf_.find('\n', at);
          code = std::atoi(buf_.c_str() + at + 12);
          out = buf_.substr(0, at);
          buf_.erase(0, lineEnd + 1);
          return true;
        }
      }
      Close();
    }
    return code = -1, true;
  }

 private:
  // 1 ready, 0 no batch form (or no process), -1 not ready by the deadline.
  int Start(std::chrono::steady_clock::time_point deadline) {
    std::vector<char*> argv = {const_cast<char*>(verifier_.c_str()), const_cast<char*>("--batch"), nullptr};
    pid_ = Spawn(argv, &in_, out_);
    if (pid_ < 0) return 0;
    buf_.clear();
    const int got =
        ReadUntil(out_, buf_, deadline, [](const std::string& b) { return b.find('\n') != std::string::npos; });
    if (got > 0 && buf_.starts_with("verify batch ready\n")) {
      buf_.erase(0, std::string("verify batch ready\n").size());
      return 1;
    }
    if (got > 0 || got == 0) unsupported_ = true;
    Close();
    return got < 0 ? -1 : 0;
  }
  void Close() {
    if (pid_ < 0) return;
    close(in_);  // its end of input: it exits between runs
    close(out_);
    kill(pid_, SIGKILL);
    Reap(pid_);
    pid_ = -1;
    in_ = out_ = -1;
    buf_.clear();
  }

  std::string verifier_;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buf_;
  bool unsupported_ = false;
};

namespace {

// A temporary file of `bytes` (empty name: none could be made).
std::string TempFile(const std::string& bytes) {
  std::string file = (std::filesystem::temp_directory_path() / "quorvane-run-XXXXXX").string();
  int fd = mkstemp(file.data());
  if (fd < 0) return {};
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + off, bytes.size() - off);
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
  close(fd);
  if (off != bytes.size()) {
    unlink(file.c_str());
    return {};
  }
  return file;
}

}  // namespace

bool MakeGhost(const std::string& verifier, const RunJob& job, size_t maxBytes, std::string& track) {
  track.clear();
  const std::string file = TempFile(job.recording);
  if (file.empty()) return false;
  const std::string ghost = TempFile("");
  std::string out;
  const bool checked = !ghost.empty() && RunVerifier(verifier, file, job, out, ghost) == 0;
  unlink(file.c_str());
  if (ghost.empty()) return false;
  if (checked)
    if (FILE* f = std::fopen(ghost.c_str(), "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && track.size() <= maxBytes) track.append(buf, n);
      std::fclose(f);
    }
  unlink(ghost.c_str());
  if (track.size() > maxBytes) track.clear();
  return !track.empty();
}

Check JudgeVerifier(int exitCode, const std::string& output, int64_t wallMs) {
  size_t at = output.find("verify verdict=");
  std::string line = at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
  std::string reason;
  if (size_t r = line.find(" reason="); r != std::string::npos) reason = line.substr(r + 8);
  if (reason == "-") reason.clear();
  if (exitCode == kVerifierTimedOut) return {RunState::unchecked, "the check took too long"};
  if (exitCode == 3) return {RunState::unchecked, reason.empty() ? "unknown build" : reason};
  if (exitCode == 1) return {RunState::refused, reason.empty() ? "refused" : reason};
  if (exitCode != 0 || line.empty()) return {RunState::unchecked, "the checker failed"};
  const double ticketSeconds = std::atof(Field(line, "ticketSeconds").c_str());
  if (wallMs >= 0 && ticketSeconds >= 0) {
    const double wall = static_cast<double>(wallMs) / 1000.0;
    const double slack = kSlackSeconds + kSlackShare * wall;
    char why[160];
    if (ticketSeconds > wall + slack) {
      std::snprintf(why, sizeof why, "game time %.1f s is more than the %.1f s from ticket to post", ticketSeconds,
                    wall);
      return {RunState::refused, why};
    }
    if (ticketSeconds < wall - slack) {
      std::snprintf(why, sizeof why, "game time %.1f s is less than the %.1f s from ticket to post (a slowed game)",
                    ticketSeconds, wall);
      return {RunState::refused, why};
    }
  }
  return {RunState::checked, ""};
}

RunChecker::RunChecker(RunQueue& store, std::string verifier, int threads, int64_t timeoutS)
    : store_(store), verifier_(std::move(verifier)), timeoutS_(timeoutS) {
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  reporter_ = std::thread([this] {
    // Said when something moved: the backlog, or verdicts by any checker.
    int64_t lastBacklog = -1, lastDone = -1;
    while (!stop_) {
      for (int i = 0; i < 100 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      RunCounts c;
      if (stop_ || !store_.CountRuns(c)) continue;
      const int64_t backlog = c.pending + c.checking, done = c.checked + c.refused + c.unchecked;
      if (backlog == lastBacklog && done == lastDone) continue;
      char line[160];
      std::snprintf(line, sizeof line, "runs: backlog %lld, checks per second %.2f", static_cast<long long>(backlog),
                    c.checksPerSecond >= 0 ? c.checksPerSecond : checksPerSecond());
      LogLine(line);
      lastBacklog = backlog;
      lastDone = done;
    }
  });
}

RunChecker::~RunChecker() {
  stop_ = true;
  for (auto& w : workers_) w.join();
  reporter_.join();
}

double RunChecker::checksPerSecond() const {
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
  return s > 0 ? static_cast<double>(done_.load()) / s : 0;
}

bool RunChecker::CheckOne() { return CheckWith(nullptr); }

bool RunChecker::CheckWith(BatchVerifier* batch) {
  RunJob job;
  if (!store_.TakePendingRun(job)) return false;
  std::string file = (std::filesystem::temp_directory_path() / "quorvane-run-XXXXXX").string();
  int fd = mkstemp(file.data());
  Check verdict{RunState::unchecked, "the checker failed"};
  if (fd >= 0) {
    size_t off = 0;
    while (off < job.recording.size()) {
      ssize_t n = write(fd, job.recording.data() + off, job.recording.size() - off);
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
    close(fd);
    std::string out;
    if (off == job.recording.size()) {
      int code = -1;
      if (!batch || !batch->Check(file, job, out, timeoutS_, code))
        code = RunVerifier(verifier_, file, job, out, "", timeoutS_);
      verdict = JudgeVerifier(code, out, job.wallMs);
    }
    unlink(file.c_str());
  }
  // Not stored (the database lost this checker's claim): the run is pending, checked again.
  const bool stored = store_.FinishRun(job.id, verdict.state, verdict.reason);
  LogLine("run " + std::to_string(job.id) + ": " + (stored ? RunStateName(verdict.state) : "verdict not stored") +
          (verdict.reason.empty() ? "" : " (" + verdict.reason + ")"));
  if (stored) ++done_;
  return true;
}

void RunChecker::Work() {
  BatchVerifier batch(verifier_);  // this worker's own verifier process
  while (!stop_)
    if (!CheckWith(&batch))
      for (int i = 0; i < 5 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

}  // namespace scoresrv
