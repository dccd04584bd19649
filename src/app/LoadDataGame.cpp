/*
 * Counts launches and loads progress once per process, while the resource holder is republished by
 * each instance that has one.
 */
#include "app/LoadDataGame.h"

#include "core/Modules.h"
#include "engine/KeyValueStore.h"
#include "engine/Time.h"

namespace qv {

void LoadDataGame::Awake() {
  if (!started_) {
    started_ = true;
    engine::Time::timeScale = 1;
    auto& store = engine::KeyValueStore::Get();
    Modules::totalUseGame = store.GetInt("SaveTotalUseGame", 0);
    // Tested before the increment, since a stored 0 marks the first launch; later the count stays
    // within 1 to 1000.
    if (Modules::totalUseGame == 0) {
      Modules::SaveNewDateTime("GetSkis");
      Modules::SaveNewDateTime("GetKey");
    }
    Modules::totalUseGame += 1;
    if (Modules::totalUseGame > 1000) Modules::totalUseGame = 1000;
    store.SetInt("SaveTotalUseGame", Modules::totalUseGame);
    store.Flush();
    Modules::LoadDataSave();
  }
  if (listResources) Modules::listResources = listResources;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::LoadDataGame, "LoadDataGame")
