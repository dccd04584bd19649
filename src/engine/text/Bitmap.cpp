/*
 * Allocates zeroed pixels and widens one span of changed rows, raising the version each time;
 * Resize raises it twice, once through MarkDirty.
 */
#include "engine/text/Bitmap.h"

#include <algorithm>

namespace engine {

void Bitmap::Resize(int w, int h) {
  width = w;
  height = h;
  pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  ++version;
  MarkDirty(0, h - 1);
}

void Bitmap::MarkDirty(int y0, int y1) {
  if (!dirty()) {
    dirtyMin = y0;
    dirtyMax = y1;
  } else {
    dirtyMin = std::min(dirtyMin, y0);
    dirtyMax = std::max(dirtyMax, y1);
  }
  ++version;
}

}  // namespace engine
