// Avatar pictures decoded to RGBA.
#include "engine/web/Picture.h"

#include <gtest/gtest.h>

#include "TestPictures.h"

namespace {

// The span only points into the string, so the string must outlive its use.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(Picture, PngKeepsEveryChannelTopRowFirst) {
  std::string png = webtest::MakePng(3, 2, webtest::SamplePixels());
  engine::Picture p;
  std::string error;
  ASSERT_TRUE(engine::DecodePicture(Bytes(png), p, error)) << error;
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 2);
  // Exact equality works because PNG is lossless. The sample has a pixel with alpha 0 and blue
  // 255, so a decoder that premultiplied or dropped hidden colour would fail here.
  EXPECT_EQ(p.rgba, webtest::SamplePixels());
}

TEST(Picture, JpegDecodesToOpaqueRgba) {
  std::string jpg = webtest::MakeJpeg(16, 8, 200, 40, 90);
  engine::Picture p;
  std::string error;
  ASSERT_TRUE(engine::DecodePicture(Bytes(jpg), p, error)) << error;
  ASSERT_EQ(p.width, 16);
  ASSERT_EQ(p.height, 8);
  ASSERT_EQ(p.rgba.size(), 16u * 8u * 4u);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    // JPEG is lossy, so colours may drift by up to 6. It has no alpha channel, so the decoder must
    // fill in 255.
    EXPECT_NEAR(p.rgba[i], 200, 6);
    EXPECT_NEAR(p.rgba[i + 1], 40, 6);
    EXPECT_NEAR(p.rgba[i + 2], 90, 6);
    EXPECT_EQ(p.rgba[i + 3], 255);
  }
}

TEST(Picture, BrokenOrOversizedPicturesAreRefused) {
  std::string png = webtest::MakePng(3, 2, webtest::SamplePixels());
  std::string jpg = webtest::MakeJpeg(16, 8, 1, 2, 3);
  // The two cap cases sit one below the real size: 3 x 2 = 6 pixels against 5, and 16 x 8 = 128
  // against 127. The cut JPEG gets 1000 because 128 pixels would already exceed 100, and it has to
  // fail for its missing data instead.
  struct Case {
    std::string name, bytes;
    size_t maxPixels;
  } cases[] = {
      {"empty", "", 100},
      {"text", "<html>not found</html>", 100},
      {"cut png", png.substr(0, png.size() / 2), 100},
      {"cut jpeg", jpg.substr(0, 40), 1000},
      {"png header only", png.substr(0, 8), 100},
      {"png over the pixel cap", png, 5},
      {"jpeg over the pixel cap", jpg, 127},
  };
  for (const auto& c : cases) {
    engine::Picture p;
    std::string error;
    EXPECT_FALSE(engine::DecodePicture(Bytes(c.bytes), p, error, c.maxPixels)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    // A refused picture must leave the output empty, with no partly decoded rows.
    EXPECT_TRUE(p.rgba.empty()) << c.name;
    EXPECT_EQ(p.width, 0) << c.name;
  }
}

}  // namespace
