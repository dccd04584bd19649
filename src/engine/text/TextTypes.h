#pragma once
// Small value types shared by text layout, the glyph atlas and the interface widgets.
#include <cstdint>

#include "engine/Math.h"

namespace engine {

// A colour of four bytes, as vertices carry it.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  static Color32 From(const Color& c);
  Color ToColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
  // Channel-wise multiply (a tint over a base colour).
  Color32 operator*(const Color32& o) const;
  bool operator==(const Color32&) const = default;
  // Each channel blended from a (t = 0) to b (t = 1); t clamped to [0, 1].
  static Color32 Lerp(const Color32& a, const Color32& b, float t);
};

// One corner of a drawn quad. Positions are in the caller's space (text: the label's local
// units, y up); uv in [0, 1] of the texture the quad is drawn with.
struct QuadVertex {
  Vec2 pos{0.0f};
  Vec2 uv{0.0f};
  Color32 color;
};

// Four vertices in order bottom-left, bottom-right, top-right, top-left, and the atlas page
// (or other texture) they sample. A triangle is a quad whose last two corners coincide.
struct Quad2D {
  QuadVertex v[4];
  int page = 0;
};

enum class HAlign { left = 0, center = 1, right = 2 };
enum class VAlign { top = 0, middle = 1, bottom = 2 };

}  // namespace engine
