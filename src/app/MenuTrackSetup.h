#pragma once
// Puts the game scene in its menu state until the main page takes over that job: the track laid
// out from the point where the last run ended, and the music looping on the camera.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class TerrainController;

class MenuTrackSetup : public engine::Behaviour {
  QV_COMPONENT(MenuTrackSetup)
 public:
  TerrainController* terrain = nullptr;
  engine::Transform* musicOn = nullptr;  // the object that carries the music (the camera)

  void VisitFields(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  engine::Task Setup();
};

}  // namespace qv
