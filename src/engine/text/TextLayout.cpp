/*
 * Turns a marked-up string into positioned glyph quads for one font size, searching for that size
 * when best fit is on. Layout parses the text and builds size-independent elements once, then
 * measures them and breaks lines for each size it tries. With the size settled it measures and
 * breaks again, puts each line in visual order and writes quads. The steps talk through the member
 * buffers, which each step overwrites, so they must run in this order and one object serves one
 * layout at a time.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {
// The second range is the Arabic-Indic digits. IsRtl leaves them out, so they become single glyphs
// that keep left-to-right order.
bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669); }
constexpr char32_t kSoftHyphen = 0x00AD;
}  // namespace

void TextLayout::BuildElements() {
  elems_.clear();
  runText_.clear();
  for (size_t i = 0; i < chars_.size(); ++i) {
    const StyledChar& sc = chars_[i];
    Elem e{};
    e.cp = sc.cp;
    e.color = sc.color;
    // Dropping the carriage return makes "\r\n" a single line break.
    if (sc.cp == U'\r') continue;
    if (sc.cp == U'\n') {
      e.kind = Elem::newline;
      elems_.push_back(e);
      continue;
    }
    if (utf8::IsRtl(sc.cp)) {
      // One right-to-left word (of one script and colour) is one shaped run.
      e.kind = Elem::run;
      e.rtl = true;
      // The run is kept as an offset, not a pointer or view, because runText_ may reallocate while
      // later runs are appended.
      e.runBegin = static_cast<uint32_t>(runText_.size());
      const uint32_t script = utf8::RtlScript(sc.cp);
      size_t j = i;
      while (j < chars_.size() && utf8::IsRtl(chars_[j].cp) && utf8::RtlScript(chars_[j].cp) == script &&
             chars_[j].color == sc.color) {
        utf8::Append(runText_, chars_[j].cp);
        ++j;
      }
      e.runLen = static_cast<uint32_t>(runText_.size()) - e.runBegin;
      // The loop's own ++i then lands on the first character after the run.
      i = j - 1;
      elems_.push_back(e);
      continue;
    }
    e.kind = Elem::glyph;
    e.space = utf8::IsSpace(sc.cp);
    // A tab is measured as one ordinary space; there are no tab stops.
    if (sc.cp == U'\t') e.cp = U' ';
    e.cjk = utf8::IsCjk(sc.cp);
    e.shy = sc.cp == kSoftHyphen;
    e.ltrish = !e.shy && (utf8::IsStrongLtr(sc.cp) || IsDigit(sc.cp));
    elems_.push_back(e);
  }
}

// Advances depend on the font size, so this must run before BreakLines whenever the size changes.
void TextLayout::Measure(FontSize& fs) {
  for (Elem& e : elems_) {
    if (e.kind == Elem::glyph)
      e.advance = e.shy ? 0.0f : static_cast<float>(fs.Glyph(e.cp, false).advance);
    else if (e.kind == Elem::run)
      e.advance = static_cast<float>(fs.Shaped(std::string_view(runText_).substr(e.runBegin, e.runLen), false).advance);
    else
      e.advance = 0;
  }
}

// Greedy breaking: elements are added until one overflows, then the line ends after the last
// permitted break, or just before the overflowing element if there was none. There is at least one
// line even for empty text, and a trailing newline yields an empty last line.
bool TextLayout::BreakLines(FontSize& fs, float maxWidth, bool wrap) {
  lines_.clear();
  bool forced = false;
  const int n = static_cast<int>(elems_.size());
  bool paraRtl = false, paraKnown = false;
  // The first strong character up to the newline decides, and digits and punctuation are passed
  // over. Wrapped lines of one paragraph share the answer, since paraKnown is reset only at a
  // newline.
  auto paragraphDirection = [&](int from) {
    paraRtl = false;
    for (int k = from; k < n && elems_[k].kind != Elem::newline; ++k) {
      if (elems_[k].rtl) {
        paraRtl = true;
        break;
      }
      if (elems_[k].kind == Elem::glyph && utf8::IsStrongLtr(elems_[k].cp)) break;
    }
    paraKnown = true;
  };
  int lineStart = 0;
  float x = 0;
  int lastBreak = -1;
  // The slack keeps float rounding from wrapping a line that fits exactly; the checks in Layout
  // use the same amount.
  const float limit = maxWidth + 0.01f;
  const float hyphen = static_cast<float>(fs.Glyph(U'-', false).advance);
  for (int j = 0; j < n; ++j) {
    if (!paraKnown) paragraphDirection(lineStart);
    const Elem& e = elems_[j];
    if (e.kind == Elem::newline) {
      lines_.push_back({lineStart, j, paraRtl, false, 0});
      lineStart = j + 1;
      x = 0;
      lastBreak = -1;
      paraKnown = false;
      continue;
    }
    float adv = e.advance;
    if (j > lineStart && e.kind == Elem::glyph && elems_[j - 1].kind == Elem::glyph)
      adv += static_cast<float>(fs.Kerning(elems_[j - 1].cp, e.cp));
    // Spaces never overflow a line; they hang past its edge. With advances of 10 and a width of
    // 35, "ab cd" reaches 40 at 'c', so the line ends after the space and 'c' starts the next one.
    if (wrap && j > lineStart && !e.space && x + adv > limit) {
      int end = lastBreak >= lineStart ? lastBreak + 1 : j;
      if (end == j && lastBreak < lineStart) {
        // A word wider than the line; scripts that break anywhere do not count as forced.
        if (!e.cjk && !elems_[j - 1].cjk) forced = true;
      }
      lines_.push_back({lineStart, end, paraRtl, elems_[end - 1].shy, 0});
      lineStart = end;
      while (lineStart < n && elems_[lineStart].space) ++lineStart;
      // Scanning resumes at the first element of the new line, because what was added after the
      // break must be measured again. Since j > lineStart held, each wrapped line takes at least
      // one element and the loop ends.
      j = lineStart - 1;
      x = 0;
      lastBreak = -1;
      continue;
    }
    x += adv;
    if (e.space) {
      lastBreak = j;
    } else if (e.shy) {
      // Only where the hyphen it becomes still fits, and inside a word.
      if (j > lineStart && j + 1 < n && x + hyphen <= limit) lastBreak = j;
    } else if (j + 1 < n) {
      const Elem& next = elems_[j + 1];
      // One CJK neighbour is enough, so a line may also break between a Latin letter and an
      // ideograph.
      if (next.kind == Elem::glyph && !next.space && (e.cjk || next.cjk) && !utf8::IsNoLineStart(next.cp) &&
          !utf8::IsNoLineEnd(e.cp))
        lastBreak = j;
    }
  }
  if (!paraKnown) paragraphDirection(lineStart);
  lines_.push_back({lineStart, n, paraRtl, false, 0});
  // The running x can include trailing spaces and lacks the drawn hyphen, so widths are computed
  // afresh for alignment.
  for (Line& l : lines_) l.width = LineWidth(fs, l);
  return !forced;
}

float TextLayout::LineWidth(FontSize& fs, const Line& line) {
  int end = line.end;
  while (end > line.begin && elems_[end - 1].space) --end;  // trailing spaces hang
  float w = 0;
  for (int k = line.begin; k < end; ++k) {
    w += elems_[k].advance;
    if (k > line.begin && elems_[k].kind == Elem::glyph && elems_[k - 1].kind == Elem::glyph)
      w += static_cast<float>(fs.Kerning(elems_[k - 1].cp, elems_[k].cp));
  }
  if (line.hyphen) w += static_cast<float>(fs.Glyph(U'-', false).advance);
  return w;
}

// Fills order_ with element indices from left to right. In a left-to-right line, Latin a, Hebrew
// words H1 and H2 with a space between, then b come out as a, H2, space, H1, b. In a right-to-left
// line everything is reversed first, then stretches of digits or Latin are turned back, so 12 does
// not read 21.
void TextLayout::VisualOrder(const Line& line) {
  order_.clear();
  int end = line.end;
  while (end > line.begin && elems_[end - 1].space) --end;
  for (int k = line.begin; k < end; ++k) order_.push_back(k);
  const int n = static_cast<int>(order_.size());
  // Class of each element in the opposite direction to the paragraph: 1 = opposite, 0 = not.
  // Neutrals (spaces, punctuation) take the class of their neighbours when both agree.
  mark_.assign(static_cast<size_t>(n), 2);
  for (int k = 0; k < n; ++k) {
    const Elem& e = elems_[order_[k]];
    if (line.rtl ? e.ltrish : e.rtl)
      mark_[k] = 1;
    else if (line.rtl ? e.rtl : e.ltrish)
      mark_[k] = 0;
  }
  for (int k = 0; k < n; ++k) {
    if (mark_[k] != 2) continue;
    int a = k - 1, b = k;
    while (b < n && mark_[b] == 2) ++b;
    // A neutral stretch at a line edge or between differing classes follows the paragraph.
    uint8_t v = (a >= 0 && b < n && mark_[a] == 1 && mark_[b] == 1) ? 1 : 0;
    for (int m = k; m < b; ++m) mark_[m] = v;
    k = b - 1;
  }
  // Both arrays are reversed together so that mark_[k] still describes order_[k].
  if (line.rtl) std::reverse(order_.begin(), order_.end()), std::reverse(mark_.begin(), mark_.end());
  for (int k = 0; k < n;) {
    if (!mark_[k]) {
      ++k;
      continue;
    }
    int b = k;
    while (b < n && mark_[b]) ++b;
    std::reverse(order_.begin() + k, order_.begin() + b);
    k = b;
  }
}

namespace {

// The box a line is laid out in. A font whose own box is far taller than its letters (Noto Sans
// Arabic's is 2.1 em, room for stacked marks) would best-fit to about half the size of the
// Latin text of the same label: its box is squeezed to kMaxLineBox em, ascent and descent in
// proportion, so that its letters stay centred where they were. Latin and CJK fonts (1.2 em)
// keep theirs.
struct LineBox {
  float ascent, descent, skip;  // descent below the baseline, positive
  float height() const { return ascent + descent; }
};
constexpr float kMaxLineBox = 1.4f;

LineBox BoxOf(const FontSize& fs) {
  // descent() is negated here to give a positive distance. At 20 pixels, an ascent of 30 and a
  // descent of 12 total 42 against a limit of 28, so k is 2/3 and the box becomes 20 and 8.
  const float a = static_cast<float>(fs.ascent()), d = static_cast<float>(-fs.descent());
  const float most = kMaxLineBox * static_cast<float>(fs.pixelSize());
  const float k = a + d > most ? most / (a + d) : 1.0f;
  return {a * k, d * k, static_cast<float>(fs.lineSkip()) * k};
}

}  // namespace

TextLayoutResult TextLayout::Layout(std::string_view text, const TextStyle& style, Vec2 rectSize,
                                    std::span<Quad2D> out) {
  TextLayoutResult res;
  res.markupOk = ParseMarkup(text, style.color, style.richText, chars_);
  if (!style.font) return res;
  BuildElements();

  // Leaves elems_ and lines_ in the state of the size it tried, whatever the answer.
  const auto fits = [&](int size) {
    FontSize& fs = *style.font->AtSize(size);
    Measure(fs);
    if (!BreakLines(fs, rectSize.x, style.wrap)) return false;
    const LineBox box = BoxOf(fs);
    float height = box.height() + static_cast<float>(lines_.size() - 1) * box.skip * style.lineSpacing;
    if (height > rectSize.y + 0.01f) return false;
    // Still needed after BreakLines succeeds: without wrapping nothing limits a line, and a single
    // wide element is not reported as a forced split.
    for (const Line& l : lines_)
      if (l.width > rectSize.x + 0.01f) return false;
    return true;
  };
  int size = std::max(1, style.fontSize);
  if (style.bestFit && !fits(size)) {
    // Binary search for the largest size that fits, assuming smaller sizes fit whenever a larger
    // one does. From 24 down to a minimum of 10 it tries 16 first, then 20 if 16 fits. If nothing
    // fits, the minimum is used and the text overflows.
    int lo = std::clamp(style.minSize, 1, size), hi = size - 1;
    int best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (fits(mid))
        best = mid, lo = mid + 1;
      else
        hi = mid - 1;
    }
    size = best;
  }
  FontSize& fs = *style.font->AtSize(size);
  if (!fs.ok()) return res;
  // The last size tried may not be the one chosen, so advances and lines are rebuilt.
  Measure(fs);
  BreakLines(fs, rectSize.x, style.wrap);
  res.fontSize = size;
  res.lineCount = static_cast<int>(lines_.size());

  const LineBox box = BoxOf(fs);
  const float lineAdvance = box.skip * style.lineSpacing;
  const float blockH = box.height() + (lines_.size() - 1) * lineAdvance;
  // y points up, so top is the height of the block's upper edge. A block of 40 centred in a rect
  // of 100 gets top 70, leaving 30 above and below.
  float top = rectSize.y;
  if (style.vAlign == VAlign::middle)
    top = (rectSize.y + blockH) * 0.5f;
  else if (style.vAlign == VAlign::bottom)
    top = blockH;
  float widest = 0;
  float minX = rectSize.x;
  int written = 0, needed = 0;
  for (size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    widest = std::max(widest, line.width);
    float x = 0;
    if (style.hAlign == HAlign::center)
      x = (rectSize.x - line.width) * 0.5f;
    else if (style.hAlign == HAlign::right)
      x = rectSize.x - line.width;
    // Line starts and baselines are rounded to whole units, one unit being a pixel of the font
    // size.
    x = std::round(x);
    minX = std::min(minX, x);
    const float baseline = std::round(top - box.ascent - li * lineAdvance);
    VisualOrder(line);
    int prev = -1;
    for (int k : order_) {
      Elem& e = elems_[k];
      if (prev >= 0 && e.kind == Elem::glyph && elems_[prev].kind == Elem::glyph && !e.rtl)
        x += static_cast<float>(fs.Kerning(elems_[prev].cp, e.cp));
      prev = k;
      const AtlasRegion* region = nullptr;
      float left = 0, gtop = 0;
      float advance = e.advance;
      if (e.shy) {
        // Soft hyphens that did not end the line are skipped; the one that did is drawn and
        // advanced as '-'.
        if (!line.hyphen || k != line.end - 1) continue;
        advance = static_cast<float>(fs.Glyph(U'-', false).advance);
      }
      if (e.kind == Elem::glyph) {
        if (!e.space) {
          const GlyphInfo& g = fs.Glyph(e.shy ? U'-' : e.cp, true);
          region = &g.region;
          left = static_cast<float>(g.left);
          gtop = static_cast<float>(g.top);
        }
      } else {
        const ShapedRun& r = fs.Shaped(std::string_view(runText_).substr(e.runBegin, e.runLen), true);
        region = &r.region;
        left = static_cast<float>(r.left);
        gtop = static_cast<float>(r.top);
      }
      if (region && region->valid()) {
        // Counted even when the buffer is full, so the caller learns how many quads to provide.
        ++needed;
        if (written < static_cast<int>(out.size())) {
          Quad2D& q = out[static_cast<size_t>(written++)];
          // The region's top edge lies gtop above the baseline and its height extends downwards;
          // the lower corners take v1 because v grows towards the bottom of the glyph.
          const float x0 = x + left, x1 = x0 + region->w, y1 = baseline + gtop, y0 = y1 - region->h;
          q.page = region->page;
          q.v[0] = {{x0, y0}, {region->u0, region->v1}, e.color};
          q.v[1] = {{x1, y0}, {region->u1, region->v1}, e.color};
          q.v[2] = {{x1, y1}, {region->u1, region->v0}, e.color};
          q.v[3] = {{x0, y1}, {region->u0, region->v0}, e.color};
        }
      }
      x += advance;
    }
  }
  res.quadCount = written;
  res.quadsNeeded = needed;
  res.extent = Vec2(widest, blockH);
  res.origin = Vec2(lines_.empty() ? 0 : minX, top);
  return res;
}

}  // namespace engine
