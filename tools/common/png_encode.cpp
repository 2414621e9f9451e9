#include "tools/common/png_encode.h"

#include <cstddef>

#include "tools/common/fast_deflate.h"
#include "tools/common/stb_write.h"

namespace {
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<uint8_t> png_Encode(const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> file;
  if (deflate_PngRgb(pixels, width, height, file)) return file;  // libdeflate, where the build has it
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  std::vector<uint8_t> png;
  // one filter for every row rather than the best of five: map pictures come out
  // about as small, and the writer spends its time compressing
  stbi_write_force_png_filter = 0;
  if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) png.clear();
  return png;
}
