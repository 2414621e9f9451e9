// Writing images from kvtool: binary PPM (P6) and PGM (P5).
#pragma once

#include <cstdint>
#include <string>

// pixels are 0x00RRGGBB
bool image_WritePpm(const std::string& path, const uint32_t* pixels, int width, int height);
// one byte per pixel
bool image_WritePgm(const std::string& path, const uint8_t* pixels, int width, int height);
