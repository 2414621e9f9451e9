/*
 * Encodes 8-bit pixels into a PCX image in memory, and replaces the file only when the encoding
 * gave bytes, so impossible sizes or null input leave the file alone.
 */
#include "core/formats/pcx_writer.h"

#include "core/data/byte_writer.h"
#include "core/data/file_layer.h"

namespace {
constexpr size_t kPcxHeaderSize = 128;
constexpr int kPcxMaxRun = 63;
}  // namespace

std::vector<uint8_t> pcx_Encode(const uint8_t* pixels, const uint8_t* palette768, int width, int height) {
  if (!pixels || !palette768 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return {};
  ByteWriter out;
  out.u8(10);  // manufacturer
  out.u8(5);   // version
  out.u8(1);   // run-length encoding
  out.u8(8);   // bits per pixel
  out.zero(4);  // xmin, ymin
  out.u16(static_cast<uint32_t>(width - 1));
  out.u16(static_cast<uint32_t>(height - 1));
  // Twelve bytes are out so far; 53 zeros bring the planes byte to offset 65.
  out.zero(65 - out.size());
  out.u8(1);  // planes
  out.u16(static_cast<uint32_t>(width));
  out.u16(1);  // palette type
  out.zero(kPcxHeaderSize - out.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < kPcxMaxRun && row[x + run] == row[x]) ++run;
      const bool last = x + run == width;  // the row's last run always gets a count byte
      // A byte from 0xC0 up reads as a count, so such a pixel needs a count even alone: 5, 5, 5,
      // 200 becomes 0xC3, 5, 0xC1, 200. The run limit of 63 makes the largest count byte 0xFF.
      if (run > 1 || row[x] >= 0xC0 || last) out.u8(static_cast<uint32_t>(0xC0 + run));
      out.u8(row[x]);
      x += run;
    }
  }
  out.u8(12);
  out.bytes(palette768, 768);
  return out.take();
}

int pcx_Write(const uint8_t* pixels, const uint8_t* palette768, const char* file_name, int width,
              int height) {
  const std::vector<uint8_t> out = pcx_Encode(pixels, palette768, width, height);
  if (out.empty()) return 0;
  return file_ReplaceWith(file_name, out.data(), out.size()) ? 1 : 0;
}
