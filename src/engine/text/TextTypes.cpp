/*
 * Byte-colour arithmetic: conversion from float colours, tinting and blending, with each result
 * rounded and kept within 0 to 255.
 */
#include "engine/text/TextTypes.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color32 Color32::From(const Color& c) {
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return Color32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

Color32 Color32::operator*(const Color32& o) const {
  // Adding 127 rounds the division, so white leaves the other colour unchanged: (200 * 255 + 127)
  // / 255 is 200.
  auto m = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  return Color32(m(r, o.r), m(g, o.g), m(b, o.b), m(a, o.a));
}

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // y - x is computed as int, so falling channels work: 200 to 100 at 0.5 gives 150.
  auto l = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return Color32(l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a));
}

}  // namespace engine
