#pragma once
// Pages of rasterised glyphs and shaped runs, packed in shelves. A region is written once and
// kept: glyphs are never rasterised again, only looked up.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/text/Bitmap.h"

namespace engine {

struct AtlasRegion {
  int page = -1;  // -1: no room (nothing to draw)
  int x = 0, y = 0, w = 0, h = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 is the top row
  bool valid() const { return page >= 0; }
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 8;
  // Fewer pages (tests of a full atlas); never more than kMaxPages.
  void SetPageLimit(int pages) { limit_ = std::clamp(pages, 1, kMaxPages); }
  static constexpr int kPadding = 1;  // transparent gap so bilinear sampling does not bleed
  // Without a screen (headless) nothing samples the pages: regions are still handed out as ever,
  // so layout and overflow go the same way, but new pages hold no pixels (a page is 4 MB).
  void SetKeepPixels(bool keep) { keepPixels_ = keep; }
  bool keepPixels() const { return keepPixels_; }

  // The process-wide atlas that fonts draw into.
  static GlyphAtlas& Shared();

  // Space for a w x h picture; the pixels are copied by Write. Invalid when every page is full.
  AtlasRegion Allocate(int w, int h);
  // Copies alpha coverage (one byte per pixel, `pitch` bytes per row) into the region as white.
  void WriteCoverage(const AtlasRegion& r, const uint8_t* alpha, int pitch);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  Bitmap& page(int i) { return pages_[static_cast<size_t>(i)]->bitmap; }
  const Bitmap& page(int i) const { return pages_[static_cast<size_t>(i)]->bitmap; }
  // Counts regions written, so tests can tell a cache hit from a new rasterisation.
  uint64_t writes() const { return writes_; }
  // Bumped by Clear: textures made from the old pages are stale.
  uint64_t generation() const { return generation_; }
  // Set when a picture found no room: the owner should start over (Font::ClearAllCaches) so that
  // what is on screen now gets rasterised again into fresh pages.
  bool overflowed() const { return overflowed_; }
  // Forgets every page (fonts must drop their caches too: Font::ClearAllCaches).
  void Clear();

 private:
  struct Shelf {
    int y, h, x;
  };
  struct Page {
    Bitmap bitmap;
    std::vector<Shelf> shelves;
    int nextY = 0;
  };
  bool TryPage(int index, int w, int h, AtlasRegion& out);
  std::vector<std::unique_ptr<Page>> pages_;
  uint64_t writes_ = 0;
  uint64_t generation_ = 1;
  bool overflowed_ = false;
  int limit_ = kMaxPages;
  bool keepPixels_ = true;
};

}  // namespace engine
