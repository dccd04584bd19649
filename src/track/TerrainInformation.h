#pragma once
// One hand-built stretch of track. Tells the generator its code, length, alternatives and menu
// support, and brings its barriers and pickups back to their built state each time it is placed.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class BarrierController;
class ItemInformation;

class TerrainInformation : public engine::Behaviour {
  QV_COMPONENT(TerrainInformation)
 public:
  std::string codeTerrain = "A00";
  float lengthTerrain = 5;
  std::vector<std::string> listTerrainRan;
  int percentRan = 0;
  bool supportMenu = true;
  engine::GameObject* objectTwoSide = nullptr;
  engine::GameObject* containDisplays = nullptr;
  engine::GameObject* containInsteads = nullptr;
  engine::GameObject* coinDisplays = nullptr;
  engine::GameObject* coinInsteads = nullptr;
  std::vector<engine::GameObject*> listObjectChilds;
  std::vector<engine::GameObject*> listDisplays;
  std::vector<engine::GameObject*> listInsteads;
  std::vector<engine::Vec3> listOriginPointDisplays;
  std::vector<engine::Vec3> listOriginPointInsteads;
  int runReset = 0;
  int typeReset = 0;
  bool startReset = false;
  int handelPerTime = 10;
  // A piece of the first run's tutorial: the step it teaches (-1 for the others), where its
  // prompt shows and where the track waits for the move, as distances from the runner to the
  // piece's centre, where its barrier stands.
  int guideStep = -1;
  float guideShowAt = 40;
  float guideWaitAt = 16;
  // True while a tutorial piece shows its barriers and coins: during the tutorial only they do.
  static inline bool showingGuide = false;

  void VisitFields(engine::FieldVisitor& v) override;

  // Once, right after the pool built the piece: collects displays and insteads.
  void GetStart();
  // At each placement: false resets every object now, true spreads the work over the next frames.
  void Restart(bool handleSafe);
  void Update() override;

  // The first display that carries neither a barrier nor a pickup behaviour, as a path relative
  // to the piece; empty when all are sound. Valid after GetStart.
  std::string FindBadDisplay() const;
  // The first barrier whose stand-by object is a group with a child that is no pickup, as
  // "barrier -> child" paths relative to the piece; empty when all are sound.
  std::string FindBadStandBy() const;
  // What is missing for GetStart (the coin holders); empty when the piece can be collected.
  std::string MissingHolders() const;

 private:
  void RestoreInstead(size_t i);
  void RestoreDisplay(size_t i);
  // Per display, whichever behaviour restarts it (looked up once, not at every placement).
  std::vector<BarrierController*> displayBarrier_;
  std::vector<ItemInformation*> displayItem_;
};

}  // namespace qv
