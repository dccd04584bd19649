/*
 * Keeps materials in one table by name and fills them from JSON files or from code. Loading turns
 * an asset name into a file path and a short key, returns the material already held under that
 * key, and otherwise parses, checks and stores a new one. The table owns each stored material, so
 * callers get plain pointers, which stay valid as it grows.
 */
#include "engine/render/Material.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Built on first call, so it is ready even for a material created during static initialisation.
std::map<std::string, std::unique_ptr<Material>>& Library() {
  static std::map<std::string, std::unique_ptr<Material>> lib;
  return lib;
}

// On false, out may already hold some array components; LoadAsset then drops the whole material.
bool ParseColor(const nlohmann::json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r, g, b, a = 255;
    // The length test matters because %2x also accepts a single digit: "#12345" would otherwise
    // scan as three values. "#ff8000" gives 1, 0.502, 0 and keeps alpha at 1.
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4)) {
      out = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
      return true;
    }
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      out[static_cast<int>(i)] = j[i].get<float>();
    }
    if (j.size() == 3) out.a = 1;
    return true;
  }
  return false;
}
}  // namespace

// Ids count up from 1, and a material whose load later fails uses one up too.
Material::Material() {
  static uint32_t next = 1;
  id_ = next++;
}

void Material::VisitFields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("emission", emission);
  v.Field("texture", texture);
  v.Field("unlit", unlit);
  v.Field("transparent", transparent);
  v.Field("additive", additive);
  v.Field("doubleSided", doubleSided);
}

// Must run again after the texture name changes, or the old handle stays in use.
void Material::Refresh() {
  textureHandle_ = texture.empty() ? render::TextureHandle{} : render::Textures::FromAsset(texture);
}

// The two built-in names write the fields themselves; other names go to a list that holds each
// name once.
void Material::SetColor(std::string_view p, const Color& c) {
  if (p == "_Color")
    color = c;
  else if (p == "_EmissionColor")
    emission = c;
  else {
    for (auto& kv : colors_)
      if (kv.first == p) {
        kv.second = c;
        return;
      }
    colors_.emplace_back(std::string(p), c);
  }
}

Color Material::GetColor(std::string_view p) const {
  if (p == "_Color") return color;
  if (p == "_EmissionColor") return emission;
  for (auto& kv : colors_)
    if (kv.first == p) return kv.second;
  return Color(0.0f);
}

void Material::SetFloat(std::string_view p, float v) {
  for (auto& kv : floats_)
    if (kv.first == p) {
      kv.second = v;
      return;
    }
  floats_.emplace_back(std::string(p), v);
}

float Material::GetFloat(std::string_view p, float fallback) const {
  for (auto& kv : floats_)
    if (kv.first == p) return kv.second;
  return fallback;
}

Material* Material::Find(const std::string& name) {
  auto it = Library().find(name);
  return it == Library().end() ? nullptr : it->second.get();
}

Material* Material::Create(const std::string& name) {
  // Without this check the assignment below would destroy the material that earlier callers point
  // to.
  if (Material* m = Find(name)) return m;
  auto m = std::make_unique<Material>();
  m->name = name;
  Material* raw = m.get();
  Library()[name] = std::move(m);
  return raw;
}

Material* Material::LoadAsset(const std::string& assetName) {
  std::string key = assetName, file = assetName;
  if (file.find('/') == std::string::npos) file = "materials/" + file;
  // The size test comes first, since size() - 5 would wrap round on a shorter name.
  if (file.size() < 5 || file.substr(file.size() - 5) != ".json") file += ".json";
  // "LampRed" and "materials/LampRed.json" are the same material.
  key = file.substr(file.find_last_of('/') + 1);
  key = key.substr(0, key.size() - 5);
  if (Material* m = Find(key)) return m;
  std::string text;
  if (!Assets::ReadText(file, text)) {
    Log::Error("material '%s': no file %s", assetName.c_str(), file.c_str());
    return nullptr;
  }
  // With exceptions off, bad syntax yields a discarded value, which the object test below catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Log::Error("material %s: not a JSON object", file.c_str());
    return nullptr;
  }
  auto m = std::make_unique<Material>();
  m->name = key;
  // Unknown keys become named floats if numeric, otherwise they must parse as colours. The comma
  // expressions assign, then yield true.
  for (auto& [k, val] : j.items()) {
    bool ok = true;
    if (k == "color")
      ok = ParseColor(val, m->color);
    else if (k == "emission")
      ok = ParseColor(val, m->emission);
    else if (k == "texture")
      ok = val.is_string() && (m->texture = val.get<std::string>(), true);
    else if (k == "unlit")
      ok = val.is_boolean() && (m->unlit = val.get<bool>(), true);
    else if (k == "transparent")
      ok = val.is_boolean() && (m->transparent = val.get<bool>(), true);
    else if (k == "additive")
      ok = val.is_boolean() && (m->additive = val.get<bool>(), true);
    else if (k == "doubleSided")
      ok = val.is_boolean() && (m->doubleSided = val.get<bool>(), true);
    else if (val.is_number())
      m->SetFloat(k, val.get<float>());
    else {
      Color c;
      ok = ParseColor(val, c);
      if (ok) m->SetColor(k, c);
    }
    if (!ok) {
      Log::Error("material %s: bad value for '%s'", file.c_str(), k.c_str());
      return nullptr;
    }
  }
  m->Refresh();
  Material* raw = m.get();
  // Stored only once every value has passed, so a failed load leaves no entry and the next call
  // reads the file again.
  Library()[key] = std::move(m);
  return raw;
}

}  // namespace engine
