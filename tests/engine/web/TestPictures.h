/*
 * Encodes raw pixels with libpng and libjpeg and returns the file's bytes in a std::string, whose
 * size gives the length since the data may contain zero bytes. The PNG path is lossless, so tests
 * can compare a decoded picture with its source exactly; the JPEG path paints one flat colour to
 * be compared within a tolerance.
 */
#pragma once
// Small PNG and JPEG files made in memory for the web tests.
#include <png.h>

#include <jpeglib.h>
#include <cstdio>

#include <cstdint>
#include <string>
#include <vector>

namespace webtest {

inline std::string MakePng(int w, int h, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer this call only stores the needed size; the second call does the writing. A
  // row stride of 0 means tightly packed rows, so rgba must hold w * h * 4 bytes.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A w x h picture of one colour, quality 95.
inline std::string MakeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  // The error manager has to be set before jpeg_create_compress, which may already report through
  // it.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &mem, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[static_cast<size_t>(x) * 3] = r;
    row[static_cast<size_t>(x) * 3 + 1] = g;
    row[static_cast<size_t>(x) * 3 + 2] = b;
  }
  // The library advances next_scanline, and the same row is handed over each time.
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  // mem and size are final only after jpeg_finish_compress. The buffer is malloc'd by the library
  // but owned by the caller, hence the copy and the free.
  std::string out(reinterpret_cast<char*>(mem), size);
  jpeg_destroy_compress(&info);
  free(mem);
  return out;
}

// 3 x 2 pixels, every channel distinct, alpha included.
inline std::vector<uint8_t> SamplePixels() {
  return {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
}

}  // namespace webtest
