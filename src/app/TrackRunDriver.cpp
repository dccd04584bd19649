#include "app/TrackRunDriver.h"

#include <cstdio>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "hero/HeroController.h"
#include "track/CreatePoolTerrains.h"
#include "track/TerrainController.h"
#include "track/TerrainInformation.h"

namespace qv {

void TrackRunDriver::VisitFields(engine::FieldVisitor& v) {
  v.Field("poolTerrains", poolTerrains);
  v.Field("terrain", terrain);
  v.Field("tutorial", tutorial);
  v.Field("speedGame", speedGame);
  v.Field("secondsPerScene", secondsPerScene);
  v.Field("bonusEvery", bonusEvery);
  v.Field("report", report);
  v.Field("loadScene", loadScene);
  v.Field("startScene", startScene);
  v.Field("startPiece", startPiece);
}

void TrackRunDriver::Awake() {
  Routine(kNextScene, &TrackRunDriver::NextScene);
  // What the loading scene does in the game: publish the pool.
  if (poolTerrains) Modules::poolTerrains = poolTerrains;
  if (!tutorial) Modules::gameGuide = "NO";
}

void TrackRunDriver::Start() { StartTask(Run()); }

engine::Task TrackRunDriver::Run() {
  engine::GameObject* poolObject = poolTerrains ? poolTerrains : Modules::poolTerrains;
  CreatePoolTerrains* pool = poolObject ? poolObject->GetComponent<CreatePoolTerrains>() : nullptr;
  if (!pool || (!terrain && loadScene.empty())) {
    engine::Log::Error("TrackRunDriver: needs a track pool and a generator (or a scene to load)");
    engine::App::Quit(3);
    co_return;
  }
  if (!pool->mesStart) pool->CallStart();
  co_await engine::WaitUntil{[pool] { return pool->done(); }};
  if (!loadScene.empty()) {
    engine::App::LoadScene(loadScene);
    co_return;
  }
  Modules::statusGame = StatusGame::menu;
  if (startScene >= 0) {
    Modules::indexTypeTerrain = startScene;
    Modules::indexRunTerrain = startPiece;
    Modules::pointRunTerrain = 0;
    Modules::listCodeTerrain.clear();
  }
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  if (speedGame > 0) {
    Modules::speedGame = speedGame;
    Modules::maxSpeedGame = speedGame;
  }
  seenMask_ = 1u << (terrain->indexScenesNow & 31);
  scenesVisited_ = 1;
  if (secondsPerScene > 0) InvokeRepeating(kNextScene, secondsPerScene, secondsPerScene);
  // The bonus road runs out: when its last piece has gone, come back down as the hero would.
  for (;;) {
    co_await engine::NextFrame{};
    ran_ = true;
    recycled_ = terrain->recycledCount();
    std::snprintf(score_, sizeof score_, "%s", terrain->scoreText());
    // With a runner on the track it takes the bonus road itself; without one, stand in for it.
    if (Runner()) continue;
    if (Modules::startBonusRoad) {  // the hero drops onto the road
      Modules::startBonusRoad = false;
      if (Modules::statusGame == StatusGame::bonusEffect) Modules::statusGame = StatusGame::play;
    }
    if (Modules::useBonus && terrain->runFront >= 1 && terrain->listShowTerrain.size() <= 1) {
      Modules::useBonus = false;
      terrain->SetNewScene(-1);
    }
  }
}

HeroController* TrackRunDriver::Runner() const {
  return Modules::mainCharacter ? Modules::mainCharacter->GetComponent<HeroController>() : nullptr;
}

void TrackRunDriver::NextScene() {
  if (!terrain || Modules::useBonus || Modules::statusGame == StatusGame::bonusEffect) return;
  ++switches_;
  if (bonusEvery > 0 && switches_ % bonusEvery == 0 && !terrain->listIndexScenesBonus.empty()) {
    if (HeroController* hero = Runner()) {
      // As the road-bonus pickup does: up into the air, the road comes when the generator has it.
      if (Modules::statusGame != StatusGame::play) return;
      hero->EnterBonusRoad(hero->numberLaneOld);
    } else {
      Modules::useBonus = true;
      // As in the game: the road comes in under the bonus effect, so the barriers of the pieces
      // laid out behind the runner wait for it instead of hiding as gone by.
      Modules::statusGame = StatusGame::bonusEffect;
      terrain->SetBonusScene();
    }
    ++bonusRoads_;
    return;
  }
  const auto& normal = terrain->listIndexScenesNormal;
  if (normal.empty()) return;
  nextNormal_ = (nextNormal_ + 1) % static_cast<int>(normal.size());
  terrain->SetNewScene(normal[static_cast<size_t>(nextNormal_)]);
  const unsigned bit = 1u << (terrain->indexScenesNow & 31);
  if (!(seenMask_ & bit)) ++scenesVisited_;
  seenMask_ |= bit;
}

void TrackRunDriver::OnDestroy() {
  if (!report || !ran_ || !engine::App::options().headless) return;
  std::printf("track scenes=%d bonus=%d recycled=%d score=%s speed=%.3f\n", scenesVisited_, bonusRoads_, recycled_,
              score_, Modules::speedGame);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::TrackRunDriver, "TrackRunDriver")
