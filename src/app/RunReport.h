#pragma once
// The short report of a headless run: frames, time, score, coins, how the run ended and a hash
// of the game state sampled every second, so a replay with the same seed and input can be compared.
#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class RunReport : public engine::Behaviour {
  QV_COMPONENT(RunReport)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kSample = "Sample";

  float sampleEvery = 1;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("sampleEvery", sampleEvery); }
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  std::string Line() const;
  uint64_t hash() const { return hash_; }
  int samples() const { return samples_; }

 private:
  void Sample();
  engine::Task WatchRun();
  uint64_t hash_ = 1469598103934665603ull;
  int samples_ = 0;
  int runsStarted_ = 0;
  std::string deathCause_ = "none";
  double longestRun_ = 0;
  double runBegan_ = -1;  // game time the run under way began; -1 between runs
  int heroLane_ = 0;
  const char* heroState_ = "-";
  const char* heroEnd_ = "none";
};

}  // namespace qv
