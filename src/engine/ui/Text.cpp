/*
 * Lays out a label's glyph quads at screen pixel size and draws them, with an optional shadow,
 * through the label's transform. Rebuild compares the inputs with the seen values of the last
 * layout and returns early when they match; otherwise it lays out in pixels, lets the colour hooks
 * recolour the quads and converts positions to local units. Draw calls Rebuild first, then applies
 * fading and pixel snapping without touching the stored quads. Prewarm runs Rebuild ahead of time
 * on longer probe texts.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine::ui {

QV_REGISTER_COMPONENT(Text)

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("text", text);
  v.Field("font", font);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("wrap", wrap);
  v.Field("bestFit", bestFit);
  v.Field("minSize", minSize);
  v.Field("lineSpacing", lineSpacing);
  v.Field("richText", richText);
  v.Field("shadowColor", shadowColor);
  v.Field("shadowOffset", shadowOffset);
}

// Mixes each active hook's address and settings version in component order, so adding, removing,
// enabling, reordering or changing a hook gives a new signature and with it a new layout. Without
// active hooks it is 0.
uint64_t Text::HookSignature() const {
  uint64_t sig = 0;
  const auto& cs = gameObject()->components();
  for (size_t i = 0; i < cs.size(); ++i)
    if (auto* hook = dynamic_cast<VertexColorHook*>(cs[i].get()); hook && cs[i]->isActiveAndEnabled())
      sig = sig * 1000003u + reinterpret_cast<uintptr_t>(hook) + hook->settingsVersion() * 7919u + 1;
  return sig;
}

void Text::Prewarm(float scale, std::string_view extra, bool sizesKnown) {
  if (extra.empty()) {
    Rebuild(scale);
    return;
  }
  const std::string keep = text;
  std::string probe = keep;
  // With sizes unknown, the loop below runs nine times, from the bare text to eight added
  // characters: "12" with extra "0123456789" goes "12", "120", "1201" and on to "1201234567". With
  // sizes known, all eight are added first and only the longest probe is laid out.
  const int first = sizesKnown ? 8 : 0;
  for (int k = 0; k < first; ++k) probe += extra[static_cast<size_t>(k) % extra.size()];
  for (int k = first; k <= 8; ++k) {
    text = probe;
    dirty_ = true;
    Rebuild(scale);
    if (font && result_.fontSize > 0) {
      // Best fit may pick a smaller size for a longer probe, so the glyphs are requested at the
      // size this layout really used.
      FontSize* size = font->AtSize(result_.fontSize);
      for (char c : extra) size->Glyph(static_cast<unsigned char>(c), true);
    }
    probe += extra.empty() ? '8' : extra[static_cast<size_t>(k) % extra.size()];
  }
  // The probes overwrote the public text; it is restored and laid out again so that the label ends
  // up with its own quads.
  text = keep;
  dirty_ = true;
  Rebuild(scale);
}

void Text::Rebuild(float scale) {
  RectTransform* rt = rectTransform();
  const uint32_t rectVersion = rt->version();
  Color32 rgb = Color32::From(color);
  // Leaving alpha out of the comparison lets a fade pass without a new layout.
  rgb.a = 255;  // alpha is applied at draw time
  const uint64_t hooks = HookSignature();
  // Read before the layout and stored as read: if the layout itself moves the generation on, the
  // next call sees a difference and lays out again.
  const uint64_t atlas = GlyphAtlas::Shared().generation();
  if (!dirty_ && hooks == seenHooks_ && atlas == seenAtlas_ && text == seenText_ && font == seenFont_ &&
      fontSize == seenSize_ && minSize == seenMin_ && alignment == seenAlign_ && wrap == seenWrap_ &&
      bestFit == seenBest_ && richText == seenRich_ && lineSpacing == seenSpacing_ && scale == seenScale_ &&
      rgb == seenRgb_ && rectVersion == seenRect_)
    return;
  dirty_ = false;
  seenText_ = text, seenFont_ = font, seenSize_ = fontSize, seenMin_ = minSize, seenAlign_ = alignment;
  seenWrap_ = wrap, seenBest_ = bestFit, seenRich_ = richText, seenSpacing_ = lineSpacing, seenScale_ = scale;
  seenRgb_ = rgb, seenRect_ = rectVersion, seenHooks_ = hooks, seenAtlas_ = atlas;
  ++layouts_;
  // Cleared before the early return, so a label that lost its text or font draws nothing. The seen
  // values are already stored, so the empty state is not rebuilt on each draw.
  count_ = 0;
  result_ = {};
  if (!font || text.empty() || scale <= 0) return;

  TextStyle s;
  s.font = font;
  // A fontSize of 24 at scale 1.5 becomes 36 pixels; tiny scales stop at 1.
  s.fontSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  s.minSize = std::max(1, static_cast<int>(std::lround(minSize * scale)));
  s.color = rgb;
  const int a = static_cast<int>(alignment);
  // TextAnchor runs row by row, three to a row: middleRight is 5, so 5 % 3 = 2 is the column and 5
  // / 3 = 1 the row. Both casts depend on that order.
  s.hAlign = static_cast<HAlign>(a % 3);
  s.vAlign = static_cast<VAlign>(std::clamp(a / 3, 0, 2));
  s.wrap = wrap;
  s.bestFit = bestFit;
  s.lineSpacing = lineSpacing;
  s.richText = richText;
  const Rect& r = rt->rect();
  const Vec2 px(r.w * scale, r.h * scale);
  if (quads_.size() < 16) quads_.resize(16);
  result_ = layout_.Layout(text, s, px, quads_);
  // A first try that needs more quads than the buffer holds is repeated after growing it. The
  // buffer never shrinks, so entries from count_ on may be left over from a longer text.
  if (result_.quadsNeeded > static_cast<int>(quads_.size())) {
    quads_.resize(static_cast<size_t>(result_.quadsNeeded));
    result_ = layout_.Layout(text, s, px, quads_);
  }
  count_ = result_.quadCount;
  std::span<Quad2D> laid(quads_.data(), static_cast<size_t>(count_));
  const auto& cs = gameObject()->components();
  for (size_t i = 0; i < cs.size(); ++i)
    if (auto* hook = dynamic_cast<VertexColorHook*>(cs[i].get()); hook && cs[i]->isActiveAndEnabled())
      hook->ModifyVertexColors(laid);
  const float inv = 1.0f / scale;
  // Hooks have seen pixel positions measured from the rect's origin; only now do they become local
  // units. At scale 2 with r.x = -50, a vertex at 30 pixels lands at -50 + 15 = -35.
  for (Quad2D& q : laid)
    for (QuadVertex& v : q.v) v.pos = Vec2(r.x, r.y) + v.pos * inv;
}

void Text::Draw(render::Canvas2D& out, float scale) {
  Rebuild(scale);
  if (count_ == 0) return;
  // The text's own red, green and blue are already in the quads, so only its alpha joins the tint
  // here.
  const Color mul = Color(tint_.r, tint_.g, tint_.b, color.a * tint_.a);
  if (mul.a <= 0) return;
  const Mat4& m = transform()->localToWorld();
  const bool plain = mul == Color(1.0f);
  // Glyphs were placed on whole pixels of the layout; keep them on whole screen pixels so the
  // atlas is sampled texel for texel (sharp text), whatever fraction the rect lands on.
  const Rect& r = rectTransform()->rect();
  const Vec2 origin(m * Vec4(r.x, r.y, 0, 1));
  // One shift for the whole label keeps the glyph spacing intact: an origin at x = 100.3 moves
  // everything by -0.3.
  const Vec2 snap = glm::round(origin) - origin;
  const float shadowA = shadowColor.a * mul.a;
  // The whole shadow pass comes before the glyphs, so no shadow covers a neighbouring letter. Its
  // alpha is scaled by mul.a, so it fades along with the text.
  if (shadowA > 0) {
    const Color32 sc = Color32::From(Color(shadowColor.r, shadowColor.g, shadowColor.b, shadowA));
    const uint32_t packed = static_cast<uint32_t>(sc.r) | static_cast<uint32_t>(sc.g) << 8 |
                            static_cast<uint32_t>(sc.b) << 16 | static_cast<uint32_t>(sc.a) << 24;
    const uint32_t cols[4] = {packed, packed, packed, packed};
    for (int i = 0; i < count_; ++i) {
      const Quad2D& q = quads_[static_cast<size_t>(i)];
      Vec2 pts[4], uvs[4];
      for (int k = 0; k < 4; ++k) {
        // The offset is added before the transform, so the shadow scales and turns with the label.
        pts[k] = Vec2(m * Vec4(q.v[k].pos + shadowOffset, 0, 1)) + snap;
        uvs[k] = q.v[k].uv;
      }
      out.DrawQuadPoints(pts, uvs, cols, UiSystem::AtlasTexture(q.page));
    }
  }
  for (int i = 0; i < count_; ++i) {
    const Quad2D& q = quads_[static_cast<size_t>(i)];
    Vec2 pts[4], uvs[4];
    uint32_t cols[4];
    for (int k = 0; k < 4; ++k) {
      pts[k] = Vec2(m * Vec4(q.v[k].pos, 0, 1)) + snap;
      uvs[k] = q.v[k].uv;
      const Color32 c = plain ? q.v[k].color : q.v[k].color * Color32::From(mul);
      cols[k] = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
                static_cast<uint32_t>(c.a) << 24;
    }
    out.DrawQuadPoints(pts, uvs, cols, UiSystem::AtlasTexture(q.page));
  }
}

}  // namespace engine::ui
