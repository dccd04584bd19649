#pragma once
// Checks posted runs: worker threads take pending runs from the store (beside the server) or
// from the shared PostgreSQL database (a process that only checks), play each recording again
// with the game's verifier (a separate program, started with a fixed argument list, never
// through a shell; each worker keeps one running that checks run after run) and store the verdict.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ScoreStore.h"

namespace scoresrv {

struct Check {
  RunState state = RunState::refused;
  std::string reason;
};

// The verdict from the verifier's exit code and its "verify ..." line, with the time check: a
// run's game time since its ticket may differ from the wall time between ticket and post by
// no more than the slack (a faster game made the run up, a slower one played it in slow motion).
Check JudgeVerifier(int exitCode, const std::string& output, int64_t wallMs);
// The slack covers the two requests' latency and a frame's rounding; a tenth slower is refused from a
// 25 s run on.
inline constexpr double kSlackSeconds = 2.0, kSlackShare = 0.02;
// The exit code JudgeVerifier takes for a verifier stopped at the check timeout.
inline constexpr int kVerifierTimedOut = -2;

// The ghost track of a checked run, made by the verifier from its recording (the rival's runner
// a race draws); false when the replay does not check or the track would pass `maxBytes`.
bool MakeGhost(const std::string& verifier, const RunJob& job, size_t maxBytes, std::string& track);
inline constexpr size_t kMaxGhostBytes = 512 * 1024;
// The longest a check may take: an hour's run replays in well under a minute.
inline constexpr int64_t kCheckTimeoutS = 600;

class BatchVerifier;

class RunChecker {
 public:
  // A verifier still running after `timeoutS` is stopped: the run is kept unchecked.
  RunChecker(RunQueue& store, std::string verifier, int threads, int64_t timeoutS = kCheckTimeoutS);
  ~RunChecker();  // stops the workers (a check under way finishes first)
  double checksPerSecond() const;
  // Runs one check in the calling thread (a verifier started for it); false when nothing was pending.
  bool CheckOne();

 private:
  bool CheckWith(BatchVerifier* batch);  // nullptr: a verifier started for this run
  void Work();
  RunQueue& store_;
  std::string verifier_;
  int64_t timeoutS_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> done_{0};
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  std::vector<std::thread> workers_;
  std::thread reporter_;
};

}  // namespace scoresrv
