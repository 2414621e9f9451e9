// Baseline JPEG (sequential DCT, Huffman, 8-bit) in the JFIF layout, as the
// terrain colour maps use it. Integer IDCT with 13-bit constants, 16.16 colour
// tables, chroma enlarged by repeating samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct JpegInfo {
  int width = 0;
  int height = 0;
  // After a decode: the bytes of samples and tables it held beside the output.
  // One interleaved scan streams through a buffer of one MCU row per
  // component; files with more scans keep whole component planes.
  size_t work_bytes = 0;
};

// Header pass: an APP0 "JFIF" segment must come before SOF0, which gives the size.
bool jpeg_ReadHeader(const uint8_t* data, size_t size, JpegInfo& info);

// Decodes into 0x00RRGGBB pixels, top row first. On failure *error names the
// reason ("bad DHT table") and the pixels are not valid.
bool jpeg_Decode(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, JpegInfo& info,
                 std::string* error = nullptr);
// The same into the caller's count pixels, for a picture of exactly that many
// (false otherwise); on failure the pixels are not valid.
bool jpeg_DecodeInto(const uint8_t* data, size_t size, uint32_t* pixels, size_t count, JpegInfo& info,
                     std::string* error = nullptr);
