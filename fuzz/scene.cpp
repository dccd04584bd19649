// The scene-data loader on a scene file: it builds the scene or throws SceneDataError, nothing else;
// a scene it built then runs a few frames, so what the data set up cannot crash its behaviours.
#include "engine/Scene.h"
#include "FuzzCommon.h"
#include "engine/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  engine::Scene scene("fuzz");
  engine::Scene::SetCurrent(&scene);
  try {
    engine::SceneLoader::LoadSceneText(scene, qvfuzz::Text(data, size), "scenes/fuzz.json");
    for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60.0f);
  } catch (const engine::SceneDataError&) {
  }
  engine::Scene::SetCurrent(nullptr);
  return 0;
}
