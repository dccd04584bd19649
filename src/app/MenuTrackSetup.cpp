#include "app/MenuTrackSetup.h"

#include "core/Modules.h"
#include "engine/Log.h"
#include "track/CreatePoolTerrains.h"
#include "track/TerrainController.h"

namespace qv {

void MenuTrackSetup::VisitFields(engine::FieldVisitor& v) {
  v.Field("terrain", terrain);
  v.Field("musicOn", musicOn);
}

void MenuTrackSetup::Start() {
  Modules::PlayAudioClipLoop(Modules::audioBackgrond, musicOn ? musicOn : transform());
  StartTask(Setup());
}

engine::Task MenuTrackSetup::Setup() {
  CreatePoolTerrains* pool = Modules::poolTerrains ? Modules::poolTerrains->GetComponent<CreatePoolTerrains>() : nullptr;
  if (!terrain || !pool) {
    engine::Log::Error("MenuTrackSetup: needs the track generator and the track pool");
    co_return;
  }
  // Started straight into the game scene (no loading scene): build the pool here.
  if (!pool->mesStart) pool->CallStart();
  co_await engine::WaitUntil{[pool] { return pool->done(); }};
  Modules::statusGame = StatusGame::menu;
  terrain->ResetTerrain();
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MenuTrackSetup, "MenuTrackSetup")
