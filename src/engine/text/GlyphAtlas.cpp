/*
 * Packs glyph and run pictures into fixed-size pages and copies their alpha in. Allocate tries the
 * existing pages in order, then adds one until the limit is reached; after that it returns invalid
 * regions, which WriteCoverage ignores. Clear drops all pages and makes room again.
 */
#include "engine/text/GlyphAtlas.h"

#include <cstring>

#include "engine/Log.h"

namespace engine {

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas atlas;
  return atlas;
}

bool GlyphAtlas::TryPage(int index, int w, int h, AtlasRegion& out) {
  Page& p = *pages_[static_cast<size_t>(index)];
  const int pw = w + kPadding, ph = h + kPadding;
  // Best shelf: the lowest one tall enough that does not waste more than a third of its height.
  Shelf* best = nullptr;
  // A picture needing 20 rows with padding takes a shelf 20 to 30 rows high.
  for (Shelf& s : p.shelves)
    if (s.h >= ph && s.h * 2 <= ph * 3 && s.x + pw <= kPageSize && (!best || s.h < best->h)) best = &s;
  if (!best) {
    // Returns before anything is changed, so a page that refuses a picture can still take smaller
    // ones.
    if (p.nextY + ph > kPageSize || pw > kPageSize) return false;
    p.shelves.push_back({p.nextY, ph, 0});
    p.nextY += ph;
    best = &p.shelves.back();
  }
  out.page = index;
  // The gap lies left of and above each picture; the next one on the shelf brings its own.
  out.x = best->x + kPadding;
  out.y = best->y + kPadding;
  out.w = w;
  out.h = h;
  best->x += pw;
  const float inv = 1.0f / kPageSize;
  out.u0 = out.x * inv;
  out.v0 = out.y * inv;
  out.u1 = (out.x + w) * inv;
  out.v1 = (out.y + h) * inv;
  return true;
}

AtlasRegion GlyphAtlas::Allocate(int w, int h) {
  AtlasRegion r;
  if (w <= 0 || h <= 0) return r;
  if (w + kPadding > kPageSize || h + kPadding > kPageSize) {
    Log::Warn("glyph atlas: %dx%d does not fit a page", w, h);
    return r;
  }
  for (int i = 0; i < pageCount(); ++i)
    if (TryPage(i, w, h, r)) return r;
  if (pageCount() >= limit_) {
    // Logged once until Clear resets the flag.
    if (!overflowed_) Log::Warn("glyph atlas: all %d pages are full; starting over", limit_);
    overflowed_ = true;
    return r;
  }
  auto p = std::make_unique<Page>();
  if (keepPixels_) {
    p->bitmap.Resize(kPageSize, kPageSize);
    // White everywhere: glyphs are coverage in alpha, tinted by the vertex colour.
    for (size_t i = 0; i < p->bitmap.pixels.size(); i += 4) std::memset(&p->bitmap.pixels[i], 255, 3);
  }
  pages_.push_back(std::move(p));
  // Cannot fail: the size was checked against an empty page above.
  TryPage(pageCount() - 1, w, h, r);
  return r;
}

void GlyphAtlas::WriteCoverage(const AtlasRegion& r, const uint8_t* alpha, int pitch) {
  if (!r.valid()) return;
  Bitmap& b = page(r.page);
  // Still counted, so writes() behaves the same without pixels.
  if (b.pixels.empty()) {  // a page kept without pixels
    ++writes_;
    return;
  }
  for (int y = 0; y < r.h; ++y) {
    uint8_t* row = b.Row(r.y + y) + static_cast<size_t>(r.x) * 4;
    const uint8_t* src = alpha + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < r.w; ++x) row[x * 4 + 3] = src[x];
  }
  b.MarkDirty(r.y, r.y + r.h - 1);
  ++writes_;
}

void GlyphAtlas::Clear() {
  pages_.clear();
  writes_ = 0;
  overflowed_ = false;
  ++generation_;
}

}  // namespace engine
