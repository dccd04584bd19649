#pragma once
// Text layout: UTF-8 with colour markup -> positioned glyph quads in a caller's buffer.
// Lines break at "\n" and, when wrapping, at spaces and soft hyphens (U+00AD, shown as a hyphen
// only there; between any two characters of Chinese, Japanese and Korean); words of right-to-left scripts (Arabic,
// Hebrew, Syriac, Thaana, N'Ko) are shaped right to left as whole runs and right-to-left paragraphs are laid out from
// the right, numbers and Latin inside them kept left to right. Quads come out in the label's pixel space: origin at the
// rect's bottom-left, y up, one unit per pixel of the font size.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Markup.h"
#include "engine/text/TextTypes.h"

namespace engine {

class Font;
class FontSize;

struct TextStyle {
  Font* font = nullptr;
  int fontSize = 24;  // pixels
  Color32 color;
  HAlign hAlign = HAlign::left;
  VAlign vAlign = VAlign::top;
  bool wrap = true;
  bool bestFit = false;  // shrink (down to minSize) until the text fits the rect
  int minSize = 10;
  float lineSpacing = 1.0f;
  bool richText = true;
};

struct TextLayoutResult {
  int quadCount = 0;    // quads written
  int quadsNeeded = 0;  // quads the text needs; more than the buffer means it was cut
  int fontSize = 0;     // the size used (best fit may shrink it)
  int lineCount = 0;
  Vec2 extent{0.0f};     // widest line, block height
  Vec2 origin{0.0f};     // top-left corner of the text block
  bool markupOk = true;  // false: unbalanced markup, shown as plain text
};

// Rewrites the colours of laid-out quads (a gradient, an outline tint). Runs each time the
// text is laid out again, never per frame. A label lays out again when a hook on it is switched
// on or off, or when a hook's settingsVersion() changes (a hook bumps it when its fields change).
class VertexColorHook {
 public:
  virtual ~VertexColorHook() = default;
  virtual void ModifyVertexColors(std::span<Quad2D> quads) = 0;
  virtual uint64_t settingsVersion() const { return 0; }
};

class TextLayout {
 public:
  // Lays out text in a rect of rectSize pixels. The working buffers are kept between calls, so
  // a warm layout object does not allocate.
  TextLayoutResult Layout(std::string_view text, const TextStyle& style, Vec2 rectSize, std::span<Quad2D> out);

 private:
  struct Elem {
    enum Kind : uint8_t { glyph, run, newline } kind;
    bool space, cjk, rtl, ltrish, shy;  // shy: a soft hyphen, drawn only where a line breaks at it
    char32_t cp;
    uint32_t runBegin, runLen;  // a run's text in runText_
    Color32 color;
    float advance;
  };
  struct Line {
    int begin, end;  // elements [begin, end)
    bool rtl;
    bool hyphen;  // broken at a soft hyphen: ends with a drawn hyphen
    float width;
  };
  void BuildElements();
  void Measure(FontSize& fs);
  // Breaks lines at this size; false when a word had to be split to fit the width.
  bool BreakLines(FontSize& fs, float maxWidth, bool wrap);
  float LineWidth(FontSize& fs, const Line& line);
  void VisualOrder(const Line& line);

  std::vector<StyledChar> chars_;
  std::vector<Elem> elems_;
  std::string runText_;
  std::vector<Line> lines_;
  std::vector<int> order_;
  std::vector<uint8_t> mark_;
};

}  // namespace engine
