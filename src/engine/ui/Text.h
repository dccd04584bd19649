#pragma once
// A label: text in a font and size, aligned and wrapped in its rect, with colour markup and the
// vertex-colour hooks of components on the same object (a gradient). The layout is redone only
// when the text, the font, a setting, the rect or the screen scale changed; alpha changes (fades)
// only recolour. Glyphs are rasterised at the screen's pixel size, so texts stay sharp.
#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
  upperLeft = 0,
  upperCenter,
  upperRight,
  middleLeft,
  middleCenter,
  middleRight,
  lowerLeft,
  lowerCenter,
  lowerRight,
};

class Text : public Graphic {
  QV_COMPONENT(Text)
 public:
  std::string text;
  Font* font = nullptr;
  int fontSize = 24;  // reference units
  TextAnchor alignment = TextAnchor::upperLeft;
  bool wrap = true;
  bool bestFit = false;
  int minSize = 10;
  float lineSpacing = 1.0f;
  bool richText = true;
  // A drop shadow under the glyphs (alpha 0: none), offset in the rect's units, so that a caption
  // over the 3D world stays readable on a light background.
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  Vec2 shadowOffset{1.5f, -1.5f};

  void VisitFields(FieldVisitor& v) override;
  void Draw(render::Canvas2D& out, float canvasScale) override;

  void SetText(std::string_view t) {
    if (text != t) text.assign(t.data(), t.size());
  }
  // Lays out now if anything changed (drawing does this too); scale = screen pixels per unit.
  void Rebuild(float canvasScale);
  // Lays the text out now at this canvas scale. With `extra` (a counter's characters), again with
  // up to eight more characters, putting extra's characters in the atlas at every size best fit
  // picks: the first draws of the text and of its next values then make no font size, glyph or buffer.
  // `sizesKnown`: a text of the same font, sizes and box was warmed already; only this one's own
  // buffers are sized (one layout of the longest probe).
  void Prewarm(float canvasScale, std::string_view extra, bool sizesKnown = false);
  // Laid-out quads in local units, after the colour hooks (tests, effects).
  const std::vector<Quad2D>& quads() const { return quads_; }
  int quadCount() const { return count_; }
  const TextLayoutResult& layoutResult() const { return result_; }
  // Size of the laid-out text in reference units.
  Vec2 preferredSize() const { return result_.extent / std::max(seenScale_, 1e-6f); }
  // How many layouts this label has done (tests: no layout without a change).
  int layoutCount() const { return layouts_; }

 private:
  TextLayout layout_;
  std::vector<Quad2D> quads_;
  int count_ = 0;
  TextLayoutResult result_;
  int layouts_ = 0;
  // What the current layout was made from.
  std::string seenText_;
  Font* seenFont_ = nullptr;
  int seenSize_ = -1, seenMin_ = -1;
  TextAnchor seenAlign_{};
  bool seenWrap_ = false, seenBest_ = false, seenRich_ = false;
  float seenSpacing_ = -1, seenScale_ = 0;
  Color32 seenRgb_;
  uint32_t seenRect_ = ~0u;
  uint64_t seenHooks_ = 0;
  uint64_t seenAtlas_ = 0;
  uint64_t HookSignature() const;
};

}  // namespace engine::ui
