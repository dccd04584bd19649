#pragma once
// The pool of track pieces: every piece of every scene is built once, one per physics step, so the
// loading screen stays live and shows progress. The pool's object survives scene changes.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/SceneLoader.h"
#include "track/ListCodeTerrain.h"
#include "track/ListUseTerrain.h"

namespace qv {

class TerrainInformation;

class CreatePoolTerrains : public engine::Behaviour {
  QV_COMPONENT(CreatePoolTerrains)
 public:
  std::vector<const engine::Template*> listTypeTerrain;
  std::vector<ListCodeTerrain> listSceneTerrain;
  std::vector<ListUseTerrain> listUseTerrain;
  int totalObject = 0;
  int runTime = 0;
  bool mesStart = false;
  int indexI = 0;
  int indexJ = 0;
  std::vector<TerrainInformation*> listTerrainNow;

  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("listTypeTerrain", listTypeTerrain);
    v.Field("listSceneTerrain", listSceneTerrain);
  }

  // Checks the scene data and marks the pool to survive scene changes. Bad data (a code with no
  // template, a template without TerrainInformation, a display with neither behaviour) throws
  // engine::SceneDataError naming the scene, the piece and the object.
  void Awake() override;
  void CallStart();
  float GetPercent() const {
    return totalObject > 0 ? static_cast<float>(runTime) / totalObject : (mesStart ? 1.0f : 0.0f);
  }
  bool done() const { return mesStart && runTime >= totalObject; }
  void FixedUpdate() override;

  // The code of each entry of listTypeTerrain, read when the pool woke.
  const std::vector<std::string>& templateCodes() const { return templateCodes_; }

 private:
  void BuildOne();
  void CloseFinishedScenes();
  int FindTemplate(const std::string& code) const;
  std::vector<std::string> templateCodes_;
  bool checked_ = false;
};

}  // namespace qv
