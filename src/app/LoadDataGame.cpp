#include "app/LoadDataGame.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/KeyValueStore.h"
#include "engine/Time.h"

namespace qv {

void LoadDataGame::Awake() {
  if (!started_) {
    started_ = true;
    engine::Time::timeScale = 1;
    // The start's saves (the counter, first stamps, settings chosen from the device) in one write.
    engine::KeyValueStore::Batch batch;
    auto& store = engine::KeyValueStore::Get();
    Modules::totalUseGame = store.GetInt("SaveTotalUseGame", 0);
    if (Modules::totalUseGame == 0) {
      Modules::SaveNewDateTime("GetSkis");
      Modules::SaveNewDateTime("GetKey");
    }
    // Capped at 1000; a hand-edited count at the top of the range must not wrap round.
    Modules::totalUseGame = std::min(Modules::SaturatingAdd(Modules::totalUseGame, 1), 1000);
    store.SetInt("SaveTotalUseGame", Modules::totalUseGame);
    store.Flush();
    Modules::LoadDataSave();
  }
  if (listResources) Modules::listResources = listResources;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::LoadDataGame, "LoadDataGame")
