// 0x00RRGGBB pixels, top row first, as the bytes of an RGB PNG file.
#pragma once

#include <cstdint>
#include <vector>

// Empty when the picture cannot be encoded.
std::vector<uint8_t> png_Encode(const uint32_t* pixels, int width, int height);
