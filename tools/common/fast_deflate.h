// A fast zlib stream for pictures that are written once and read rarely:
// greedy matches found through a one-entry hash, coded with the fixed Huffman
// codes in a single block. Any inflater reads it; it is larger than what a
// thorough compressor makes, and several times quicker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> deflate_ZlibFast(const uint8_t* data, size_t size);

// A whole PNG file of 0x00RRGGBB pixels (8-bit RGB, every row unfiltered),
// compressed in one pass with libdeflate's fastest level; false, and out
// untouched, where the build has no libdeflate (the caller takes another way).
bool deflate_PngRgb(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out);

extern "C" {
// The zlib stream for stb_image_write's PNG writer, in a buffer from malloc
// (the writer frees it): libdeflate's fastest level where the build has the
// library (Linux), deflate_ZlibFast otherwise (the Windows build).
unsigned char* kv_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);
}
