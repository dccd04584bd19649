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

// Runs the verifier on `file` and gives its exit code and output (-1: it could not run;
// kVerifierTimedOut: stopped after `timeoutS`).
int RunVerifier(const std::string& verifier, const std::string& file, const RunJob& job, std::string& out,
                const std::string& ghostOut = "", int64_t timeoutS = kCheckTimeoutS) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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
  pid_t pid = 0;
  int rc = posix_spawn(&pid, verifier.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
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
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) return kVerifierTimedOut;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

bool RunChecker::CheckOne() {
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
    if (off == job.recording.size())
      verdict = JudgeVerifier(RunVerifier(verifier_, file, job, out, "", timeoutS_), out, job.wallMs);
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
  while (!stop_)
    if (!CheckOne())
      for (int i = 0; i < 5 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

}  // namespace scoresrv
