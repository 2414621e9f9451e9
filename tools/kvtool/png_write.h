#pragma once
#include <cstdint>
#include <string>
// Writes 0x00RRGGBB pixels as an RGB PNG.
bool png_Write(const std::string& path, const uint32_t* pixels, int width, int height);
