#pragma once
// Pictures that arrive over the web (avatars), decoded to 8-bit RGBA.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, first row at the top
};

// Decodes PNG or JPEG bytes. Pictures over maxPixels are refused before any pixel is decoded,
// so a small file cannot claim a huge picture.
bool DecodePicture(std::span<const uint8_t> bytes, Picture& out, std::string& error, size_t maxPixels = 4096 * 4096);

}  // namespace engine
