/*
 * The image is encoded in memory first, so an empty encoder result returns false before the file
 * is touched.
 */
#include "tools/kvtool/png_write.h"

#include <vector>

#include "core/data/file_layer.h"
#include "tools/common/png_encode.h"

bool png_Write(const std::string& path, const uint32_t* pixels, int width, int height) {
  const std::vector<uint8_t> png = png_Encode(pixels, width, height);
  return !png.empty() && file_ReplaceWith(path.c_str(), png.data(), png.size());
}
