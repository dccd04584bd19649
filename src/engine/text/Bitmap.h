#pragma once
// A picture in memory, RGBA8, rows top to bottom. Textures on the GPU mirror these: the
// renderer uploads a bitmap again only when its version changed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  uint64_t version = 1;         // bumped on every change
  // The rows changed since the renderer last took the bitmap (dirtyMin > dirtyMax: none).
  int dirtyMin = 0, dirtyMax = -1;

  void Resize(int w, int h);
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
  bool dirty() const { return dirtyMin <= dirtyMax; }
  void MarkDirty(int y0, int y1);
  void ClearDirty() { dirtyMin = 0, dirtyMax = -1; }
};

}  // namespace engine
