#pragma once
// Scene data: JSON templates (assets/templates/*.json) and scenes (assets/scenes/NAME.json).
//
// An object: {"name", "active", "layer", "tag", "position", "rotation" (Euler degrees), "scale"
// (number or [x,y,z]), "components": [{"type": "Spin", "enabled": true, <fields>}], "children": [...]}
// or {"template": "Coin", <name/transform/active overrides>, "overrides": [{"path": "Body",
// "component": "Spin", "fields": {...}}], "children": [...]}.
// References: "Body/Arm" is relative to the root of the template (or the scene file's roots),
// "." is that root itself, "/Root/Child" names an object already in the scene; templates by
// name; assets by file name. A broken file throws SceneDataError naming file, object and field.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Scene;
class FieldVisitor;

struct SceneDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Template {
 public:
  struct Data;
  Template(std::string name, std::string file, std::unique_ptr<Data> data);
  ~Template();
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const Data& data() const { return *data_; }

 private:
  std::string name_, file_;
  std::unique_ptr<Data> data_;
};

class SceneLoader {
 public:
  // Limits that keep a damaged file from exhausting the stack or the memory (docs/engine.md); real
  // content stays far below them.
  static constexpr int kMaxJsonDepth = 1024;             // brackets nested in one file
  static constexpr int kMaxObjectDepth = 256;            // objects inside objects, templates included
  static constexpr size_t kMaxObjectsPerBuild = 200000;  // objects one scene load or one copy builds

  // Reads every template file under assets/templates and checks each one by building it once
  // (without running any behaviour). Throws SceneDataError.
  static void LoadTemplates();
  // Adds templates from JSON text (tests, tools); file names the source in errors.
  static void AddTemplates(const std::string& jsonText, const std::string& file);
  static const Template* Get(std::string_view name);
  static std::vector<const Template*> All();
  static void ClearTemplates();
  // Builds assets/scenes/NAME.json into the scene; returns its root objects. Throws SceneDataError.
  static std::vector<GameObject*> LoadScene(Scene& scene, const std::string& sceneName);
  static std::vector<GameObject*> LoadSceneText(Scene& scene, const std::string& jsonText, const std::string& file);
  // Sets a record's fields from a JSON object (asset files such as animation clips). References
  // to scene objects are not allowed there. Throws SceneDataError naming the file and field.
  static void ReadRecord(const std::string& jsonText, const std::string& file,
                         const std::function<void(FieldVisitor&)>& visit);
  // A copy of the template, live at once unless the scene is building.
  static GameObject* Instantiate(Scene& scene, const Template& t, Transform* parent);
};

}  // namespace engine
