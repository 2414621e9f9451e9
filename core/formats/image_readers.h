// The terrain image readers: TGA, indexed and height PCX, R16 (and its "/16"
// false-colour form). Results: 0 success, 1 not found, 2 out of memory,
// 3 a file of the wrong kind (also a bad or truncated one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ImageResult : int { kImageOk = 0, kImageNotFound = 1, kImageNoMemory = 2, kImageBadFile = 3 };

// Pixels are 0x00RRGGBB (blue, green, red, fourth byte in memory), top row first.
struct Image32 {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels;
};

struct IndexedImage {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;  // palette indexes
  uint8_t palette[768] = {};     // 256 RGB triples
};

// Why the last read of this thread failed, in words ("missing", "truncated",
// "too large (W×H, at most 4096×4096)"); empty after a success.
const std::string& image_LastError();
// The largest image a reader accepts; a larger declared size is refused as too large.
#if defined(KV_FUZZING)
constexpr size_t kMaxImagePixels = 256u * 256u;  // fuzzing wants many small runs
#else
constexpr size_t kMaxImagePixels = 16u * 1024u * 1024u;
#endif

int tga_Decode(const uint8_t* data, size_t size, Image32& out);
int pcx_DecodeIndexed(const uint8_t* data, size_t size, IndexedImage& out);
int pcx_DecodeHeight(const uint8_t* data, size_t size, Image32& out);
int r16_Decode(const uint8_t* data, size_t size, Image32& out, bool false_colour);

// The same through the file layer (loose or packed).
int tga_Read(const char* name, Image32& out);
int pcx_ReadIndexed(const char* name, IndexedImage& out);
int pcx_ReadHeight(const char* name, Image32& out);
int r16_Read(const char* name, Image32& out, bool false_colour);
// The same, but a picture of exactly into_count samples is written straight
// into into: out keeps its size and no pixels.
int r16_ReadInto(const char* name, Image32& out, bool false_colour, uint32_t* into, size_t into_count);

// The "/16" false-colour band of one R16 sample: 0x00RRGGBB.
uint32_t r16_FalseColour(uint16_t sample);
