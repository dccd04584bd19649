#pragma once
// Drives the track with no hero and no pages: builds the pool, starts a run, and walks through
// every normal scene (and the bonus road every few switches), so a headless run exercises the
// whole city. Used by the track run scene and the track benchmark; the real game leaves this out.
// Without a pool of its own it takes the published one (Modules.poolTerrains) from an earlier scene.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class CreatePoolTerrains;
class HeroController;
class TerrainController;

class TrackRunDriver : public engine::Behaviour {
  QV_COMPONENT(TrackRunDriver)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kNextScene = "NextScene";

  engine::GameObject* poolTerrains = nullptr;
  TerrainController* terrain = nullptr;
  bool tutorial = false;       // leave the first-run tutorial on (it hides every barrier)
  float speedGame = 0;         // > 0: run at this speed factor instead of the ramp
  float secondsPerScene = 12;  // then the next normal scene
  int bonusEvery = 3;          // every this many scene switches, the bonus road instead; 0 = never
  bool report = true;          // print what the run went through when it ends (headless)
  std::string loadScene;       // set: once the pool is built, load this scene (as the loading scene does)
  int startScene = -1;         // >= 0: start on this scene at startPiece instead of the saved point
  int startPiece = 0;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  int scenesVisited() const { return scenesVisited_; }
  int bonusRoads() const { return bonusRoads_; }

 private:
  engine::Task Run();
  void NextScene();
  HeroController* Runner() const;
  int switches_ = 0;
  int scenesVisited_ = 0;
  int bonusRoads_ = 0;
  int nextNormal_ = 0;
  unsigned seenMask_ = 0;
  // Copied every frame: at teardown the generator may already be gone.
  int recycled_ = 0;
  char score_[24] = "0000000";
  bool ran_ = false;
};

}  // namespace qv
