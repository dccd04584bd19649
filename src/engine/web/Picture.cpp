/*
 * Decodes PNG or JPEG bytes held in memory into tightly packed RGBA rows. DecodePicture chooses
 * the decoder by the leading bytes and resets the output on failure. Both decoders read the
 * header, check the pixel count against the limit and only then size the buffer. libpng's
 * simplified API reports errors by return value, while libjpeg's arrive by longjmp, which is why
 * the JPEG side is split into a plain C core and a wrapper that builds the message.
 */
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
  // The limit comes before the resize because the header alone decides how much memory is asked
  // for. The default of 4096 * 4096 pixels allows at most 67,108,864 bytes of RGBA.
  if (static_cast<size_t>(image.width) * image.height > maxPixels) {
    png_image_free(&image);
    error = "PNG: picture too large";
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which works out the byte count from the format.
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    // The message lives inside image, so it is copied out before the image is freed.
    error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return true;
}

// manager has to stay the first member: error_exit gets a pointer to it and casts that to the
// whole JpegError.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Kept out of line: no C++ object of the setjmp frame below may live across a longjmp.
[[gnu::noinline]] uint8_t* SizePixels(Picture& out, size_t bytes) {
  out.rgba.resize(bytes);
  return out.rgba.data();
}

enum class JpegResult { ok, broken, tooLarge };

// Only plain C state lives in this frame, between setjmp and a libjpeg error's longjmp.
JpegResult DecodeJpegCore(const uint8_t* data, size_t size, Picture& out, size_t maxPixels, JpegError& fail) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&fail.manager);
  fail.message[0] = 0;
  // libjpeg does not expect error_exit to return, and its default handler ends the process. This
  // one stores the text and jumps back to the setjmp below.
  fail.manager.error_exit = [](j_common_ptr common) {
    auto* e = reinterpret_cast<JpegError*>(common->err);
    e->manager.format_message(common, e->message);
    std::longjmp(e->jump, 1);
  };
  fail.manager.output_message = [](j_common_ptr) {};  // warnings stay quiet
  // Returns 0 when first reached and 1 after a jump. It is placed ahead of the decoder calls so
  // that an error in them has somewhere to land.
  if (setjmp(fail.jump)) {
    jpeg_destroy_decompress(&info);
    return JpegResult::broken;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (static_cast<size_t>(info.image_width) * info.image_height > maxPixels) {
    jpeg_destroy_decompress(&info);
    return JpegResult::tooLarge;
  }
  // The output format is chosen between reading the header and starting, since
  // jpeg_start_decompress fixes the output settings. JPEG has no alpha; this libjpeg-turbo format
  // fills it as opaque.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  size_t stride = static_cast<size_t>(info.output_width) * 4;
  uint8_t* pixels = SizePixels(out, stride * info.output_height);
  // jpeg_read_scanlines advances output_scanline itself, which moves the row pointer on and ends
  // the loop.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  return JpegResult::ok;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, Picture& out, std::string& error, size_t maxPixels) {
  JpegError fail;
  switch (DecodeJpegCore(bytes.data(), bytes.size(), out, maxPixels, fail)) {
    case JpegResult::ok: return true;
    case JpegResult::tooLarge: error = "JPEG: picture too large"; return false;
    case JpegResult::broken: break;
  }
  error = std::string("JPEG: ") + fail.message;
  return false;
}

}  // namespace

bool DecodePicture(std::span<const uint8_t> bytes, Picture& out, std::string& error, size_t maxPixels) {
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
  // A decoder can fail after sizing or partly filling the pixels, so the caller gets an empty 0 x
  // 0 picture instead. error is written only on failure.
  if (!ok) out = {};
  return ok;
}

}  // namespace engine
