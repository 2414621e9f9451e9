// kvtool image ... and terrain ...: the terrain image readers from the command line.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/formats/pcx_writer.h"
#include "core/data/file_layer.h"
#include "core/data/tokenizer.h"
#include "core/data/utilities.h"
#include "core/mission/mission.h"
#include "core/formats/image_readers.h"
#include "core/formats/jpeg_decoder.h"
#include "core/map/terrain.h"
#include "tools/kvtool/commands.h"
#include "tools/kvtool/image_out.h"
#include "core/data/json_writer.h"
#include "tools/kvtool/png_write.h"

namespace {

// Turns terrain images, and the maps of a whole terrain, into picture files. image decode settles
// the input kind and output format, decodes the bytes, and passes a Picture to writePicture by way
// of args_WriteThrough; image pcx does the same with an IndexedImage and writePcx. terrain load
// goes through the game folder instead and writes its maps directly into the output folder. In
// each command decoding or loading must succeed before the first picture is written. Failures are
// worded by resultText, which prefers the reader's own last error to the general text for the
// code.
std::string resultText(int r) {
  if (r != kImageOk && !image_LastError().empty()) return image_LastError();
  switch (r) {
    case kImageNotFound: return "not found";
    case kImageNoMemory: return "out of memory";
    default: return "not a file of that kind, or damaged";
  }
}

// Decodes the bytes as the kind says into img; kImageOk or the reader's result.
int decodeAs(const std::string& as, const std::vector<uint8_t>& bytes, Image32& img, std::string& error) {
  if (as == "tga") return tga_Decode(bytes.data(), bytes.size(), img);
  if (as == "pcx-height") return pcx_DecodeHeight(bytes.data(), bytes.size(), img);
  // Both R16 kinds share one reader, and the flag tells it which of the two was asked for.
  if (as == "r16" || as == "r16-false") return r16_Decode(bytes.data(), bytes.size(), img, as == "r16-false");
  // Whatever matched no kind above is taken for a JPEG, so the caller has to check the kind first
  // and keep "pcx" away; cmdDecode does both. This is the one branch that can fill error; the
  // other readers are explained by resultText.
  JpegInfo info;
  if (!jpeg_Decode(bytes.data(), bytes.size(), img.pixels, info, &error)) return kImageBadFile;
  img.width = static_cast<uint16_t>(info.width);
  img.height = static_cast<uint16_t>(info.height);
  return kImageOk;
}

// What writePicture needs for any of the three formats. rgb is filled for every kind, grey just
// for an indexed PCX.
struct Picture {
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  // Borrowed from the IndexedImage it was decoded into, which must outlive the write. It stays
  // null for the other kinds, so "pgm" may be chosen only when it is set.
  const uint8_t* grey = nullptr;
  int width = 0, height = 0;
  std::string format;  // png, ppm or pgm
};

// Callback for args_WriteThrough: context must point to a Picture. Any format other than pgm and
// ppm is written as PNG, which holds because cmdDecode has turned away unknown formats.
bool writePicture(const std::string& path, const void* context) {
  const auto* p = static_cast<const Picture*>(context);
  if (p->format == "pgm") return image_WritePgm(path, p->grey, p->width, p->height);
  if (p->format == "ppm") return image_WritePpm(path, p->rgb.data(), p->width, p->height);
  return png_Write(path, p->rgb.data(), p->width, p->height);
}

// Kind and format are settled before the input is read, so a wrong option or output name is
// answered as a usage error whatever the file holds.
int cmdDecode(const Call& call) {
  std::string as = call.value("--as");
  const std::string& file = call.args[0];
  const std::string& out = call.args[1];
  if (as.empty()) {
    // The extension gives the kind, with "jpg" and "jpeg" both becoming "jpeg". A .pcx name means
    // the indexed reading; to read the same file as heights takes --as pcx-height.
    const std::string e = args_Extension(file);
    as = e == "jpg" || e == "jpeg" ? "jpeg" : e;
  }
  static const char* const kKinds[] = {"tga", "pcx", "pcx-height", "r16", "r16-false", "jpeg"};
  if (std::find(std::begin(kKinds), std::end(kKinds), as) == std::end(kKinds))
    return args_UsageError(call, "unknown image kind '" + as + "' (tga, pcx, pcx-height, r16, r16-false, jpeg)");
  // the picture's format follows the output's name; standard output gets what the name would not say
  std::string format = out == "-" ? (as == "pcx" ? "pgm" : "ppm") : args_Extension(out);
  // PGM holds one grey byte a pixel, which only the indexed PCX provides, so valley.jpg to
  // valley.pgm is refused. Standard output always passes this test, as its format was picked to
  // suit the kind.
  if (format != "png" && format != "ppm" && !(format == "pgm" && as == "pcx"))
    return args_UsageError(call, "the output '" + out + "' names no format written (" +
                                     (as == "pcx" ? "png, ppm, pgm" : "png, ppm") + ")");
  if (const int rc = args_CheckOutputs({out}, {file})) return rc;
  std::vector<uint8_t> bytes;
  if (const int rc = args_ReadInput(file, bytes)) return rc;
  Picture picture;
  picture.format = format;
  if (as == "pcx") {
    IndexedImage idx;
    const int r = pcx_DecodeIndexed(bytes.data(), bytes.size(), idx);
    if (r != kImageOk) {
      std::fprintf(stderr, "%s: %s\n", args_Printable(file).c_str(), resultText(r).c_str());
      return kExitFailed;
    }
    // picture only points at these pixels, so idx has to stay alive until args_WriteThrough
    // returns; that is why the write is made inside this block.
    picture.grey = idx.pixels.data();
    picture.width = idx.width;
    picture.height = idx.height;
    // Each index is copied into all three colour channels, so 0x80 becomes 0x808080. The palette
    // is not applied: the picture shows the indexes themselves.
    for (uint8_t g : idx.pixels) picture.rgb.push_back(uint32_t(g) * 0x010101u);
    return args_WriteThrough(out, writePicture, &picture);
  }
  Image32 img;
  std::string error;
  const int r = decodeAs(as, bytes, img, error);
  if (r != kImageOk) {
    std::fprintf(stderr, "%s: %s\n", args_Printable(file).c_str(),
                 args_Printable(error.empty() ? resultText(r) : error).c_str());
    return kExitFailed;
  }
  // The move empties only the pixel vector; width and height are separate fields and can still be
  // read from img below.
  picture.rgb = std::move(img.pixels);
  picture.width = img.width;
  picture.height = img.height;
  return args_WriteThrough(out, writePicture, &picture);
}

// Callback for args_WriteThrough: context must point to the decoded IndexedImage, whose palette is
// written along with its indexes.
bool writePcx(const std::string& path, const void* context) {
  const auto* idx = static_cast<const IndexedImage*>(context);
  return pcx_Write(idx->pixels.data(), idx->palette, path.c_str(), idx->width, idx->height);
}

// The picture is decoded in full before the output is touched, so a damaged input leaves no new
// file.
int cmdPcx(const Call& call) {
  const Args& args = call.args;
  if (const int rc = args_CheckOutputs({args[1]}, {args[0]})) return rc;
  std::vector<uint8_t> bytes;
  if (const int rc = args_ReadInput(args[0], bytes)) return rc;
  IndexedImage idx;
  const int r = pcx_DecodeIndexed(bytes.data(), bytes.size(), idx);
  if (r != kImageOk) {
    std::fprintf(stderr, "%s: %s\n", args_Printable(args[0]).c_str(), resultText(r).c_str());
    return kExitFailed;
  }
  return args_WriteThrough(args[1], writePcx, &idx);
}

int cmdTerrainLoad(const Call& call) {
  const Args& args = call.args;
  if (!call.has("--out")) return args_UsageError(call, "--out DIR is needed");
  if (!call.has("--data")) return args_UsageError(call, "--data DIR is needed");
  // Made absolute before the game folder comes into use, so the writes below do not depend on the
  // current folder.
  const std::string out = args_Absolute(call.value("--out"));
  if (const int r = args_UseGameFolder(call, "", GameNeed::kRequired)) return r;
  auto maps = terrain_NewMaps();
  if (!maps) return kExitFailed;
  ParseStatus status;
  // False alone does not tell what went wrong. The parse error is reported, then the list of
  // problems is asked for, and only after that does a failed load count as a missing definition.
  const bool loaded = terrain_Load(*maps, args_Printable(args[0]).c_str(), false, &status);
  if (!loaded) tok_ReportParseError(status);
  // the editor goes on with what it could load; asked for a terrain, kvtool names every part it could not
  if (!terrain_LoadProblems().empty()) {
    // One message for each line of the list. A last line without a newline ends at the string's
    // end: "a\nb" gives "a" and "b", while "a\n" gives just "a" and no empty message.
    std::string lines = terrain_LoadProblems();
    for (size_t at = 0, end; at < lines.size(); at = end + 1) {
      end = lines.find('\n', at);
      if (end == std::string::npos) end = lines.size();
      std::fprintf(stderr, "kvtool: terrain '%s': %s\n", args_Printable(args[0]).c_str(), lines.substr(at, end - at).c_str());
    }
    return kExitCannotOpen;
  }
  // The status is asked as well as the result, since a load that returned true still counts as
  // missing when its definition could not be opened.
  if (!loaded || status.code == kParseCannotOpen) {
    std::fprintf(stderr, "kvtool: there is no terrain definition for '%s'\n", args_Printable(args[0]).c_str());
    return kExitCannotOpen;
  }
  std::vector<uint8_t> elevation(kTerrainTexels), outline(kTerrainTexels);
  for (int i = 0; i < kTerrainTexels; ++i) {
    // A PGM pixel is one byte, so the elevation keeps its upper byte: 0x1234 is written as 0x12.
    // The outline keeps its lowest byte instead.
    elevation[static_cast<size_t>(i)] = static_cast<uint8_t>(maps->elevation[i] >> 8);
    outline[static_cast<size_t>(i)] = static_cast<uint8_t>(maps->outline[i]);
  }
  // The table only points at the planes, so the two vectors and maps must live until the loop
  // below has written them.
  const std::pair<const char*, const uint8_t*> planes[] = {{"/elevation.pgm", elevation.data()},
                                                           {"/outline.pgm", outline.data()},
                                                           {"/character.pgm", maps->character_map}};
  // Colour goes first, then the grey planes, and the first write that fails ends the command;
  // pictures written before it stay in the folder. The JSON comes after all of them, so printed
  // JSON means every picture was written.
  if (!image_WritePpm(out + "/colour.ppm", maps->colour, kTerrainSize, kTerrainSize))
    return args_CannotWrite(out + "/colour.ppm");
  for (const auto& p : planes)
    if (!image_WritePgm(out + p.first, p.second, kTerrainSize, kTerrainSize)) return args_CannotWrite(out + p.first);
  JsonWriter j(stdout);
  j.beginObject();
  j.value("schema_version", 1);
  j.value("terrain", args[0]);
  j.boolean("detail_present", maps->detail_present);
  j.value("water_level", maps->water_level);
  j.endObject();
  return kExitOk;
}

}  // namespace

// The argument counts leave out options and their values: terrain load takes one positional
// argument, the name, and its handler checks for --data and --out itself.
const std::vector<Command>& image_Commands() {
  static const std::vector<Command> commands = {
      {"image", "decode", "FILE OUT.png|OUT.ppm [--as KIND]", "decode a terrain image into PNG or PPM", cmdDecode, 2, 2,
       "Decodes a TGA, PCX, R16 or JPEG terrain image. The output's name gives its format: .png or .ppm (binary "
       "P6); an indexed PCX gives grey pictures of its indexes, also as .pgm (P5). FILE may be - for standard "
       "input (then give --as), OUT - for standard output (PPM, PGM for an indexed PCX).",
       {{"--as", "KIND", "The image kind when the name does not tell it: tga, pcx, pcx-height, r16, r16-false or "
                         "jpeg."}},
       {"image decode valley.jpg valley.png", "image decode coastel.pcx height.ppm --as pcx-height"}},
      {"image", "pcx", "IN.pcx OUT.pcx", "read an indexed PCX and write it again", cmdPcx, 2, 2,
       "Reads an indexed PCX and writes it again with the PCX writer.", {}, {"image pcx in.pcx out.pcx"}},
      {"terrain", "load", "NAME --data DIR --out DIR", "write a terrain's maps as the editor loads them",
       cmdTerrainLoad, 1, 1,
       "Loads the terrain NAME of the game folder as the editor does and writes colour.ppm, elevation.pgm, "
       "outline.pgm and character.pgm into the --out folder; prints what it found as JSON.",
       {kOptData, {"--out", "DIR", "The folder the maps are written to."}},
       {"terrain load valley --data game/ --out maps/"}},
  };
  return commands;
}
