#pragma once
// PNG in and out (libpng), RGBA8 rows from the top.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

bool DecodePng(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
// rows: height rows of width RGBA8 pixels; flipRows writes the last row first (GL read-backs).
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool flipRows, std::string& error);

}  // namespace engine::render
