#include "engine/web/Picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace engine {
namespace {

bool DecodePng(std::span<const uint8_t> bytes, Picture& out, std::string& error, size_t maxPixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("PNG: ") + image.message;
    return false;
  }
  if (static_cast<size_t>(image.width) * image.height > maxPixels) {
    png_image_free(&image);
    error = "PNG: picture too large";
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return true;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Only plain C state lives between setjmp and a libjpeg error's longjmp.
bool DecodeJpeg(std::span<const uint8_t> bytes, Picture& out, std::string& error, size_t maxPixels) {
  jpeg_decompress_struct info;
  JpegError fail;
  info.err = jpeg_std_error(&fail.manager);
  fail.message[0] = 0;
  fail.manager.error_exit = [](j_common_ptr common) {
    auto* e = reinterpret_cast<JpegError*>(common->err);
    e->manager.format_message(common, e->message);
    std::longjmp(e->jump, 1);
  };
  fail.manager.output_message = [](j_common_ptr) {}; // warnings stay quiet
  const char* refusal = nullptr;
  if (setjmp(fail.jump)) {
    jpeg_destroy_decompress(&info);
    error = std::string("JPEG: ") + fail.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (static_cast<size_t>(info.image_width) * info.image_height > maxPixels) {
    refusal = "JPEG: picture too large";
  } else {
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    size_t stride = static_cast<size_t>(info.output_width) * 4;
    out.rgba.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = out.rgba.data() + stride * info.output_scanline;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
  }
  jpeg_destroy_decompress(&info);
  if (refusal) {
    error = refusal;
    return false;
  }
  return true;
}

} // namespace

bool DecodePicture(std::span<const uint8_t> bytes, Picture& out, std::string& error,
                   size_t maxPixels) {
  out = {};
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bool ok;
  if (bytes.size() >= sizeof kPng && std::equal(kPng, kPng + sizeof kPng, bytes.begin())) {
    ok = DecodePng(bytes, out, error, maxPixels);
  } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    ok = DecodeJpeg(bytes, out, error, maxPixels);
  } else {
    error = "not a PNG or JPEG picture";
    ok = false;
  }
  if (!ok) out = {};
  return ok;
}

} // namespace engine
