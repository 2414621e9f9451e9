// The PCX writer: the terrain's character map goes back to its file in the
// form the game reads, 8 bits per pixel, run-length encoded, with a palette.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of an 8-bit run-length PCX image (empty for impossible sizes).
std::vector<uint8_t> pcx_Encode(const uint8_t* pixels, const uint8_t* palette768, int width, int height);
// Writes an 8-bit run-length PCX image; 1, or 0 when the file cannot be created.
int pcx_Write(const uint8_t* pixels, const uint8_t* palette768, const char* file_name, int width,
              int height);
