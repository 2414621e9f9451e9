/*
 * Turns a model's paletted textures into bitmap files and into 16-bit images for drawing. For
 * export, each texture gets a cleaned file name and a file image built byte by byte in memory,
 * which is then written in one go. For drawing, the palette is first packed to the device's
 * channel masks and the pixels are looked up in it. The functions keep no state between calls.
 */
#include "viewer/texture_image.h"

#include "core/data/file_layer.h"

namespace {

constexpr uint32_t kBmpInfoSize = 40;
constexpr int kPaletteEntries = 256;

// Writes the low byte first whatever the machine's own byte order, as the bitmap format wants.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// Bytes per bitmap row of 8-bit pixels.
size_t rowBytes(uint32_t width) { return (static_cast<size_t>(width) + 3) / 4 * 4; }

// Scales an 8-bit value to the width of the mask and moves it into place. Mask 0xF800 has shift 11
// and 5 bits, so 200 becomes 200 >> 3 = 25, then 25 << 11 = 0xC800. A zero mask must return early,
// or the search for its lowest bit would not end properly.
uint16_t channel(uint8_t value, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  int bits = 0;
  while (shift + bits < 32 && (mask >> (shift + bits) & 1)) ++bits;
  const uint32_t v = bits <= 8 ? static_cast<uint32_t>(value) >> (8 - bits) : static_cast<uint32_t>(value) << (bits - 8);
  return static_cast<uint16_t>((v << shift) & mask);
}

}  // namespace

std::vector<uint8_t> bmp_FromTexture(const Model5Texture& t) {
  std::vector<uint8_t> b;
  b.reserve(kBmpDataOffset + t.pixels.size());
  b.push_back('B');
  b.push_back('M');
  put32(b, kBmpDataOffset + t.pixel_size);
  put32(b, 0);
  put32(b, kBmpDataOffset);
  put32(b, kBmpInfoSize);
  put32(b, t.width);
  // A positive height marks the rows as stored from the bottom up.
  put32(b, t.height);
  put16(b, 1);  // planes
  put16(b, 8);  // bits per pixel
  put32(b, 0);  // no compression
  put32(b, t.pixel_size);
  put32(b, 0);
  put32(b, 0);
  put32(b, kPaletteEntries);
  put32(b, kPaletteEntries);
  for (int i = 0; i < kPaletteEntries; ++i) {
    const uint8_t* e = t.palette + i * 4;
    // The texture's palette holds red first, the file wants blue first.
    b.push_back(e[2]);
    b.push_back(e[1]);
    b.push_back(e[0]);
    b.push_back(0);
  }
  b.insert(b.end(), t.pixels.begin(), t.pixels.end());
  return b;
}

std::string bmp_FileName(const Model5Texture& t) {
  std::string name = t.name;
  bool only_dots = true;
  for (char& c : name) {
    // Unsigned, so bytes from 128 up are not taken for control characters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|')
      c = '_';
    if (c != '.') only_dots = false;
  }
  // An empty name never enters the loop and so also ends here. In slot 3, ".." becomes
  // "slot3.bmp", while "../a" becomes ".._a.bmp".
  if (only_dots) name = "slot" + std::to_string(t.slot);
  return name + ".bmp";
}

uint16_t texture_Pack16(uint8_t red, uint8_t green, uint8_t blue, const PixelFormat16& f) {
  return static_cast<uint16_t>(channel(red, f.red_mask) | channel(green, f.green_mask) | channel(blue, f.blue_mask));
}

bool texture_Image16(const Model5Texture& t, const PixelFormat16& format, std::vector<uint16_t>& out) {
  out.clear();
  const size_t stride = rowBytes(t.width);
  if (!t.width || !t.height || t.pixels.size() < stride * t.height) return false;
  // Packed once per palette entry, so each pixel costs only a lookup.
  uint16_t colours[kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i)
    colours[i] = texture_Pack16(t.palette[i * 4], t.palette[i * 4 + 1], t.palette[i * 4 + 2], format);
  out.resize(static_cast<size_t>(t.width) * t.height);
  for (size_t y = 0; y < t.height; ++y) {
    // With height 4, output row 0 reads stored row 3.
    const uint8_t* row = t.pixels.data() + (t.height - 1 - y) * stride;  // bottom-up in the file
    for (size_t x = 0; x < t.width; ++x) out[y * t.width + x] = colours[row[x]];
  }
  return true;
}

std::vector<SlotTexture> texture_SlotsToLoad(const Model5& model) {
  std::vector<SlotTexture> out;
  for (int slot : model.material_slots) {
    bool seen = false;
    for (const SlotTexture& s : out) seen = seen || s.slot == slot;
    if (seen) continue;
    const Model5Texture* found = nullptr;
    for (const Model5Texture& t : model.textures)
      if (t.slot == slot) found = &t;
    if (found) out.push_back({slot, found});
  }
  return out;
}

bool texture_ExportBitmaps(const Model5& model, const std::string& dir, std::vector<std::string>* written,
                           std::string* failed) {
  for (const Model5Texture& t : model.textures) {
    const std::string path = dir.empty() ? bmp_FileName(t) : dir + "/" + bmp_FileName(t);
    const std::vector<uint8_t> bytes = bmp_FromTexture(t);
    if (!file_ReplaceWith(path.c_str(), bytes.data(), bytes.size())) {
      // Files written before the failure stay, and written still lists them.
      if (failed) *failed = path;
      return false;
    }
    if (written) written->push_back(path);
  }
  return true;
}
