#include "core/formats/image_readers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"

namespace {

constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPcxPaletteSize = 768;
constexpr uint8_t kR16Magic[4] = {0x52, 0x31, 0x36, 0x61};  // "R16a"

uint32_t bgr(uint8_t b, uint8_t g, uint8_t r, uint8_t x = 0) {
  return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(x) << 24);
}

template <typename V>
bool allocate(V& v, size_t n) {
  if (n > kMaxImagePixels) return false;
  try {
    v.assign(n, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

thread_local std::string t_image_error;

// A failed read and its reason.
int failed(int code, const std::string& why) {
  t_image_error = why;
  return code;
}

// The largest side of a square of kMaxImagePixels, for the message.
size_t maxSide() {
  size_t side = 1;
  while ((side + 1) * (side + 1) <= kMaxImagePixels) ++side;
  return side;
}

// Where a file's header gives the size, its data must be able to hold the
// pixels before anything is allocated: a file too short for its size is bad.
int checkSize(size_t width, size_t height, size_t least_bytes, size_t present) {
  if (width > 65535 || height > 65535 || width * height > kMaxImagePixels) {
    const std::string side = std::to_string(maxSide());
    // the result code stays the one of a size the game cannot hold; the words say what it is
    return failed(kImageNoMemory, "too large (" + std::to_string(width) + "\u00d7" + std::to_string(height) +
                                     ", at most " + side + "\u00d7" + side + ")");
  }
  return least_bytes > present ? failed(kImageBadFile, "truncated") : kImageOk;
}

// The fewest bytes after the header (and its identification field) that the
// TGA types read here need for count pixels; 0 for the types shown black.
size_t tgaLeastData(uint8_t type, uint8_t depth, uint8_t map_bits, uint16_t map_length, size_t count) {
  const size_t bpp = depth / 8u;
  if (type == 1 && map_bits == 24) return map_length * 3u + count;
  if (type == 2 && (depth == 24 || depth == 32)) return count * bpp;
  if (type == 3 && depth == 8) return count;
  if (type == 10 && (depth == 24 || depth == 32)) return (count + 127) / 128 * (1 + bpp);  // 128 per packet
  return 0;
}

template <typename Decode, typename Out>
int readThrough(const char* name, Out& out, Decode decode) {
  std::vector<uint8_t> bytes;
  t_image_error.clear();
  if (!name || !file_LoadFileEx(name, bytes)) return failed(kImageNotFound, "missing");
  const int r = decode(bytes.data(), bytes.size(), out);
  if (r == kImageNoMemory && t_image_error.empty()) t_image_error = "out of memory";
  if (r == kImageBadFile && t_image_error.empty()) t_image_error = "damaged, or not a file of that kind";
  return r;
}

// Shared PCX header and run-length decoding; emit(index, position) per pixel.
struct PcxHeader {
  int width = 0, height = 0, bytes_per_line = 0;
};

int pcxHeader(ByteReader& r, PcxHeader& h) {
  if (r.size() < 70) return failed(kImageBadFile, "truncated");
  r.seek(3);
  if (r.u8() != 8) return failed(kImageBadFile, "not an 8-bit PCX file");
  const int xmin = r.u16(), ymin = r.u16(), xmax = r.u16(), ymax = r.u16();
  h.width = static_cast<uint16_t>(xmax - xmin + 1);
  h.height = static_cast<uint16_t>(ymax - ymin + 1);
  r.seek(66);
  h.bytes_per_line = r.u16();
  if (!r.ok() || r.size() < kPcxHeaderSize + kPcxPaletteSize) return failed(kImageBadFile, "truncated");
  return kImageOk;
}

template <typename Emit>
int pcxDecodeRows(ByteReader r, const PcxHeader& h, Emit emit) {
  const size_t total = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
  if (!r.seek(kPcxHeaderSize)) return kImageBadFile;
  for (int y = 0; y < h.height && h.bytes_per_line > 0; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(h.width);
    int produced = 0;
    while (produced < h.bytes_per_line) {
      uint8_t b = r.u8();
      int count = 1;
      if ((b & 0xC0) == 0xC0) {  // a run: the count in the low six bits, then the value
        count = b & 0x3F;
        b = r.u8();
      }
      if (!r.ok()) return kImageBadFile;
      // the run's bytes that fit the line; those past the image are dropped
      const int n = count < h.bytes_per_line - produced ? count : h.bytes_per_line - produced;
      const size_t pos = row + static_cast<size_t>(produced);
      if (n > 0 && pos < total) emit(b, pos, pos + static_cast<size_t>(n) < total ? static_cast<size_t>(n) : total - pos);
      produced += n > 0 ? n : 0;
    }
  }
  return kImageOk;
}

}  // namespace

int tga_Decode(const uint8_t* data, size_t size, Image32& out) {
  t_image_error.clear();
  out = Image32();
  ByteReader r(data, size);
  const uint8_t id_length = r.u8();
  const uint8_t map_type = r.u8();
  const uint8_t type = r.u8();
  r.u16();  // first colour map entry: ignored
  const uint16_t map_length = r.u16();
  const uint8_t map_entry_bits = r.u8();
  r.skip(4);
  out.width = r.u16();
  out.height = r.u16();
  const uint8_t depth = r.u8();
  r.u8();
  (void)map_type;
  if (!r.ok()) return kImageBadFile;
  const size_t count = static_cast<size_t>(out.width) * out.height;
  const size_t least = id_length + tgaLeastData(type, depth, map_entry_bits, map_length, count);
  if (const int e = checkSize(out.width, out.height, least, r.remaining())) return e;
  if (!allocate(out.pixels, count)) return kImageNoMemory;
  if (!r.skip(id_length)) return kImageBadFile;

  if (type == 1 && map_entry_bits == 24) {
    std::vector<uint32_t> map(map_length);
    for (uint32_t& e : map) {
      const uint8_t b = r.u8(), g = r.u8(), red = r.u8();
      e = bgr(b, g, red);
    }
    for (uint32_t& p : out.pixels) {
      const uint8_t index = r.u8();
      p = index < map.size() ? map[index] : 0;
    }
  } else if (type == 2 && (depth == 24 || depth == 32) && r.span(r.pos(), count * (depth / 8u))) {
    // the pixels are there (checked above): each file row straight to its
    // place, the bottom row first
    const size_t bpp = depth / 8u, w = out.width;
    const uint8_t* in = r.span(r.pos(), count * bpp);
    for (size_t y = 0; y < out.height; ++y) {
      uint32_t* o = out.pixels.data() + (out.height - 1u - y) * w;
      const uint8_t* q = in + y * w * bpp;
      if (bpp == 3) {
        for (size_t x = 0; x < w; ++x, q += 3) o[x] = bgr(q[0], q[1], q[2]);
      } else {
        for (size_t x = 0; x < w; ++x, q += 4) o[x] = bgr(q[0], q[1], q[2], q[3]);
      }
    }
    return kImageOk;
  } else if (type == 2 && (depth == 24 || depth == 32)) {
    for (uint32_t& p : out.pixels) {
      const uint8_t b = r.u8(), g = r.u8(), red = r.u8();
      p = bgr(b, g, red, depth == 32 ? r.u8() : 0);
    }
  } else if (type == 3 && depth == 8) {
    for (uint32_t& p : out.pixels) {
      const uint8_t v = r.u8();
      p = bgr(v, v, v);
    }
  } else if (type == 10 && (depth == 24 || depth == 32)) {
    size_t i = 0;
    auto pixel = [&]() {
      const uint8_t b = r.u8(), g = r.u8(), red = r.u8();
      return bgr(b, g, red, depth == 32 ? r.u8() : 0);
    };
    while (i < count && r.ok()) {
      const uint8_t head = r.u8();
      const size_t n = (head & 0x7Fu) + 1u;
      if (head & 0x80) {
        const uint32_t v = pixel();
        for (size_t k = 0; k < n && i < count; ++k) out.pixels[i++] = v;
      } else {
        for (size_t k = 0; k < n && i < count; ++k) out.pixels[i++] = pixel();
      }
    }
  } else {
    return kImageOk;  // another type or depth: an all-black image
  }
  if (!r.ok()) {
    out.pixels.clear();
    return kImageBadFile;
  }
  // rows come out top row first, whatever the descriptor's origin bit says
  const size_t w = out.width;
  for (size_t top = 0, bottom = out.height ? out.height - 1u : 0; top < bottom; ++top, --bottom)
    std::swap_ranges(out.pixels.begin() + static_cast<long>(top * w),
                     out.pixels.begin() + static_cast<long>((top + 1) * w),
                     out.pixels.begin() + static_cast<long>(bottom * w));
  return kImageOk;
}

int pcx_DecodeIndexed(const uint8_t* data, size_t size, IndexedImage& out) {
  t_image_error.clear();
  out = IndexedImage();
  ByteReader r(data, size);
  PcxHeader h;
  if (const int e = pcxHeader(r, h)) return e;
  out.width = static_cast<uint16_t>(h.width);
  out.height = static_cast<uint16_t>(h.height);
  // each row takes one byte a pixel, or two a run of up to 63
  const size_t bpl = static_cast<size_t>(h.bytes_per_line);
  const size_t least_row = bpl <= 1 ? bpl : (bpl + 62) / 63 * 2;
  const size_t count = static_cast<size_t>(h.width) * h.height;
  if (const int e = checkSize(static_cast<size_t>(h.width), static_cast<size_t>(h.height),
                             least_row * static_cast<size_t>(h.height), size - kPcxHeaderSize))
    return e;
  if (!allocate(out.pixels, count)) return kImageNoMemory;
  // the palette is the file's last 768 bytes
  std::memcpy(out.palette, r.span(size - kPcxPaletteSize, kPcxPaletteSize), kPcxPaletteSize);
  const int e = pcxDecodeRows(r, h, [&](uint8_t v, size_t pos, size_t n) {
    if (n == 1) out.pixels[pos] = v;
    else std::memset(out.pixels.data() + pos, v, n);
  });
  if (e) out.pixels.clear();
  return e;
}

int pcx_DecodeHeight(const uint8_t* data, size_t size, Image32& out) {
  out = Image32();
  IndexedImage indexed;
  if (const int e = pcx_DecodeIndexed(data, size, indexed)) return e;
  out.width = indexed.width;
  out.height = indexed.height;
  if (!allocate(out.pixels, indexed.pixels.size())) return kImageNoMemory;
  // each pixel's height is the green component of its palette colour
  uint32_t height_of[256];
  for (int i = 0; i < 256; ++i) height_of[i] = static_cast<uint32_t>(indexed.palette[i * 3 + 1]) << 8;
  const uint8_t* in = indexed.pixels.data();
  uint32_t* p = out.pixels.data();
  for (size_t i = 0; i < indexed.pixels.size(); ++i) p[i] = height_of[in[i]];
  return kImageOk;
}

uint32_t r16_FalseColour(uint16_t sample) {
  const int e = sample / 32;
  struct Band {
    int from, offset;
    int b, g, r;  // 2 = v, 1 = v / 2, 0 = 0
  };
  static const Band kBands[] = {
      {0, 64, 2, 0, 0},       {192, -128, 2, 1, 0},   {384, -320, 2, 2, 0},
      {576, -512, 1, 2, 0},   {768, -704, 0, 2, 0},   {960, -896, 0, 2, 1},
      {1152, -1088, 0, 2, 2}, {1344, -1280, 0, 1, 2}, {1536, -1472, 0, 0, 2},
      {1728, -1664, 1, 0, 2}, {1920, -1856, 2, 0, 2},
  };
  const Band* band = &kBands[0];
  for (const Band& b : kBands)
    if (e >= b.from) band = &b;
  const int v = e + band->offset;
  auto lane = [&](int k) { return static_cast<uint8_t>(k == 2 ? v : k == 1 ? v / 2 : 0); };
  return bgr(lane(band->b), lane(band->g), lane(band->r));
}

namespace {
// A picture of exactly into_count samples goes into into, the others into out.pixels.
int r16DecodeTo(const uint8_t* data, size_t size, Image32& out, bool false_colour, uint32_t* into, size_t into_count) {
  t_image_error.clear();
  out = Image32();
  ByteReader r(data, size);
  uint8_t magic[4] = {};
  r.bytes(magic, 4);
  const uint32_t w = r.u32(), h = r.u32();
  if (!r.ok()) return failed(kImageBadFile, "truncated");
  if (std::memcmp(magic, kR16Magic, 4) != 0) return failed(kImageBadFile, "not an R16 file");
  if (const int e = checkSize(w, h, 0, 0)) return e;
  // the samples fill the file exactly: a size that does not match it is refused
  const size_t count = static_cast<size_t>(w) * h;
  if (count * 2 != r.remaining())
    return failed(kImageBadFile, "its size " + std::to_string(w) + "\u00d7" + std::to_string(h) +
                                     " does not match the file");
  out.width = static_cast<uint16_t>(w);
  out.height = static_cast<uint16_t>(h);
  // the samples are the rest of the file (checked above), little-endian
  const uint8_t* in = r.span(size - count * 2, count * 2);
  if (!in) return kImageBadFile;
  uint32_t* p = into;
  if (!into || count != into_count) {
    if (!allocate(out.pixels, count)) return kImageNoMemory;
    p = out.pixels.data();
  }
  if (false_colour) {
    for (size_t i = 0; i < count; ++i) p[i] = r16_FalseColour(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
  } else {
    for (size_t i = 0; i < count; ++i) p[i] = static_cast<uint32_t>(in[2 * i + 1]) << 8;  // the high byte
  }
  return kImageOk;
}
}  // namespace

int r16_Decode(const uint8_t* data, size_t size, Image32& out, bool false_colour) {
  return r16DecodeTo(data, size, out, false_colour, nullptr, 0);
}

const std::string& image_LastError() { return t_image_error; }

int tga_Read(const char* name, Image32& out) { return readThrough(name, out, tga_Decode); }
int pcx_ReadIndexed(const char* name, IndexedImage& out) {
  return readThrough(name, out, pcx_DecodeIndexed);
}
int pcx_ReadHeight(const char* name, Image32& out) { return readThrough(name, out, pcx_DecodeHeight); }
int r16_Read(const char* name, Image32& out, bool false_colour) {
  return readThrough(name, out, [&](const uint8_t* d, size_t n, Image32& o) {
    return r16_Decode(d, n, o, false_colour);
  });
}
int r16_ReadInto(const char* name, Image32& out, bool false_colour, uint32_t* into, size_t into_count) {
  return readThrough(name, out, [&](const uint8_t* d, size_t n, Image32& o) {
    return r16DecodeTo(d, n, o, false_colour, into, into_count);
  });
}
