#include "engine/text/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <cstring>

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

bool LoadPng(const std::string& path, Bitmap& out, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    error = path + ": " + img.message;
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  out.Resize(static_cast<int>(img.width), static_cast<int>(img.height));
  if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
    error = path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  return true;
}

bool SavePng(const std::string& path, const Bitmap& bmp, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(bmp.width);
  img.height = static_cast<png_uint_32>(bmp.height);
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, path.c_str(), 0, bmp.pixels.data(), 0, nullptr)) {
    error = path + ": " + img.message;
    return false;
  }
  return true;
}

}  // namespace engine
