// The scene-data loader on a scene file: it builds the scene or throws SceneDataError, nothing else.
#include "FuzzCommon.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  engine::Scene scene("fuzz");
  engine::Scene::SetCurrent(&scene);
  try {
    engine::SceneLoader::LoadSceneText(scene, qvfuzz::Text(data, size), "scenes/fuzz.json");
  } catch (const engine::SceneDataError&) {
  }
  engine::Scene::SetCurrent(nullptr);
  return 0;
}
