/*
 * Reads a terrain definition, fills a TerrainMaps with the images it names, and supplies the pixel
 * loops that lay the character tiles over the ground colour. terrain_Load runs the path: defaults,
 * definition, the image files of the parts asked for, then one write per part, with zeros where
 * nothing was read. Tile pixels go through terrain_PreparePixel at that point, and the blend loops
 * work only on that prepared form, so the two sides must change together. The scalar and vector
 * loops share one arithmetic, and the functions that return a pointer pick the fastest the
 * processor offers. Two pieces of state outlive a call: the calling thread's list of load problems
 * and a process-wide revision counter by which cached pictures notice changed maps.
 */
#include "core/formats/pcx_writer.h"
#include "core/map/terrain.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/os_memory.h"
#include "core/data/utilities.h"
#include "core/mission/mission.h"
#include "core/data/tokenizer.h"
#include "core/formats/image_readers.h"
#include "core/formats/jpeg_decoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A name whose extension (after the last dot) equals ext, ignoring case.
bool hasExtension(const char* name, const char* ext) {
  // A name without a dot, the empty name included, matches no extension.
  const char* dot = std::strrchr(name, '.');
  return dot && str_EqualNoCase(dot + 1, ext);
}

// File keys: at most 15 characters; a name without a dot gets the default extension.
void setFileName(char (&field)[16], const char* value, const char* default_ext) {
  std::string v(value);
  if (v.size() > 15) v.resize(15);
  if (v.find('.') == std::string::npos) v += std::string(".") + default_ext;
  str_Copy(field, v.c_str());
}

// The kind is the word's place in the list counted from 1, so "grass" gives 2; 0 is kept for a
// word that is not in it.
int32_t surfaceKind(const char* w) {
  static const char* const kKinds[] = {"dirt", "grass", "snow", "cement", "sand", "packed_dirt"};
  for (int i = 0; i < 6; ++i)
    if (str_EqualNoCase(w, kKinds[i])) return i + 1;
  return 0;
}

// Applies one line of the definition to d. Word 0 is the key and the values follow from word 1; a
// key that is absent from the file leaves the default set by terrain_DefDefaults.
int defLine(TerrainDef& d, const TokenLine& tl) {
  const char* kw = tok_Word(tl, 0);
  const char* v = tok_Word(tl, 1);
  auto is = [&](const char* k) { return str_EqualNoCase(kw, k); };
  auto n = [&](int i) { return tok_Int(tok_Word(tl, i)); };
  struct FileKey {
    const char* key;
    char (*field)[16];
    const char* ext;
  };
  // The file keys differ just in target field and default extension, so a table serves them:
  // "elev_map hill" stores hill.pcx, while "elev_map hill.r16" keeps its own extension, which
  // later decides the reader.
  const FileKey files[] = {
      {"color_map", &d.color_map, "tga"},       {"elev_map", &d.elev_map, "pcx"},
      {"detail_map", &d.detail_map, "pcx"},     {"detail_color", &d.detail_color, "tga"},
      {"detail_elev", &d.detail_elev, "pcx"},   {"detail_shade", &d.detail_shade, "pcx"},
      {"char_data", &d.char_data, "txt"},       {"sky_map", &d.sky_map, "pcx"},
      {"sky_palette", &d.sky_palette, "pcx"},   {"water_map", &d.water_map, "pcx"},
      {"water_palette", &d.water_palette, "pcx"}, {"moon_sun_object", &d.moon_sun_object, "3do"},
      {"star_field", &d.star_field, "sky"},
  };
  for (const FileKey& f : files)
    if (is(f.key)) return setFileName(*f.field, v, f.ext), kParseOk;
  // In this chain water_height is stored times 32768, multiplied as unsigned so that a huge value
  // wraps instead of overflowing a signed integer. A height of 10 is kept as 327680, and
  // terrain_Load shifts it back to 10 for water_level. Opacity and horizon are fractions scaled by
  // 65536, which makes the default horizon 1.0.
  if (is("terrain_name")) str_Copy(d.terrain_name, v);
  else if (is("terrain_creator")) str_Copy(d.terrain_creator, v);
  else if (is("saturation")) d.saturation = n(1);
  else if (is("gamma")) d.gamma = n(1);
  else if (is("sun_slope")) d.sun_slope = n(1);
  else if (is("sky_height")) d.sky_height = n(1);
  else if (is("fog_level")) d.fog_level = n(1);
  else if (is("scale_bits")) d.scale_bits = n(1);
  else if (is("water_height")) d.water_height = static_cast<int32_t>(static_cast<uint32_t>(n(1)) * 32768u);
  else if (is("water_opacity")) d.water_opacity = tok_RealScaled(v, 65536.0);
  else if (is("horizon")) d.horizon = tok_RealScaled(v, 65536.0);
  else if (is("camouflage")) {
    // Another word leaves the value as it was, which is 0, the same as green, unless an earlier
    // line set it.
    if (str_EqualNoCase(v, "green")) d.camouflage = 0;
    else if (str_EqualNoCase(v, "brown")) d.camouflage = 1;
    else if (str_EqualNoCase(v, "white")) d.camouflage = 2;
  } else if (is("filter")) {
    for (int i = 0; i < 3; ++i) d.filter[i] = n(i + 1);
  } else if (is("fog_color")) {
    // Packs red, green and blue as 0x00RRGGBB: 192 192 192 becomes 0xC0C0C0. The parts are not
    // masked, so this holds for values from 0 to 255.
    d.fog_color = static_cast<uint32_t>(n(1)) * 65536u + static_cast<uint32_t>(n(2)) * 256u +
                  static_cast<uint32_t>(n(3));
  } else if (is("turbidity")) {
    // The first value may have a fraction, hence the real-number reader with a scale of 1; the
    // other two are read as integers.
    d.turbidity[0] = tok_RealScaled(v, 1.0);
    d.turbidity[1] = n(2);
    d.turbidity[2] = n(3);
  } else if (is("type")) {
    // The five words are the key, three colour bytes and the surface word. A line with another
    // count is passed over, as are lines after the hundredth entry, which keeps the index inside
    // types.
    if (tl.count == 5 && d.type_count < 100) {
      SurfaceType& t = d.types[d.type_count++];
      t.r = static_cast<uint8_t>(n(1));
      t.g = static_cast<uint8_t>(n(2));
      t.b = static_cast<uint8_t>(n(3));
      t.kind = static_cast<uint8_t>(surfaceKind(tok_Word(tl, 4)));
    }
  }
  return kParseOk;  // other keys are ignored
}

// Fills an image of count values from src, zeros past its end: every value is written once.
template <typename T>
void fillImage(T* dst, size_t count, const std::vector<T>& src) {
  // The smaller of the two lengths, so a longer source is cut off and a shorter one leaves a tail
  // for the memset.
  const size_t n = src.size() < count ? src.size() : count;
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (n) std::memcpy(dst, src.data(), n * sizeof(T));
  std::memset(dst + n, 0, (count - n) * sizeof(T));
}

// The colour map as a 1024 × 1024 JPEG of the colour map's name, decoded
// straight into the maps' colour image: true when read; false with why empty
// when there is no such file, or the reason.
bool loadJpegColour(uint32_t* into, const char* color_map, std::string& file, std::string& why) {
  char name[16];
  str_Copy(name, color_map);
  SetExtension(name, sizeof name, "jpg");
  // Set before the file is opened, so the caller can name the JPEG in its message when it is
  // missing too.
  file = name;
  why.clear();
  std::vector<uint8_t> bytes;
  // Leaving why empty here is what tells terrain_Load that the file is absent rather than
  // unreadable.
  if (!file_LoadFileEx(name, bytes)) return false;
  JpegInfo info;
  // With the right size in the header the pixels go straight to their final place, sparing a
  // second 4 MB buffer. A decode that fails midway may leave part of the image behind;
  // terrain_Load then overwrites the whole of it, because colour_read stays false.
  if (jpeg_ReadHeader(bytes.data(), bytes.size(), info) && info.width == kTerrainSize && info.height == kTerrainSize)
    return jpeg_DecodeInto(bytes.data(), bytes.size(), into, kTerrainTexels, info, &why);
  // another size, or a header that does not read: the reason the whole decode gives
  std::vector<uint32_t> colour;
  if (!jpeg_Decode(bytes.data(), bytes.size(), colour, info, &why)) return false;
  // Checked again on the decoded size, since this path is also reached when the header alone could
  // not be read. The copy below relies on exactly 1024 × 1024 pixels.
  if (info.width != kTerrainSize || info.height != kTerrainSize) {
    why = "its size is " + std::to_string(info.width) + "\u00d7" + std::to_string(info.height) + ", not 1024\u00d71024";
    return false;
  }
  std::memcpy(into, colour.data(), sizeof(uint32_t) * kTerrainTexels);
  return true;
}

// One text per thread, so loads on different threads do not mix their messages. It must be read on
// the thread that did the load.
thread_local std::string t_terrain_problems;

// One part that could not be loaded: "colour map hill.jpg: truncated".
void problem(const char* part, const std::string& file, const std::string& why) {
  // The line break goes before a further entry, so the text has no trailing one.
  if (!t_terrain_problems.empty()) t_terrain_problems += "\n";
  t_terrain_problems += std::string(part) + " " + file + ": " + why;
}

// Widens a byte to 15 bits: 255 becomes 32767 and 128 becomes 16448. The halving keeps the result
// within a signed 16-bit lane, which the signed multiply of the vector loops needs.
uint32_t w257(uint32_t x) { return (x * 257u) >> 1; }

}  // namespace

// The memset also empties the file names and sets type_count to 0, so it has to come before the
// values that are not zero.
void terrain_DefDefaults(TerrainDef& d) {
  std::memset(&d, 0, sizeof d);
  d.sky_height = 1236;
  d.sun_slope = 60;
  d.horizon = 65536;
  d.turbidity[0] = 23;
  d.turbidity[1] = 8;
  d.turbidity[2] = 4;
  d.fog_color = 0xC0C0C0C0u;
}

// Defaults go in before the file is opened, so def is usable even when the file is missing or
// breaks off. The result is the parse code; status may be null and otherwise receives the full
// status.
int terrain_ReadDef(const char* terrain_name, TerrainDef& def, ParseStatus* status) {
  terrain_DefDefaults(def);
  char name[kShortNameSize + 8];
  str_Copy(name, terrain_name);
  SetExtension(name, sizeof name, "trn");
  // The callback can be handed a null line, which it accepts without touching def.
  const ParseStatus read =
      ParseDefFile(name, [&](const TokenLine* tl, int) { return tl ? defLine(def, *tl) : kParseOk; }, 0);
  if (status) *status = read;
  return read.code;
}

// Returning null from this noexcept form makes the new expression itself give null and skip
// construction, which terrain_NewMaps tests for.
void* TerrainMaps::operator new(std::size_t size, const std::nothrow_t&) noexcept { return os_LargeAlloc(size); }

void* TerrainMaps::operator new(std::size_t size) {
  if (void* p = os_LargeAlloc(size)) return p;
  throw std::bad_alloc();
}

// The sized form is used because os_LargeFree needs the size as well as the pointer.
void TerrainMaps::operator delete(void* p, std::size_t size) noexcept { os_LargeFree(p, size); }

// Gives null when the memory cannot be had. The fresh revision matters even for blank maps: a new
// object may get the address of a freed one, and a cached picture compares both pointer and
// revision.
std::unique_ptr<TerrainMaps> terrain_NewMaps() {
  std::unique_ptr<TerrainMaps> maps(new (std::nothrow) TerrainMaps);  // cleared
  if (maps) terrain_Touch(*maps);
  return maps;
}

// Zeroes the definition too, so def holds plain zeros afterwards and not the values of
// terrain_DefDefaults. The memset wipes the revision as well, hence the touch after it.
void terrain_Reset(TerrainMaps& maps) {
  static_assert(std::is_trivially_copyable<TerrainMaps>::value, "the maps are zeroed as a whole");
  std::memset(static_cast<void*>(&maps), 0, sizeof maps);
  terrain_Touch(maps);
}

// The counter is shared by all maps, so two objects do not get the same number until 32 bits wrap
// around, and the first number given is 1. Being atomic, it can be raised from several threads,
// each with its own maps. Code that changes an image in place has to call this, or a kept
// TerrainPicture stays as it was.
void terrain_Touch(TerrainMaps& maps) {
  static std::atomic<uint32_t> last{0};
  maps.revision = ++last;
}

// A texel is outlined when one of its four direct neighbours has another elevation. Both sides of
// a step are marked: with 5 beside 6, the 5 sees a 6 and the 6 sees a 5.
void terrain_BuildOutline(const uint32_t* e, uint32_t* outline) {
  // As the size is a power of two, masking with M wraps the map at its edges: row -1 becomes 1023
  // and row 1024 becomes 0.
  constexpr int M = kTerrainSize - 1;
  for (int r = 0; r < kTerrainSize; ++r) {
    for (int c = 0; c < kTerrainSize; ++c) {
      const uint32_t v = e[r * kTerrainSize + c];
      const bool flat = e[((r + 1) & M) * kTerrainSize + c] == v && e[((r - 1) & M) * kTerrainSize + c] == v &&
                        e[r * kTerrainSize + ((c + 1) & M)] == v && e[r * kTerrainSize + ((c - 1) & M)] == v;
      outline[r * kTerrainSize + c] = flat ? 0 : kOutlineColour;
    }
  }
}

// The reference is to the live text, which the next load on this thread clears; copy it to keep
// it.
const std::string& terrain_LoadProblems() { return t_terrain_problems; }

// Loads the parts asked for and leaves the images of the others alone. A missing definition is
// noted and the load goes on with the defaults; a damaged one gives false, with the requested
// images cleared. An image that cannot be read does not make the result false: it is left zeroed
// and noted, so callers wanting to know must look at terrain_LoadProblems.
bool terrain_Load(TerrainMaps& m, const char* terrain_name, bool false_colour_r16, ParseStatus* status,
                  uint32_t parts) {
  terrain_Touch(m);  // the images change from here on
  if (parts & kTerrainOutline) parts |= kTerrainElevation;  // the outline is drawn from it
  // Assumed true, then withdrawn below if the detail colour is not a TGA or the detail map not a
  // PCX. That is judged by the names, so it is settled even when the character parts are not
  // requested.
  m.detail_present = true;
  terrain_DefDefaults(m.def);
  if (status) *status = ParseStatus();
  t_terrain_problems.clear();
  // the images as read; each part asked for is then written once, the rest of it cleared
  std::vector<uint32_t> colour, elevation, detail;
  bool colour_read = false, elevation_read = false;  // decoded straight into the maps
  IndexedImage characters;
  bool have_detail = false;
  const bool named = terrain_name && *terrain_name;
  bool ok = true;
  if (named) {
    TerrainDef& def = m.def;
    ParseStatus read;
    const int r = terrain_ReadDef(terrain_name, def, &read);
    if (status) *status = read;
    // A file that cannot be opened still counts as fine here, so a terrain without a definition
    // loads with default values.
    ok = r == kParseOk || r == kParseCannotOpen;
    char def_file[kShortNameSize + 8];
    str_Copy(def_file, terrain_name);
    SetExtension(def_file, sizeof def_file, "trn");
    if (r == kParseCannotOpen) problem("definition", def_file, "missing");
    else if (!ok) problem("definition", def_file, "damaged (line " + std::to_string(read.line) + ")");
    if (ok) {
      // colour map: a 1024 × 1024 JPEG of the same name first, then by extension
      std::string jpeg_file, jpeg_why;
      if (parts & kTerrainColour) colour_read = loadJpegColour(m.colour, def.color_map, jpeg_file, jpeg_why);
      if ((parts & kTerrainColour) && !colour_read) {
        Image32 img;
        // Starts as a failure, so an extension with no reader below falls through to the messages.
        int res = kImageBadFile;
        if (hasExtension(def.color_map, "tga")) res = tga_Read(def.color_map, img);
        else if (hasExtension(def.color_map, "pcx")) res = pcx_ReadHeight(def.color_map, img);
        // The message favours the JPEG: if one was found but was bad, its reason is given even
        // though the named file was tried afterwards. With no JPEG, a TGA or PCX name reports its
        // own error, and another name reports the JPEG as missing.
        if (res == kImageOk) colour = std::move(img.pixels);
        else if (!jpeg_why.empty()) problem("colour map", jpeg_file, jpeg_why);
        else if (hasExtension(def.color_map, "tga") || hasExtension(def.color_map, "pcx"))
          problem("colour map", def.color_map, image_LastError());
        else problem("colour map", jpeg_file, "missing");
      }
      if (parts & kTerrainElevation) {
        Image32 img;
        int res = kImageBadFile;
        const bool known = hasExtension(def.elev_map, "r16") || hasExtension(def.elev_map, "pcx");
        if (hasExtension(def.elev_map, "r16"))
          res = r16_ReadInto(def.elev_map, img, false_colour_r16, m.elevation, kTerrainTexels);
        else if (hasExtension(def.elev_map, "pcx")) res = pcx_ReadHeight(def.elev_map, img);
        // The R16 reader may have put the texels straight into the maps, which shows as success
        // with the full texel count but no pixels. Without this test the empty vector would reach
        // fillImage and wipe the elevation just read.
        if (res == kImageOk && img.pixels.empty() && static_cast<size_t>(img.width) * img.height == kTerrainTexels)
          elevation_read = true;
        else if (res == kImageOk) elevation = std::move(img.pixels);
        else problem("elevation", def.elev_map, known ? image_LastError() : std::string("not an R16 or PCX file"));
      }
      if (hasExtension(def.detail_color, "tga")) {
        Image32 img;
        // Both parts come from the same image, so it is read once: prepared for the character
        // tiles, unchanged for raw_tiles.
        if (parts & (kTerrainCharacters | kTerrainStrip)) {
          if (tga_Read(def.detail_color, img) == kImageOk) {
            detail = std::move(img.pixels);
            have_detail = true;
          } else {
            problem("character tiles", def.detail_color, image_LastError());
          }
        }
      } else {
        m.detail_present = false;
      }
      // Kept even if the characters are not loaded, as terrain_WriteCharacterMap saves under this
      // name.
      str_Copy(m.character_map_file, def.detail_map);
      if (hasExtension(def.detail_map, "pcx")) {
        if (parts & kTerrainCharacters) {
          if (pcx_ReadIndexed(def.detail_map, characters) == kImageOk) {
            // 256 palette entries of three bytes each.
            std::memcpy(m.character_palette, characters.palette, 768);
            m.character_map_changed = false;
          } else {
            problem("detail", def.detail_map, image_LastError());
          }
        }
      } else {
        m.detail_present = false;
      }
    }
  }

  // When a read failed the vector is empty, so this clears the image and nothing of the previous
  // terrain remains in it.
  if ((parts & kTerrainColour) && !colour_read) fillImage(m.colour, kTerrainTexels, colour);
  if ((parts & kTerrainElevation) && !elevation_read) fillImage(m.elevation, kTerrainTexels, elevation);
  if (parts & kTerrainCharacters) {
    fillImage(m.character_map, kTerrainTexels, characters.pixels);
    // the prepared tiles of the tile pixels read; a short image's rest as prepared zeros
    const size_t n = detail.size() < static_cast<size_t>(kTileCount * kTilePixels) ? detail.size() : kTileCount * kTilePixels;
    // Not the same as 0: a raw zero pixel is fully transparent and prepares to 0x7F000000, which
    // lets the ground show. The plain 0 stored when there is no tile image blends to black
    // instead.
    const uint32_t prepared_zero = terrain_PreparePixel(0);
    for (size_t i = 0; i < static_cast<size_t>(kTileCount * kTilePixels); ++i)
      m.tiles[terrain_TileSlot(static_cast<uint32_t>(i))] =
          !have_detail ? 0 : i < n ? terrain_PreparePixel(detail[i]) : prepared_zero;
  }
  if (parts & kTerrainStrip) {
    fillImage(m.raw_tiles, static_cast<size_t>(kTileCount * kTilePixels), detail);
    std::memset(m.strip, 0, sizeof m.strip);
  }
  // Has to follow the elevation fill above, as it reads the finished m.elevation.
  if (parts & kTerrainOutline) {
    if (named) terrain_BuildOutline(m.elevation, m.outline);
    else std::memset(m.outline, 0, sizeof m.outline);  // flat everywhere
  }
  if (!named) return true;
  if (!ok) return false;
  // Undoes the factor of 32768 applied when the definition was read.
  m.water_level = m.def.water_height >> 15;
  return true;
}

// The changed mark is dropped only after a successful write, so a failed save still counts as
// unsaved.
bool terrain_WriteCharacterMapTo(TerrainMaps& m, const char* path) {
  if (!pcx_Write(m.character_map, m.character_palette, path, kTerrainSize, kTerrainSize)) return false;
  m.character_map_changed = false;
  return true;
}

bool terrain_WriteCharacterMap(TerrainMaps& m) {
  return terrain_WriteCharacterMapTo(m, m.character_map_file);
}

// Turns a raw tile pixel into the form the blend needs: colour multiplied by alpha and halved to 7
// bits, and in the top byte the share of ground that shows through, 0 to 127. With alpha 128, a
// colour byte of 200 gives 25700 * 16448 >> 23 = 50, and the top byte is 63 ^ 127 = 64.
uint32_t terrain_PreparePixel(uint32_t raw) {
  const uint32_t a = raw >> 24;
  const uint32_t wa = w257(a);
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    const uint32_t c = (raw >> (8 * k)) & 0xFF;
    out |= ((w257(c) * wa) >> 23) << (8 * k);
  }
  // Inverts the 7-bit alpha: an opaque 255 gives 127 and so 0, a transparent 0 gives 127. Staying
  // below 128 keeps the value positive in the signed multiply of the blend.
  const uint32_t alpha = ((wa * (wa | 0x7F7Fu)) >> 23) ^ 0x7Fu;
  return out | ((alpha & 0xFF) << 24);
}

namespace {
// The blend with the colour already widened: wm[k] = w257 of its byte k.
uint32_t blendWide(uint32_t d, const uint16_t* wm) {
  // the lanes are signed 16-bit, as in the vector version
  const int32_t da257 = static_cast<int16_t>(static_cast<uint16_t>((d >> 24) * 257u));
  // Per byte the result is tile colour plus ground times the ground's share. For a transparent
  // tile over ground 255, 32639 * 32767 >> 16 is 16319, and >> 6 gives 254; an opaque white tile,
  // stored as 127, also comes to 254.
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    const uint32_t wd = w257((d >> (8 * k)) & 0xFF);
    const uint32_t high = static_cast<uint32_t>((da257 * static_cast<int32_t>(wm[k])) >> 16) & 0xFFFFu;  // signed multiply, high half
    // This limit and the one at 255 repeat the saturating add and pack of the vector code, so both
    // give the same pixel.
    uint32_t sum = wd + high;
    if (sum > 0xFFFF) sum = 0xFFFF;
    uint32_t v = sum >> 6;
    if (v > 255) v = 255;
    out |= v << (8 * k);
  }
  return out;
}
}  // namespace

uint32_t terrain_BlendPixel(uint32_t d, uint32_t m) {
  uint16_t wm[4];
  for (int k = 0; k < 4; ++k) wm[k] = static_cast<uint16_t>(w257((m >> (8 * k)) & 0xFF));
  return blendWide(d, wm);
}

void terrain_BlendRowScalar(const uint32_t* tile, const uint32_t* colour, uint32_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = terrain_BlendPixel(tile[i], colour[i]);
}

namespace {
// Halves the pixel's bytes at once and adds the tint. The mask drops the bit that the shift pushes
// in from the byte above; the sum does not carry between bytes while the tint's bytes are at most
// 0x80.
uint32_t tintOver(uint32_t px, uint32_t water, uint32_t tint) {
  return water ? ((px >> 1) & 0x7F7F7F7Fu) + tint : px;
}
}  // namespace

void terrain_BlendTileRowScalar(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out,
                                int n) {
  // The sub-row is joined by exclusive or: on an index whose row bits are zero it counts rows
  // upward, and on one whose row bits are all set it counts them downward.
  for (int i = 0; i < n; ++i) {
    // Two words of wide hold one ground colour as four 16-bit values, byte 0 in the low half of
    // the first word. The vector loops load the same layout directly.
    const uint16_t wm[4] = {static_cast<uint16_t>(wide[2 * i]), static_cast<uint16_t>(wide[2 * i] >> 16),
                            static_cast<uint16_t>(wide[2 * i + 1]), static_cast<uint16_t>(wide[2 * i + 1] >> 16)};
    const uint32_t px = blendWide(tiles[tile_index[i] ^ sub_row], wm);
    out[i] = water ? tintOver(px, water[i], tint) : px;
  }
}

// For runs of four output pixels that share one ground colour and one water word: it takes four
// neighbouring tile texels per run and writes 4 * runs pixels.
void terrain_BlendTileQuadsScalar(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                  const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out,
                                  int runs) {
  for (int r = 0; r < runs; ++r) {
    const uint16_t wm[4] = {static_cast<uint16_t>(wide[2 * r]), static_cast<uint16_t>(wide[2 * r] >> 16),
                            static_cast<uint16_t>(wide[2 * r + 1]), static_cast<uint16_t>(wide[2 * r + 1] >> 16)};
    const uint32_t* d = tiles + (run_tile[r] ^ sub_row);
    for (int k = 0; k < 4; ++k) {
      const uint32_t px = blendWide(d[k], wm);
      out[4 * r + k] = water ? tintOver(px, water[r], tint) : px;
    }
  }
}

#if defined(__SSE2__)
namespace {
// Bytes as 16-bit lanes of byte × 257 (the byte twice), halved: w257 of each.
inline __m128i widenLow(__m128i m) { return _mm_srli_epi16(_mm_unpacklo_epi8(m, m), 1); }
inline __m128i widenHigh(__m128i m) { return _mm_srli_epi16(_mm_unpackhi_epi8(m, m), 1); }

// Four prepared tile pixels d over four widened colours (pixels 0-1 in wm_low, 2-3 in wm_high).
inline __m128i blend4Wide(__m128i d, __m128i wm_low, __m128i wm_high) {
  // each pixel's alpha × 257 in all four of its lanes
  __m128i a = _mm_srli_epi32(d, 24);
  // Copies the alpha byte into all four bytes, 0x7F to 0x7F7F7F7F, so that a 16-bit lane holds
  // alpha × 257.
  a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
  a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i low = _mm_srli_epi16(_mm_adds_epu16(widenLow(d), _mm_mulhi_epi16(_mm_unpacklo_epi32(a, a), wm_low)), 6);
  const __m128i high =
      _mm_srli_epi16(_mm_adds_epu16(widenHigh(d), _mm_mulhi_epi16(_mm_unpackhi_epi32(a, a), wm_high)), 6);
  // After the shift a lane is at most 1023, so the signed pack reads it rightly and limits it to
  // 255.
  return _mm_packus_epi16(low, high);
}

inline __m128i blend4(__m128i d, __m128i m) { return blend4Wide(d, widenLow(m), widenHigh(m)); }
}  // namespace

void terrain_BlendRowSimd(const uint32_t* tile, const uint32_t* colour, uint32_t* out, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tile + i));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), blend4(d, m));
  }
  // The last one to three pixels go singly, so nothing is read or written past n.
  for (; i < n; ++i) out[i] = terrain_BlendPixel(tile[i], colour[i]);
}

void terrain_BlendTileRowSimd(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                              const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n) {
  const __m128i half_mask = _mm_set1_epi32(0x7F7F7F7F), tints = _mm_set1_epi32(static_cast<int>(tint));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Neighbouring pixels may come from different tiles, so the four texels are fetched one by
    // one.
    const __m128i d = _mm_setr_epi32(
        static_cast<int>(tiles[tile_index[i] ^ sub_row]), static_cast<int>(tiles[tile_index[i + 1] ^ sub_row]),
        static_cast<int>(tiles[tile_index[i + 2] ^ sub_row]), static_cast<int>(tiles[tile_index[i + 3] ^ sub_row]));
    const __m128i wm0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + 2 * i));
    const __m128i wm1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + 2 * i + 4));
    __m128i px = blend4Wide(d, wm0, wm1);
    if (water) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(water + i));
      const __m128i tinted = _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(px, 1), half_mask), tints);
      // Selects by bits, so a water word must be 0 or all ones. The scalar loop takes any nonzero
      // word as water, and the two agree only under that rule.
      px = _mm_or_si128(_mm_and_si128(w, tinted), _mm_andnot_si128(w, px));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), px);
  }
  // A null water has to stay null for the rest of the row, since an offset pointer would pass as a
  // water row.
  if (i < n)
    terrain_BlendTileRowScalar(tiles, tile_index + i, sub_row, wide + 2 * i, water ? water + i : nullptr, tint,
                               out + i, n - i);
}
void terrain_BlendTileQuadsSimd(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs) {
  const __m128i half_mask = _mm_set1_epi32(0x7F7F7F7F), tints = _mm_set1_epi32(static_cast<int>(tint));
  for (int r = 0; r < runs; ++r) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tiles + (run_tile[r] ^ sub_row)));
    // One ground colour is eight bytes; it is doubled to serve both halves of the run.
    const __m128i wm = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(wide + 2 * r)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(wide + 2 * r)));
    __m128i px = blend4Wide(d, wm, wm);
    // One water word covers the run, so a plain test replaces the mask, and any nonzero value
    // counts. As a run fills a whole register, there is no remainder to handle.
    if (water && water[r]) px = _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(px, 1), half_mask), tints);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * r), px);
  }
}
bool terrain_HasSimdBlend() { return true; }
#else
// Without SSE2 these names pass on to the scalar loops, so callers can use them on any processor.
void terrain_BlendRowSimd(const uint32_t* tile, const uint32_t* colour, uint32_t* out, int n) {
  terrain_BlendRowScalar(tile, colour, out, n);
}
void terrain_BlendTileRowSimd(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                              const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n) {
  terrain_BlendTileRowScalar(tiles, tile_index, sub_row, wide, water, tint, out, n);
}
void terrain_BlendTileQuadsSimd(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs) {
  terrain_BlendTileQuadsScalar(tiles, run_tile, sub_row, wide, water, tint, out, runs);
}
bool terrain_HasSimdBlend() { return false; }
#endif

BlendRowFn terrain_BlendRow() {
  return terrain_HasSimdBlend() ? terrain_BlendRowSimd : terrain_BlendRowScalar;
}

// Tried from widest to plainest. The versions share one signature, so a caller can fetch the
// pointer once and use it for many rows.
BlendTileRowFn terrain_BlendTileRow() {
  if (terrain_HasAvx2()) return terrain_BlendTileRowAvx2;
  if (terrain_HasSimdBlend()) return terrain_BlendTileRowSimd;
  return terrain_BlendTileRowScalar;
}

BlendTileQuadsFn terrain_BlendTileQuads() {
  if (terrain_HasAvx2()) return terrain_BlendTileQuadsAvx2;
  if (terrain_HasSimdBlend()) return terrain_BlendTileQuadsSimd;
  return terrain_BlendTileQuadsScalar;
}

// Copies texels by column number, so columns may repeat or run backwards: 5, 5, 6 gives in[5],
// in[5], in[6]. The unnamed parameter is the plan, unused here and present to match GatherRowFn.
void terrain_GatherRowScalar(const uint32_t* in, const uint32_t* column, const uint32_t*, uint32_t* out, int n) {
  int c = 0;
  for (; c + 4 <= n; c += 4) {
    const uint32_t t0 = in[column[c]], t1 = in[column[c + 1]], t2 = in[column[c + 2]], t3 = in[column[c + 3]];
    out[c] = t0;
    out[c + 1] = t1;
    out[c + 2] = t2;
    out[c + 3] = t3;
  }
  for (; c < n; ++c) out[c] = in[column[c]];
}

// Nine words for each whole eight pixels: the first pixel's texel b, with the
// register count in bits 16 up (none: pixel by pixel; two: all eight texels
// lie in b to b + 15; four: in b to b + 31; all within the row); then each
// pixel's distance d from b: its low three bits (the lane's place), its bit 3
// in bit 31 (the select between registers side by side) and its bit 4 in
// bit 30 (the select between their pairs).
void terrain_GatherPlan(const uint32_t* column, int n, uint32_t* plan) {
  // Pixels beyond the last whole eight get no plan words, so plan needs room for n / 8 * 9 words.
  for (int g = 0; g + 8 <= n; g += 8, plan += 9) {
    const uint32_t b = column[g];
    uint32_t span = 0;
    bool below = false;
    for (int k = 0; k < 8; ++k) {
      const uint32_t c = column[g + k];
      // The distances are counted from the first pixel, so a column to its left cannot be
      // expressed and sends the group to the pixel-by-pixel way.
      if (c < b) below = true;
      else if (c - b > span) span = c - b;
    }
    uint32_t registers = 0;
    // The limits on b keep whole registers from reading past the row. Columns 100, 102 up to 114
    // span 14 and take two registers, while a group starting at 1010 gets none, as 1010 + 16
    // exceeds 1024.
    if (!below && span < 16 && b + 16 <= static_cast<uint32_t>(kTerrainSize)) registers = 2;
    else if (!below && span < 32 && b + 32 <= static_cast<uint32_t>(kTerrainSize)) registers = 4;
    plan[0] = b | registers << 16;
    for (int k = 0; k < 8; ++k) {
      const uint32_t d = registers ? column[g + k] - b : 0;
      // A distance of 13 becomes 0x80000005 and one of 21 becomes 0x40000005: both have lane 5,
      // with different select bits.
      plan[1 + k] = (d & 7u) | (d & 8u) << 28 | (d & 16u) << 26;
    }
  }
}

GatherRowFn terrain_GatherRow() { return terrain_HasAvx2() ? terrain_GatherRowAvx2 : terrain_GatherRowScalar; }
