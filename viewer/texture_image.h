// A 3di texture as pictures: the 8-bit Windows bitmap file of its palette and
// pixels, and the 16-bit texture image the viewer draws with. Both read the
// pixels as a bitmap file stores them: rows from the bottom up, each padded to
// a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/model3di_v5.h"

constexpr uint32_t kBmpDataOffset = 1078;  // file header, information header, 256-entry palette

// "BM", the file size (1078 + pixel size), zero, the data offset 1078; an
// information header of 40 bytes for width x height at 8 bits per pixel with
// 256 colours; the palette as blue, green, red, 0; the pixel bytes unchanged.
std::vector<uint8_t> bmp_FromTexture(const Model5Texture& texture);

// The file name of a texture's bitmap: its name with ".bmp". Characters that
// cannot stand in a bare file name (path separators, a drive colon, control
// characters) become '_', and a name that is empty or only dots becomes
// "slot<N>", so the file stays in the folder it is written to.
std::string bmp_FileName(const Model5Texture& texture);

// A 16-bit pixel format by its channel masks.
struct PixelFormat16 {
  uint32_t red_mask, green_mask, blue_mask;
};
uint16_t texture_Pack16(uint8_t red, uint8_t green, uint8_t blue, const PixelFormat16& format);

// The texture as width x height 16-bit pixels, top row first, as a bitmap
// file of it would show. False when the texture has no size or its pixels do
// not fill the rows.
bool texture_Image16(const Model5Texture& texture, const PixelFormat16& format, std::vector<uint16_t>& out);

// The textures a model's materials name, in material order and each slot
// once: a slot's texture is the last texture entry of that slot. A slot that
// no texture entry has is left out, so faces of its materials draw untextured.
struct SlotTexture {
  int slot;
  const Model5Texture* texture;
};
std::vector<SlotTexture> texture_SlotsToLoad(const Model5& model);

// Writes every texture of a model as its bitmap file into dir (which must
// exist), through the writer that replaces a file only once all of it is
// written; in texture order, so a later texture of the same file name
// replaces an earlier one. The paths written go to written; false at the
// first file that cannot be written, with its path in *failed.
bool texture_ExportBitmaps(const Model5& model, const std::string& dir, std::vector<std::string>* written,
                           std::string* failed);
