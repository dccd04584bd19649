// The scene-data loader on a template file: the templates are read, then each is built once into a
// scene (where nesting and fan-out cost), or the file is refused with SceneDataError.
#include "FuzzCommon.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  engine::SceneLoader::ClearTemplates();
  engine::Scene scene("fuzz");
  engine::Scene::SetCurrent(&scene);
  try {
    engine::SceneLoader::AddTemplates(qvfuzz::Text(data, size), "templates/fuzz.json");
    for (const engine::Template* t : engine::SceneLoader::All()) engine::SceneLoader::Instantiate(scene, *t, nullptr);
  } catch (const engine::SceneDataError&) {
  }
  engine::Scene::SetCurrent(nullptr);
  engine::SceneLoader::ClearTemplates();
  return 0;
}
