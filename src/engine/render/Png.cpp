/*
 * Converts between PNG data and rows of 8-bit RGBA through libpng's simplified API, reporting
 * failure as false with a message in `error`.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace engine::render {

bool DecodePng(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = image.message;
    return false;
  }
  // Set after the header is read, which fills in the file's own format; libpng then converts
  // whatever it finds to four bytes per pixel.
  image.format = PNG_FORMAT_RGBA;
  // A hostile header may claim a huge picture: refuse before allocating.
  if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
    png_image_free(&image);
    error = "picture size out of range";
    return false;
  }
  // At the size limit this is 8192 * 8192 * 4 bytes, or 256 MiB.
  rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  // Written only on success, whereas `rgba` may already have been resized when decoding fails.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool flipRows, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Rows must be tightly packed: a width of 100 means 400 bytes each.
  int stride = width * 4;
  // A negative row stride makes libpng start from the last row in memory.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, flipRows ? -stride : stride, nullptr)) {
    error = std::string("cannot write ") + path + ": " + image.message;
    return false;
  }
  return true;
}

}  // namespace engine::render
