#pragma once
// Puts the game scene in its menu state until the main page takes over that job: the track laid
// out from the point where the last run ended, the runner in its menu pose on it, the music
// looping on the camera, and the online
// round a run's reset does (best score posted, rivals fetched from the resource holder's
// LoadListEnemy, the mission and challenge of the day prepared). An offer that comes in is shown
// in its dialog, the mission first, the challenge once the mission dialog is closed.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Template;
}

namespace qv {

class TerrainController;
class MissionsController;
class ChallengeController;

class MenuTrackSetup : public engine::Behaviour {
  QV_COMPONENT(MenuTrackSetup)
 public:
  TerrainController* terrain = nullptr;
  engine::Transform* musicOn = nullptr;  // the object that carries the music (the camera)
  MissionsController* missions = nullptr;
  ChallengeController* challenge = nullptr;
  float showDelay = 0.6f;  // after the scene's opening transition
  const engine::Template* character = nullptr;  // the runner standing on the track

  void VisitFields(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  engine::Task Setup();
  engine::Task ShowOffers();
};

}  // namespace qv
