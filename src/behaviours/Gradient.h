#pragma once
// A colour gradient over an interface text: each time the text is laid out its vertices are
// recoloured from EndColor (bottom, or left) to StartColor (top, or right).
#include <span>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/text/TextLayout.h"

namespace qv {

class Gradient : public engine::Behaviour, public engine::VertexColorHook {
  QV_COMPONENT(Gradient)
 public:
  enum class Type { Vertical = 0, Horizontal = 1 };
  Type GradientType = Type::Vertical;
  float Offset = 0;
  engine::Color StartColor{1, 1, 1, 1};
  engine::Color EndColor{0, 0, 0, 1};

  void VisitFields(engine::FieldVisitor& v) override;
  void ModifyVertexColors(std::span<engine::Quad2D> quads) override;
  // After changing a field in code: the text lays out (and so recolours) again.
  void Refresh();

 protected:
  void OnLive() override;
  void OnNotLive() override;
};

}  // namespace qv
