#pragma once
// A material: colour, emission, texture and how it blends. Shared materials are assets
// (assets/materials/NAME.json, loaded once by name); a mesh renderer without one carries its own.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Fields.h"
#include "engine/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {

class Material {
 public:
  Material();
  std::string name;
  Color color{1.0f};           // multiplies the texture and vertex colours; alpha used when transparent
  Color emission{0, 0, 0, 1};  // rgb added after lighting (lamps, glowing pickups)
  std::string texture;         // asset name of a PNG, "" = none
  bool unlit = false;
  bool transparent = false;  // blended, drawn after the opaque world, back to front
  bool additive = false;     // with transparent: adds light (glows)
  bool doubleSided = false;

  // JSON keys: color, emission, texture, unlit, transparent, additive, doubleSided.
  void VisitFields(FieldVisitor& v);
  // Resolves the texture name; call after changing `texture`.
  void Refresh();
  render::TextureHandle textureHandle() const { return textureHandle_; }

  // Shader values by name, as effects set them: "_Color" and "_EmissionColor" are the fields
  // above; any other name is a free value (the sky reads "_Rotation").
  void SetColor(std::string_view property, const Color& c);
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float v);
  float GetFloat(std::string_view property, float fallback = 0) const;

  // "LampRed" or "materials/LampRed.json"; null (and an error in the log) when missing or broken.
  static Material* LoadAsset(const std::string& name);
  // A shared material made in code, owned by the registry; replaces nothing that exists.
  static Material* Create(const std::string& name);
  static Material* Find(const std::string& name);

  uint32_t id() const { return id_; }

 private:
  render::TextureHandle textureHandle_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  uint32_t id_;
};

}  // namespace engine
