// The JPEG decoder's working memory beside the output: a picture in one
// interleaved scan streams through one MCU row per component, however tall it
// is; a file of more scans keeps whole planes and gives the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/jpeg_decoder.h"
#include "tools/common/stb_write.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A flat grey picture: every block has all-zero coefficients. The writer
// halves the chroma both ways up to quality 90 and keeps it whole above.
Bytes greyJpeg(int w, int h, int quality) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 128);
  Bytes out;
  stbi_write_jpg_to_func(
      [](void* c, void* d, int n) {
        auto* o = static_cast<Bytes*>(c);
        o->insert(o->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
      },
      &out, w, h, 3, rgb.data(), quality);
  return out;
}

// A picture with detail in every block.
Bytes patternJpeg(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 97);
  Bytes out;
  stbi_write_jpg_to_func(
      [](void* c, void* d, int n) {
        auto* o = static_cast<Bytes*>(c);
        o->insert(o->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
      },
      &out, w, h, 3, rgb.data(), 85);
  return out;
}

TEST(JpegMemory, OneScanStreamsThroughAnMcuRow) {
  struct Case {
    int quality;
    size_t bound;  // for a picture 256 wide
  } cases[] = {
      {85, 256 * 24},                      // 4:2:0: 16 luma rows, 8 of each chroma
      {95, 256 * 8 * 3 + 256 * 3 * 4},     // 4:4:4: 8 rows each, and the column maps
  };
  for (const Case& c : cases) {
    const Bytes short_file = greyJpeg(256, 64, c.quality);
    const Bytes tall_file = greyJpeg(256, 8192, c.quality);
    std::vector<uint32_t> px;
    JpegInfo short_info, tall_info;
    ASSERT_TRUE(jpeg_Decode(short_file.data(), short_file.size(), px, short_info)) << c.quality;
    ASSERT_TRUE(jpeg_Decode(tall_file.data(), tall_file.size(), px, tall_info)) << c.quality;
    ASSERT_EQ(px.size(), 256u * 8192u);
    for (uint32_t p : px) ASSERT_EQ(p, 0x808080u) << c.quality;
    EXPECT_EQ(tall_info.work_bytes, short_info.work_bytes) << c.quality;
    EXPECT_GT(tall_info.work_bytes, 0u) << c.quality;
    EXPECT_LE(tall_info.work_bytes, c.bound) << c.quality;
  }
}

TEST(JpegMemory, ASecondScanGivesTheSamePixelsThroughPlanes) {
  const Bytes single = patternJpeg(40, 24);
  // the scan (SOS to the end before EOI) once more: it overwrites every sample alike
  size_t sos = 2;
  while (sos + 4 <= single.size() && !(single[sos] == 0xFF && single[sos + 1] == 0xDA))
    sos += 2 + ((static_cast<size_t>(single[sos + 2]) << 8) | single[sos + 3]);
  ASSERT_LT(sos + 4, single.size());
  Bytes twice(single.begin(), single.end() - 2);
  twice.insert(twice.end(), single.begin() + static_cast<std::ptrdiff_t>(sos), single.end());

  std::vector<uint32_t> one, two;
  JpegInfo one_info, two_info;
  std::string error;
  ASSERT_TRUE(jpeg_Decode(single.data(), single.size(), one, one_info, &error)) << error;
  ASSERT_TRUE(jpeg_Decode(twice.data(), twice.size(), two, two_info, &error)) << error;
  EXPECT_EQ(one, two);
  // whole planes: 48 × 32 luma and two 24 × 16 chroma
  EXPECT_GE(two_info.work_bytes, 48u * 32u + 2u * 24u * 16u);
  EXPECT_LT(one_info.work_bytes, two_info.work_bytes);
}

TEST(JpegMemory, DecodingIntoTheCallersPixelsGivesTheSamePixels) {
  // streamed (one scan) and through planes (two), into a buffer of exactly the
  // picture's pixels; a buffer of another size is refused
  const Bytes single = patternJpeg(40, 24);
  size_t sos = 2;
  while (sos + 4 <= single.size() && !(single[sos] == 0xFF && single[sos + 1] == 0xDA))
    sos += 2 + ((static_cast<size_t>(single[sos + 2]) << 8) | single[sos + 3]);
  ASSERT_LT(sos + 4, single.size());
  Bytes twice(single.begin(), single.end() - 2);
  twice.insert(twice.end(), single.begin() + static_cast<std::ptrdiff_t>(sos), single.end());
  for (const Bytes* file : {&single, static_cast<const Bytes*>(&twice)}) {
    std::vector<uint32_t> want;
    JpegInfo info;
    ASSERT_TRUE(jpeg_Decode(file->data(), file->size(), want, info));
    std::vector<uint32_t> into(40 * 24 + 1, 0xDEADBEEF);
    std::string error;
    ASSERT_TRUE(jpeg_DecodeInto(file->data(), file->size(), into.data(), 40 * 24, info, &error)) << error;
    EXPECT_EQ(std::vector<uint32_t>(into.begin(), into.end() - 1), want);
    EXPECT_EQ(into.back(), 0xDEADBEEFu);  // nothing past the picture
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 24);
    for (const size_t wrong : {size_t{40 * 24 - 1}, size_t{40 * 24 + 1}}) {
      EXPECT_FALSE(jpeg_DecodeInto(file->data(), file->size(), into.data(), wrong, info, &error)) << wrong;
      EXPECT_EQ(error, "picture of another size");
      EXPECT_EQ(into.back(), 0xDEADBEEFu);
    }
  }
  JpegInfo info;
  EXPECT_FALSE(jpeg_DecodeInto(single.data(), single.size(), nullptr, 40 * 24, info));
}

}  // namespace
