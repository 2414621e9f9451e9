/*
 * Builds a whole PPM or PGM image in memory, a text header followed by the raw pixel bytes, and
 * hands it to file_ReplaceWith in one call, whose result is returned.
 */
#include "tools/kvtool/image_out.h"

#include <algorithm>
#include <vector>

#include "core/data/file_layer.h"

bool image_WritePpm(const std::string& path, const uint32_t* pixels, int width, int height) {
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  // Both sides are widened before multiplying, so a large image does not overflow int.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> out(header.size() + count * 3);
  std::copy(header.begin(), header.end(), out.begin());
  uint8_t* p = out.data() + header.size();
  for (size_t i = 0; i < count; ++i, p += 3) {
    // 0x00123456 gives the bytes 12 34 56, red first whatever the machine's byte order; the top
    // byte is dropped.
    p[0] = static_cast<uint8_t>(pixels[i] >> 16);
    p[1] = static_cast<uint8_t>(pixels[i] >> 8);
    p[2] = static_cast<uint8_t>(pixels[i]);
  }
  return file_ReplaceWith(path.c_str(), out.data(), out.size());
}

bool image_WritePgm(const std::string& path, const uint8_t* pixels, int width, int height) {
  const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
  return file_ReplaceWith(path.c_str(), out.data(), out.size());
}
