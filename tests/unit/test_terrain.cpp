/*
 * Checks the path from image files to the pixels of the terrain view. Small builders produce TGA,
 * PCX and R16 files as bytes, which go to the decoders directly or, through a temporary directory
 * and a terrain definition, to the loader that fills the terrain maps. The later tests cover the
 * inner loops for blending, gathering and JPEG conversion. There a plain scalar version, or a rule
 * computed pixel by pixel, gives the expected values, and the vector versions must match them
 * exactly. Random input comes from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/formats/pcx_writer.h"
#include "core/data/file_layer.h"
#include "core/data/ui_message.h"
#include "core/data/utilities.h"
#include "core/formats/image_readers.h"
#include "core/formats/jpeg_decoder.h"
#include "core/formats/jpeg_kernels.h"
#include "core/map/terrain.h"
#include "tests/unit/builders.h"

namespace {

// Writes the low byte first. The buffer must already reach at + 1, as nothing is appended.
void put16(Bytes& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// An uncompressed TGA of the given type and depth; pixels are raw bytes.
Bytes tga(int type, int depth, int w, int h, const Bytes& pixels, const Bytes& id = {},
          const Bytes& colour_map = {}) {
  // The fixed header has 18 bytes, followed by the id text, the colour map and the pixels in that
  // order. Byte 17 stays 0, which in TGA means that the rows run from the bottom up.
  Bytes b(18, 0);
  b[0] = static_cast<uint8_t>(id.size());
  b[2] = static_cast<uint8_t>(type);
  if (!colour_map.empty()) {
    b[1] = 1;
    // The map's entries are three bytes each, so their number is the size divided by 3; byte 7
    // gives the entry depth in bits.
    put16(b, 5, static_cast<int>(colour_map.size() / 3));
    b[7] = 24;
  }
  put16(b, 12, w);
  put16(b, 14, h);
  b[16] = static_cast<uint8_t>(depth);
  b.insert(b.end(), id.begin(), id.end());
  b.insert(b.end(), colour_map.begin(), colour_map.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// An 8-bit PCX through our own writer; the palette index i is (i, 2i, 3i).
Bytes pcx(const std::vector<uint8_t>& idx, int w, int h) {
  TempDir dir;
  uint8_t palette[768];
  // The doubled and tripled components wrap at 256: index 100 gives 100, 200 and 300 - 256 = 44.
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<uint8_t>(i);
    palette[i * 3 + 1] = static_cast<uint8_t>(i * 2);
    palette[i * 3 + 2] = static_cast<uint8_t>(i * 3);
  }
  // The writer produces files, not buffers, so the bytes take a detour through a temporary
  // directory.
  pcx_Write(idx.data(), palette, dir.file("x.pcx").c_str(), w, h);
  return readFile(dir.file("x.pcx"));
}

// Builds the 12-byte header, the letters "R16a" and two 32-bit sizes of which the low 16 bits are
// filled, then the samples, low byte first. The number of samples is not checked against w × h,
// which lets a test claim a size its data does not have.
Bytes r16(int w, int h, const std::vector<uint16_t>& samples) {
  Bytes b = {0x52, 0x31, 0x36, 0x61, 0, 0, 0, 0, 0, 0, 0, 0};
  b[4] = static_cast<uint8_t>(w);
  b[5] = static_cast<uint8_t>(w >> 8);
  b[8] = static_cast<uint8_t>(h);
  b[9] = static_cast<uint8_t>(h >> 8);
  for (uint16_t s : samples) {
    b.push_back(static_cast<uint8_t>(s));
    b.push_back(static_cast<uint8_t>(s >> 8));
  }
  return b;
}

TEST(ImageReaders, TgaKinds) {
  Image32 img;
  // true colour 24: bottom-up rows come out top row first
  ASSERT_EQ(tga_Decode(tga(2, 24, 1, 2, {1, 2, 3, 4, 5, 6}, {9, 9}).data(), 18 + 2 + 6, img), kImageOk);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x060504, 0x030201}));
  Bytes t32 = tga(2, 32, 1, 1, {1, 2, 3, 200});
  ASSERT_EQ(tga_Decode(t32.data(), t32.size(), img), kImageOk);
  // The fourth byte, 200 = C8, lands in the top byte above red, green and blue.
  EXPECT_EQ(img.pixels[0], 0xC8030201u);
  Bytes grey = tga(3, 8, 2, 1, {7, 9});
  ASSERT_EQ(tga_Decode(grey.data(), grey.size(), img), kImageOk);
  EXPECT_EQ(img.pixels[1], 0x090909u);
  Bytes mapped = tga(1, 8, 2, 1, {1, 0}, {}, {10, 20, 30, 40, 50, 60});
  ASSERT_EQ(tga_Decode(mapped.data(), mapped.size(), img), kImageOk);
  // The file stores blue, green, red. Index 1 is 40, 50, 60 = 28, 32, 3C in hex and gives 3C3228;
  // index 0 gives 1E140A.
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x3C3228, 0x1E140A}));
  // run-length: a run of 3 and a raw packet of 1
  Bytes rle = tga(10, 24, 4, 1, {0x82, 1, 2, 3, 0x00, 4, 5, 6});
  ASSERT_EQ(tga_Decode(rle.data(), rle.size(), img), kImageOk);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x030201, 0x030201, 0x030201, 0x060504}));
  // A depth of 16 is accepted without reading pixels: the file here holds none, yet the decoder
  // reports success.
  Bytes other = tga(2, 16, 2, 2, {});
  ASSERT_EQ(tga_Decode(other.data(), other.size(), img), kImageOk);  // all black
  EXPECT_EQ(img.pixels, std::vector<uint32_t>(4, 0));
  // 4 × 4 pixels of three bytes need 48 bytes and 20 are given. The second call cuts the file
  // within the 18-byte header.
  Bytes cut = tga(2, 24, 4, 4, Bytes(20, 1));
  EXPECT_EQ(tga_Decode(cut.data(), cut.size(), img), kImageBadFile);
  EXPECT_EQ(tga_Decode(cut.data(), 10, img), kImageBadFile);
  // The size limit is tested before the amount of data: this file has no pixels at all, yet is
  // reported as too large and not as truncated.
  Bytes huge = tga(2, 24, 65535, 65535, {});
  EXPECT_EQ(tga_Decode(huge.data(), huge.size(), img), kImageNoMemory);
  EXPECT_EQ(image_LastError(), "too large (65535\u00d765535, at most 4096\u00d74096)");  // never "out of memory"
  // A later failure replaces the earlier message.
  EXPECT_EQ(tga_Decode(cut.data(), cut.size(), img), kImageBadFile);
  EXPECT_EQ(image_LastError(), "truncated");
}

TEST(ImageReaders, R16SizesThatDoNotMatchTheFileAreRefused) {
  // Hides the builder of the same name, because it must write all 32 bits of each size. 65537 cut
  // to 16 bits would be 1, and the file of 65537 × 65537 with one sample would pass as a correct 1
  // × 1 image.
  auto r16 = [](uint32_t w, uint32_t h, size_t samples) {
    Bytes b = {'R', '1', '6', 'a'};
    for (uint32_t v : {w, h})
      for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    b.resize(b.size() + samples * 2, 0x11);
    return b;
  };
  struct Case {
    Bytes file;
    int result;
    const char* reason;
  };
  // The third size is over the limit even though its data matches it, and the last two have one
  // sample too few and one too many. A success leaves the message empty.
  const Case cases[] = {
      {r16(2, 2, 4), kImageOk, ""},
      {r16(65537, 65537, 1), kImageNoMemory, "too large (65537\u00d765537, at most 4096\u00d74096)"},
      {r16(65537, 1, 65537), kImageNoMemory, "too large (65537\u00d71, at most 4096\u00d74096)"},
      {r16(2, 2, 3), kImageBadFile, "its size 2\u00d72 does not match the file"},
      {r16(2, 2, 5), kImageBadFile, "its size 2\u00d72 does not match the file"},
  };
  for (const Case& c : cases) {
    Image32 img;
    EXPECT_EQ(r16_Decode(c.file.data(), c.file.size(), img, false), c.result) << c.reason;
    EXPECT_EQ(image_LastError(), c.reason);
  }
}

TEST(ImageReaders, PcxIndexedAndHeight) {
  std::vector<uint8_t> idx(6 * 3);
  // The largest value is 17 × 13 = 221, so no index wraps and all 18 differ.
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint8_t>(i * 13);
  const Bytes file = pcx(idx, 6, 3);
  IndexedImage ii;
  ASSERT_EQ(pcx_DecodeIndexed(file.data(), file.size(), ii), kImageOk);
  EXPECT_EQ(ii.width, 6);
  EXPECT_EQ(ii.pixels, idx);
  // Entry 5 of the palette is 5, 10, 15; this is its third component.
  EXPECT_EQ(ii.palette[3 * 5 + 2], 15);
  Image32 h;
  ASSERT_EQ(pcx_DecodeHeight(file.data(), file.size(), h), kImageOk);
  // Pixel 1 has index 13, whose green is 26 = 1A, so the height comes out as 1A00.
  EXPECT_EQ(h.pixels[1], static_cast<uint32_t>((13 * 2) & 0xFF) << 8);  // the green component
  Bytes bad = file;
  bad[3] = 4;
  EXPECT_EQ(pcx_DecodeIndexed(bad.data(), bad.size(), ii), kImageBadFile);
  for (size_t n = 0; n < file.size(); n += 7) {
    // never reads outside; a file cut within its 128-byte header is rejected
    const int r = pcx_DecodeIndexed(file.data(), n, ii);
    if (n < 128) {
      EXPECT_EQ(r, kImageBadFile) << n;
    }
  }
  // a zero bytes-per-line gives no pixels
  Bytes zero = file;
  // Bytes 66 and 67 of a PCX header hold the bytes per line.
  zero[66] = zero[67] = 0;
  ASSERT_EQ(pcx_DecodeIndexed(zero.data(), zero.size(), ii), kImageOk);
  EXPECT_EQ(ii.pixels, std::vector<uint8_t>(18, 0));
  // 4000 rows need at least 4000 × 2 bytes of runs
  Bytes tall = file;
  // Bytes 10 and 11 hold the last row, low byte first: 0F9F = 3999, which makes 4000 rows counted
  // from 0.
  tall[10] = 0x9F;
  tall[11] = 0x0F;
  EXPECT_EQ(pcx_DecodeIndexed(tall.data(), tall.size(), ii), kImageBadFile);
  EXPECT_TRUE(ii.pixels.empty());
}

TEST(ImageReaders, R16PlainAndFalseColour) {
  const Bytes f = r16(2, 1, {0x1234, 0xFFFF});
  Image32 img;
  ASSERT_EQ(r16_Decode(f.data(), f.size(), img, false), kImageOk);
  // The high byte of the sample is kept and placed in the green byte: 1234 becomes 1200.
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x1200, 0xFF00}));
  ASSERT_EQ(r16_Decode(f.data(), f.size(), img, true), kImageOk);
  EXPECT_EQ(img.pixels[1], r16_FalseColour(0xFFFF));
  // The sample is divided by 32 and falls into bands of 192, and v is 64 plus the position within
  // the band. FFFF gives 2047, which is 127 past the start of the last band at 1920, so v = 64 +
  // 127 = 191 = BF.
  EXPECT_EQ(r16_FalseColour(0), 0x000040u);           // band 1: blue 64
  EXPECT_EQ(r16_FalseColour(192 * 32), 0x002040u);    // band 2: blue v, green v/2
  EXPECT_EQ(r16_FalseColour(1920 * 32), 0x400040u);   // last band: blue and red
  EXPECT_EQ(r16_FalseColour(0xFFFF), 0xBF00BFu);      // 64 to 191 in the last band
  Bytes bad = f;
  bad[3] = 'b';
  EXPECT_EQ(r16_Decode(bad.data(), bad.size(), img, false), kImageBadFile);
  EXPECT_EQ(r16_Decode(f.data(), f.size() - 1, img, false), kImageBadFile);
  // 4000 lies under the limit of 4096, so the refusal comes from comparing the size with the data.
  Bytes claims = r16(4000, 4000, {1, 2, 3});  // a size its data cannot hold: bad before allocating
  EXPECT_EQ(r16_Decode(claims.data(), claims.size(), img, false), kImageBadFile);
  EXPECT_TRUE(img.pixels.empty());
}

// Each stream must end in a plain false, including no data at all.
TEST(Jpeg, MalformedStreamsFailCleanly) {
  std::vector<uint32_t> px;
  JpegInfo info;
  std::string error;
  EXPECT_FALSE(jpeg_Decode(nullptr, 0, px, info, &error));
  const Bytes noise = [] {
    Bytes b = {0xFF, 0xD8};
    // A fixed seed makes the 4000 noise bytes the same on every run; they follow a correct start
    // marker, so the decoder does not give up at the first two bytes.
    std::mt19937 rng(7);
    for (int i = 0; i < 4000; ++i) b.push_back(static_cast<uint8_t>(rng()));
    return b;
  }();
  EXPECT_FALSE(jpeg_Decode(noise.data(), noise.size(), px, info, &error));
  // SOF0 without a JFIF APP0 before it
  const Bytes no_jfif = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 8, 0, 8, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 0xFF, 0xD9};
  EXPECT_FALSE(jpeg_ReadHeader(no_jfif.data(), no_jfif.size(), info));
  EXPECT_FALSE(jpeg_Decode(no_jfif.data(), no_jfif.size(), px, info, &error));
}

// Resets the shared file layer around each test and gives each one maps of its own. If they cannot
// be made, the assertion in SetUp keeps the test body from running.
class Terrain : public ::testing::Test {
 protected:
  Terrain() : dir_(true) {}
  void SetUp() override {
    file_Reset();
    maps_ = terrain_NewMaps();
    ASSERT_TRUE(maps_);
  }
  void TearDown() override { file_Reset(); }
  TempDir dir_;
  std::unique_ptr<TerrainMaps> maps_;
};

TEST_F(Terrain, DefinitionKeysDefaultsAndExtensions) {
  dir_.write("hill.trn",
             "terrain_name \"Green Hill\"\r\ncolor_map hillcol\r\nelev_map hill.R16\r\ndetail_map chars\r\n"
             "detail_color tiles.bmp\r\nmoon_sun_object moon\r\nwater_height 3\r\nhorizon 0.5\r\n"
             "camouflage brown\r\ncamouflage purple\r\nfog_color 1 2 3\r\nturbidity 2.9 5 6\r\n"
             "type 1 2 3 grass\r\ntype 1 2 3\r\nunknown_key 1\r\n");
  TerrainDef d;
  // The extension in the name is replaced: asking for "hill.map" reads hill.trn. The result is 0
  // for a definition that was read and 1 for a missing one.
  EXPECT_EQ(terrain_ReadDef("hill.map", d), 0);
  EXPECT_STREQ(d.terrain_name, "Green Hill");
  // A name without an extension gets the one usual for its key, .tga, .pcx or .3do, while
  // "hill.R16" keeps its own, with its case.
  EXPECT_STREQ(d.color_map, "hillcol.tga");
  EXPECT_STREQ(d.elev_map, "hill.R16");
  EXPECT_STREQ(d.detail_map, "chars.pcx");
  EXPECT_STREQ(d.moon_sun_object, "moon.3do");
  // Each unit of water height counts 32768, so 3 is stored as 98304. The horizon uses 65536 for
  // 1.0, so 0.5 gives 32768.
  EXPECT_EQ(d.water_height, 3 * 32768);
  EXPECT_EQ(d.horizon, 32768);
  // The second camouflage line has a name that is not known, so the value from "brown" stands.
  EXPECT_EQ(d.camouflage, 1);
  EXPECT_EQ(d.fog_color, 0x010203u);
  // The fraction is cut off and not rounded: 2.9 gives 2.
  EXPECT_EQ(d.turbidity[0], 2);
  // The second type line lacks its name and is not counted.
  EXPECT_EQ(d.type_count, 1);
  EXPECT_EQ(d.types[0].kind, 2);
  EXPECT_EQ(d.sky_height, 1236);
  // Even when the file is missing, the definition is filled with defaults, such as a horizon of
  // 1.0.
  TerrainDef missing;
  EXPECT_EQ(terrain_ReadDef("nowhere", missing), 1);
  EXPECT_EQ(missing.horizon, 65536);
}

TEST_F(Terrain, LoadSmallImagesAndOutline) {
  dir_.write("hill.trn", "color_map col.tga\r\nelev_map el.pcx\r\ndetail_color tiles.bmp\r\n"
                         "detail_map chars.pcx\r\nwater_height -2\r\n");
  // a 2 × 2 colour map fills the first pixels of the first row only
  dir_.write("col.tga", tga(2, 24, 2, 2, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
  std::vector<uint8_t> el(16 * 16, 0);
  // Texel 5 × 16 + 5 = 85 is the single raised one. Its palette green is 2 × 10 = 20, which is
  // where the expected 20 << 8 comes from.
  el[5 * 16 + 5] = 10;
  dir_.write("el.pcx", pcx(el, 16, 16));
  std::vector<uint8_t> chars(kTerrainTexels, 3);
  chars[0] = 200;
  dir_.write("chars.pcx", pcx(chars, kTerrainSize, kTerrainSize));
  ASSERT_TRUE(terrain_Load(*maps_, "hill"));
  // The file's rows run from the bottom up, so its second row, 3 and 4, comes first, then 1 and 2.
  // The four pixels lie one after the other, without regard to the terrain's own width, and the
  // fifth is already cleared.
  EXPECT_EQ(maps_->colour[0], 0x030303u);
  EXPECT_EQ(maps_->colour[2], 0x010101u);
  EXPECT_EQ(maps_->colour[4], 0u);
  EXPECT_EQ(maps_->elevation[5 * 16 + 5], 20u << 8);
  // The definition names tiles.bmp, which was not written, so the detail tiles count as absent
  // while the load as a whole succeeds.
  EXPECT_FALSE(maps_->detail_present);
  EXPECT_EQ(maps_->character_map[0], 200);
  EXPECT_EQ(maps_->character_map[1], 3);
  // The maps hold the height as written, without the factor of 32768 used in the definition.
  EXPECT_EQ(maps_->water_level, -2);
  // the raised texel (row 0, column 85 of the map) and its four neighbours are
  // outlined; the row above it is the last row, as the map wraps
  EXPECT_EQ(maps_->outline[85], kOutlineColour);
  EXPECT_EQ(maps_->outline[84], kOutlineColour);
  EXPECT_EQ(maps_->outline[kTerrainSize + 85], kOutlineColour);
  EXPECT_EQ(maps_->outline[(kTerrainSize - 1) * kTerrainSize + 85], kOutlineColour);
  // A diagonal neighbour is not outlined.
  EXPECT_EQ(maps_->outline[kTerrainSize + 84], 0u);
  // writing the character map back and reading it gives the same indexes and palette
  maps_->character_map_changed = true;
  ASSERT_TRUE(terrain_WriteCharacterMapTo(*maps_, "back.pcx"));
  // Writing the map clears its changed flag, which was set by hand above.
  EXPECT_FALSE(maps_->character_map_changed);
  IndexedImage back;
  ASSERT_EQ(pcx_ReadIndexed("back.pcx", back), kImageOk);
  EXPECT_EQ(0, std::memcmp(back.pixels.data(), maps_->character_map, kTerrainTexels));
  EXPECT_EQ(0, std::memcmp(back.palette, maps_->character_palette, 768));
}

TEST_F(Terrain, R16ElevationOfTheTerrainsSizeAndSmaller) {
  // a whole 1024 × 1024 R16 goes straight into the elevation image; a smaller
  // one fills its first texels and the rest is cleared
  struct Case {
    int w, h;
    bool false_colour;
  } cases[] = {{kTerrainSize, kTerrainSize, false}, {kTerrainSize, kTerrainSize, true}, {3, 2, false}};
  for (const Case& c : cases) {
    std::vector<uint16_t> samples(static_cast<size_t>(c.w) * static_cast<size_t>(c.h));
    // The multiplier is odd, so 65536 samples in a row take every 16-bit value once before they
    // repeat.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(i * 40503u);
    dir_.write("hill.trn", "color_map col.tga\r\nelev_map el.r16\r\n");
    dir_.write("el.r16", r16(c.w, c.h, samples));
    // Fills the image with a value whose low byte is not 0. A plain elevation has 0 there, so a
    // texel that was not overwritten shows up.
    for (int i = 0; i < kTerrainTexels; ++i) maps_->elevation[i] = 0xABCDu;
    ASSERT_TRUE(terrain_Load(*maps_, "hill", c.false_colour, nullptr, kTerrainElevation));
    for (size_t i = 0; i < static_cast<size_t>(kTerrainTexels); ++i) {
      // Texels past the end of the samples must be 0. The others hold the false colour or, in the
      // plain case, the high byte of the sample moved to the green byte.
      const uint32_t want = i >= samples.size() ? 0u
                            : c.false_colour    ? r16_FalseColour(samples[i])
                                                : static_cast<uint32_t>(samples[i] >> 8) << 8;
      ASSERT_EQ(maps_->elevation[i], want) << c.w << " " << i;
    }
    EXPECT_EQ(terrain_LoadProblems().find("elevation"), std::string::npos) << terrain_LoadProblems();
  }
}

TEST_F(Terrain, OnlyThePartsAskedForAreLoaded) {
  dir_.write("hill.trn", "color_map col.tga\r\nelev_map el.pcx\r\ndetail_map chars.pcx\r\n");
  dir_.write("col.tga", tga(2, 24, 2, 2, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
  std::vector<uint8_t> el(16 * 16, 0);
  el[5 * 16 + 5] = 10;
  dir_.write("el.pcx", pcx(el, 16, 16));
  // Marks one texel in each image. Afterwards a 9 means the image was left alone and a 0 means it
  // was loaded or cleared.
  maps_->colour[9] = 9;
  maps_->elevation[9] = 9;
  maps_->outline[9] = 9;
  maps_->character_map[9] = 9;
  maps_->raw_tiles[9] = 9;
  maps_->strip[9] = 9;
  // the colour view's images: colour (the rest of it cleared), elevation, characters
  ASSERT_TRUE(terrain_Load(*maps_, "hill", false, nullptr, kTerrainColour | kTerrainElevation | kTerrainCharacters));
  EXPECT_EQ(maps_->colour[0], 0x030303u);
  EXPECT_EQ(maps_->colour[9], 0u);
  EXPECT_EQ(maps_->elevation[5 * 16 + 5], 20u << 8);
  EXPECT_EQ(maps_->elevation[9], 0u);
  EXPECT_EQ(maps_->character_map[9], 0);  // no character map file: cleared
  EXPECT_EQ(maps_->outline[9], 9u);       // left as they were
  EXPECT_EQ(maps_->raw_tiles[9], 9u);
  EXPECT_EQ(maps_->strip[9], 9u);
  // the outline comes with the elevation it is drawn from
  maps_->elevation[5 * 16 + 5] = 0;
  ASSERT_TRUE(terrain_Load(*maps_, "hill", false, nullptr, kTerrainOutline));
  EXPECT_EQ(maps_->elevation[5 * 16 + 5], 20u << 8);
  EXPECT_EQ(maps_->outline[5 * 16 + 4], kOutlineColour);
  // Texel 9 is not next to the raised texel 85, so its old mark must be gone.
  EXPECT_EQ(maps_->outline[9], 0u);
  ASSERT_TRUE(terrain_Load(*maps_, "hill"));  // everything
  EXPECT_EQ(maps_->raw_tiles[9], 0u);
  EXPECT_EQ(maps_->strip[9], 0u);
}

// A terrain without a name, or with a name that has no definition, is not a failure: the maps are
// cleared and the load returns true.
TEST_F(Terrain, EmptyNameAndBadDefinition) {
  maps_->colour[7] = 5;
  EXPECT_TRUE(terrain_Load(*maps_, ""));
  EXPECT_EQ(maps_->colour[7], 0u);
  EXPECT_TRUE(maps_->detail_present);
  EXPECT_TRUE(terrain_Load(*maps_, "absent"));  // no definition: defaults only
}

TEST(TerrainBlend, PreparationAndBlendRules) {
  // opaque white over black gives about white; transparent gives the terrain colour
  const uint32_t white = terrain_PreparePixel(0xFFFFFFFFu);
  EXPECT_EQ(white >> 24, 0u);
  // The arithmetic may be off by a little, so these comparisons allow a difference of 2.
  EXPECT_NEAR(static_cast<int>(terrain_BlendPixel(white, 0) & 0xFF), 255, 2);
  const uint32_t clear = terrain_PreparePixel(0x00FFFFFFu);
  // With alpha 0 the colour bits must vanish although the input was white; otherwise they would be
  // added to the terrain.
  EXPECT_EQ(clear & 0xFFFFFF, 0u);
  // Looks at the green byte of the terrain colour 804020, which is 40.
  EXPECT_NEAR(static_cast<int>((terrain_BlendPixel(clear, 0x00804020) >> 8) & 0xFF), 0x40, 2);
  // half alpha: close to the composite
  const uint32_t half = terrain_PreparePixel(0x80FF0000u);
  const int red = static_cast<int>((terrain_BlendPixel(half, 0x00000000) >> 16) & 0xFF);
  // Alpha 80 is 128 of 255, so full red over black gives 255 × 128 / 255 = 128.
  EXPECT_NEAR(red, 255 * 128 / 255, 2);
}

TEST(TerrainBlend, SimdEqualsScalar) {
  if (!terrain_HasSimdBlend()) GTEST_SKIP() << "no vector blend on this processor";
  std::mt19937 rng(11);
  // 4099 leaves a remainder of 3 both for four and for eight pixels at a time, so the vector
  // version's tail is compared too.
  std::vector<uint32_t> tile(4099), colour(4099), a(4099), b(4099);
  for (size_t i = 0; i < tile.size(); ++i) {
    // Every third value skips the preparation, so the two versions must agree on arbitrary bits
    // and not just on valid pixels.
    tile[i] = i % 3 ? terrain_PreparePixel(rng()) : static_cast<uint32_t>(rng());  // also unprepared values
    colour[i] = rng();
  }
  terrain_BlendRowScalar(tile.data(), colour.data(), a.data(), static_cast<int>(tile.size()));
  terrain_BlendRowSimd(tile.data(), colour.data(), b.data(), static_cast<int>(tile.size()));
  EXPECT_EQ(a, b);
  // The function chosen at run time must be the vector one wherever the processor supports it.
  EXPECT_EQ(terrain_BlendRow(), &terrain_BlendRowSimd);
}

TEST(TerrainGather, RowsTakeTheTexelOfEveryColumn) {
  // the columns of the map view: a 16.16 step from a start, wrapped to the
  // row; steps below, at and above one, two and four texels, and far apart
  std::vector<uint32_t> row(kTerrainSize);
  // The multiplier is odd, so each column holds a different value and a texel taken from the wrong
  // column is noticed.
  for (int i = 0; i < kTerrainSize; ++i) row[static_cast<size_t>(i)] = static_cast<uint32_t>(i) * 2654435761u;
  // 65536 is one texel per pixel. The last step acts as minus one texel, because the position
  // wraps at 32 bits.
  const uint32_t steps[] = {1, 16384, 65535, 65536, 65537, 127000, 131072, 200000, 262144, 300000, 9000000, 0xFFFF0000u};
  // In texels the starts are column 0, the last column 1023, column 992 with a fraction, and
  // column 1023 again with a position that wraps at 32 bits.
  const uint32_t starts[] = {0, 0x3FF0000u, 0x3E00000u + 12345u, 0xFFFFFFFFu};
  std::vector<GatherRowFn> kernels = {terrain_GatherRowScalar, terrain_GatherRow()};
  if (terrain_HasAvx2()) kernels.push_back(terrain_GatherRowAvx2);
  for (const uint32_t step : steps) {
    for (const uint32_t start : starts) {
      for (const int n : {1, 7, 8, 9, 1031}) {
        std::vector<uint32_t> column(static_cast<size_t>(n));
        uint32_t u = start;
        for (uint32_t& c : column) {
          // The upper 16 bits are the texel, and the mask wraps it to the row: 1024 becomes column
          // 0.
          c = (u >> 16) & 1023u;
          u += step;
        }
        // The plan depends on the columns alone and must be made before any row is gathered. The
        // extra word holding 7 is a guard that shows whether the plan ran past its stated size;
        // the output gets one too.
        std::vector<uint32_t> plan(terrain_GatherPlanWords(n) + 1, 7);
        terrain_GatherPlan(column.data(), n, plan.data());
        ASSERT_EQ(plan.back(), 7u);
        for (GatherRowFn gather : kernels) {
          std::vector<uint32_t> out(static_cast<size_t>(n) + 1, 7);
          gather(row.data(), column.data(), plan.data(), out.data(), n);
          for (int i = 0; i < n; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], row[column[static_cast<size_t>(i)]]) << step << " " << start << " " << i;
          ASSERT_EQ(out.back(), 7u);
        }
      }
    }
  }
}

TEST(TerrainBlend, TileRowsEqualTheBlendWithWaterTint) {
  // the map view's rows: tiles picked through an index and a tile row, colours
  // widened, water where the mask is set; odd lengths take the scalar tail
  std::mt19937 rng(12);
  // An odd number of pixels that is 7 more than a multiple of eight.
  const int n = 1031;
  std::vector<uint32_t> tiles(kTileCount * kTilePixels), index(n), colour(n), water(n), wide(2 * n);
  for (uint32_t& t : tiles) t = rng() % 4 ? terrain_PreparePixel(rng()) : static_cast<uint32_t>(rng());
  for (int i = 0; i < n; ++i) {
    // A tile has 64 × 64 = 4096 pixels, so the tile number starts at bit 12. The low six bits pick
    // the place in the row, and bits 6 to 11 stay 0 for the row.
    index[i] = (rng() % kTileCount) << 12 | (rng() % 64);
    colour[i] = rng();
    water[i] = rng() % 2 ? ~0u : 0u;
    // The widened colour has 64 bits and is stored as two words, the low one first.
    const uint64_t w = terrain_WidenColour(colour[i]);
    wide[2 * i] = static_cast<uint32_t>(w);
    wide[2 * i + 1] = static_cast<uint32_t>(w >> 32);
  }
  // The row goes into bits 6 to 11 by xor; as the index has zeros there, the result is row 37.
  const uint32_t sub_row = 37u << 6, tint = 0x40353F4D;
  std::vector<BlendTileRowFn> kernels = {terrain_BlendTileRowScalar, terrain_BlendTileRowSimd, terrain_BlendTileRow()};
  if (terrain_HasAvx2()) kernels.push_back(terrain_BlendTileRowAvx2);
  for (BlendTileRowFn blend : kernels) {
    for (const bool with_water : {false, true}) {
      std::vector<uint32_t> out(n);
      // A null mask means no water in the row, and then the tint must have no effect.
      blend(tiles.data(), index.data(), sub_row, wide.data(), with_water ? water.data() : nullptr, tint, out.data(), n);
      for (int i = 0; i < n; ++i) {
        uint32_t want = terrain_BlendPixel(tiles[index[i] ^ sub_row], colour[i]);
        // Water halves each channel and adds the tint. The mask drops the bit that the shift moves
        // into the next channel below, and the sums stay under 256: the largest is 7F + 4D = CC,
        // so no channel carries into another.
        if (with_water && water[i]) want = ((want >> 1) & 0x7F7F7F7Fu) + tint;
        ASSERT_EQ(out[i], want) << "pixel " << i;
      }
    }
  }
}

TEST(TerrainBlend, TileQuadsEqualTheRowOfTheirPixels) {
  // four pixels a texel: run r takes the four side-by-side tile pixels from
  // its offset, as the row kernel takes them pixel by pixel; run counts that
  // leave a tail, with and without water
  std::mt19937 rng(13);
  std::vector<uint32_t> tiles(kTileCount * kTilePixels);
  for (uint32_t& t : tiles) t = rng() % 4 ? terrain_PreparePixel(rng()) : static_cast<uint32_t>(rng());
  std::vector<BlendTileQuadsFn> kernels = {terrain_BlendTileQuadsScalar, terrain_BlendTileQuadsSimd,
                                           terrain_BlendTileQuads()};
  if (terrain_HasAvx2()) kernels.push_back(terrain_BlendTileQuadsAvx2);
  const uint32_t tint = 0x40353F4D;
  for (const int runs : {1, 2, 3, 297}) {
    std::vector<uint32_t> run_tile(runs), water(runs), wide(2 * runs), index(4 * runs), pixel_water(4 * runs),
        pixel_wide(8 * runs);
    for (int r = 0; r < runs; ++r) {
      // The offset within the row is a multiple of four and at most 60, so the four pixels of a
      // run, up to 63, stay within one tile row.
      run_tile[r] = terrain_TileRow(rng() % kTileCount) | (rng() % 16) << 2;
      water[r] = rng() % 2 ? ~0u : 0u;
      const uint64_t w = terrain_WidenColour(rng());
      wide[2 * r] = static_cast<uint32_t>(w);
      wide[2 * r + 1] = static_cast<uint32_t>(w >> 32);
      // Repeats each run's water and colour for its four pixels and counts the tile index up,
      // which gives the row kernel the same picture pixel by pixel.
      for (int k = 0; k < 4; ++k) {
        index[4 * r + k] = run_tile[r] + static_cast<uint32_t>(k);
        pixel_water[4 * r + k] = water[r];
        pixel_wide[8 * r + 2 * k] = wide[2 * r];
        pixel_wide[8 * r + 2 * k + 1] = wide[2 * r + 1];
      }
    }
    // Takes the first, a middle and the last row of a tile.
    for (const uint32_t sub_row : {0u, 37u << 6, 63u << 6}) {
      for (const bool with_water : {false, true}) {
        std::vector<uint32_t> want(4 * runs);
        terrain_BlendTileRowScalar(tiles.data(), index.data(), sub_row, pixel_wide.data(),
                                   with_water ? pixel_water.data() : nullptr, tint, want.data(), 4 * runs);
        for (BlendTileQuadsFn blend : kernels) {
          // The additional last word must still be 7 after the call; it is taken off before the
          // comparison.
          std::vector<uint32_t> out(4 * runs + 1, 7);
          blend(tiles.data(), run_tile.data(), sub_row, wide.data(), with_water ? water.data() : nullptr, tint,
                out.data(), runs);
          ASSERT_EQ(out.back(), 7u);
          out.pop_back();
          ASSERT_EQ(out, want) << runs << " " << sub_row << " " << with_water;
        }
      }
    }
  }
}

TEST(TerrainBlend, TileSlotsAreAPermutationReachedThroughTheTileRow) {
  // every pixel of the tile images has a slot of its own, and the map view's
  // row offset (tile row xor row × 64, column slot) lands on it
  std::vector<uint8_t> seen(kTileCount * kTilePixels, 0);
  for (uint32_t i = 0; i < static_cast<uint32_t>(kTileCount * kTilePixels); ++i) {
    const uint32_t slot = terrain_TileSlot(i);
    ASSERT_LT(slot, seen.size());
    // Each slot lies within the array and none is met twice, so as many pixels as slots must fill
    // them all.
    ASSERT_EQ(seen[slot]++, 0) << i;
    // Splits a pixel number into its parts: 4229 = 4096 + 2 × 64 + 5 is tile 1, row 2, column 5.
    const uint32_t tile = i >> 12, row = (i >> 6) & 63u, column = i & 63u;
    ASSERT_EQ(slot, (terrain_TileRow(tile) | terrain_TileSlot(column)) ^ (row << 6)) << i;
  }
}

}  // namespace

namespace {

TEST(JpegIdct, VectorEqualsScalar) {
  // without SSE4.1 the vector path is the scalar one: nothing to compare
  if (!jpeg_IdctHasVector()) GTEST_SKIP() << "the processor has no SSE4.1";
  std::mt19937 rng(3);
  const int limits[] = {4, 64, 2047, 8192, 32767};  // the last ones take the 64-bit path
  for (int limit : limits) {
    for (int n = 0; n < 400; ++n) {
      int16_t coef[64];
      uint16_t q[64];
      for (int i = 0; i < 64; ++i) {
        // About three of four coefficients are 0, but the first is exempt from this.
        const bool zero = (rng() % 4) != 0 && i > 0;
        // Gives values from -limit to limit inclusive; the largest limit, 32767, still fits 16
        // bits.
        coef[i] = zero ? 0 : static_cast<int16_t>(static_cast<int>(rng() % (2 * limit + 1)) - limit);
        q[i] = static_cast<uint16_t>(1 + rng() % (limit > 2047 ? 255 : 16));
      }
      // The rows are ten bytes apart but eight wide. The two spare bytes start as 0 in both
      // buffers and are compared too, so a write past a row's end by one version alone is noticed.
      uint8_t a[8 * 10] = {}, b[8 * 10] = {};
      jpeg_IdctScalar(coef, q, a, 10);
      jpeg_IdctVector(coef, q, b, 10);
      ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "limit " << limit << " block " << n;
    }
  }
  EXPECT_EQ(jpeg_Idct(), &jpeg_IdctVector);  // chosen where the processor has it
}

}  // namespace

namespace {

TEST(JpegColour, VectorEqualsScalar) {
  if (!jpeg_IdctHasVector()) GTEST_SKIP() << "the processor has no SSE4.1";
  std::mt19937 rng(5);
  std::vector<uint8_t> y(64), cb(32), cr(32);
  for (auto* v : {&y, &cb, &cr})
    for (uint8_t& s : *v) s = static_cast<uint8_t>(rng());
  y[0] = 0;
  cb[0] = 255;
  cr[0] = 255;  // the extremes clamp
  // 61 is no multiple of four or eight, so a tail is left over.
  std::vector<uint32_t> ycol(61), ccol(61), a(61), b(61);
  for (uint32_t x = 0; x < 61; ++x) {
    ycol[x] = x;
    // Each chroma sample serves two pixels: columns 60 and 59 use samples 30 and 29, within the 32
    // there are.
    ccol[x] = x / 2;
  }
  jpeg_ColourRowScalar(y.data(), cb.data(), cr.data(), ycol.data(), ccol.data(), ccol.data(), a.data(), 61);
  jpeg_ColourRowVector(y.data(), cb.data(), cr.data(), ycol.data(), ccol.data(), ccol.data(), b.data(), 61);
  EXPECT_EQ(a, b);
  EXPECT_EQ(jpeg_ColourRow(), &jpeg_ColourRowVector);
}

TEST(JpegColour, HalfWidthRowsEqualTheGeneralRow) {
  // two luma rows over one chroma row, both kernels, with an odd width's tail
  std::mt19937 rng(6);
  const int w = 45;
  // 45 columns need 23 chroma samples, the last at 44 / 2 = 22.
  std::vector<uint8_t> y0(w), y1(w), cb(24), cr(24);
  for (auto* v : {&y0, &y1, &cb, &cr})
    for (uint8_t& s : *v) s = static_cast<uint8_t>(rng());
  y0[3] = 0;
  // Chroma sample 1 serves columns 2 and 3, so it meets the luma 0 set at column 3.
  cb[1] = cr[1] = 255;  // the extremes clamp
  std::vector<uint32_t> ycol(w), ccol(w), want0(w), want1(w);
  for (int x = 0; x < w; ++x) {
    ycol[x] = static_cast<uint32_t>(x);
    ccol[x] = static_cast<uint32_t>(x / 2);
  }
  jpeg_ColourRowScalar(y0.data(), cb.data(), cr.data(), ycol.data(), ccol.data(), ccol.data(), want0.data(), w);
  jpeg_ColourRowScalar(y1.data(), cb.data(), cr.data(), ycol.data(), ccol.data(), ccol.data(), want1.data(), w);
  for (ColourRowsHalfFn fn : {jpeg_ColourRowsHalfScalar, jpeg_ColourRowsHalfVector, jpeg_ColourRowsHalf()}) {
    std::vector<uint32_t> out0(w), out1(w), single(w);
    fn(y0.data(), y1.data(), cb.data(), cr.data(), out0.data(), out1.data(), w);
    EXPECT_EQ(out0, want0);
    EXPECT_EQ(out1, want1);
    // With a null second row the kernel converts one row by itself, and no second output is
    // passed.
    fn(y1.data(), nullptr, cb.data(), cr.data(), single.data(), nullptr, w);
    EXPECT_EQ(single, want1);
  }
}

}  // namespace
