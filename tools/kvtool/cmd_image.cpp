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

namespace {

std::string extensionOf(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return "";
  std::string e = path.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return e;
}

const char* resultText(int r) {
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
  if (as == "r16" || as == "r16-false") return r16_Decode(bytes.data(), bytes.size(), img, as == "r16-false");
  JpegInfo info;
  if (!jpeg_Decode(bytes.data(), bytes.size(), img.pixels, info, &error)) return kImageBadFile;
  img.width = static_cast<uint16_t>(info.width);
  img.height = static_cast<uint16_t>(info.height);
  return kImageOk;
}

int cmdDecode(const Args& in) {
  Args args = in;
  std::string as;
  args_TakeOption(args, "--as", as);
  if (args.size() != 2) return args_Usage("image", "decode");
  const std::string& file = args[0];
  const std::string& out = args[1];
  if (as.empty()) {
    const std::string e = extensionOf(file);
    as = e == "jpg" || e == "jpeg" ? "jpeg" : e;
  }
  static const char* const kKinds[] = {"tga", "pcx", "pcx-height", "r16", "r16-false", "jpeg"};
  if (std::find(std::begin(kKinds), std::end(kKinds), as) == std::end(kKinds)) {
    std::fprintf(stderr, "kvtool: unknown image kind '%s' (tga, pcx, pcx-height, r16, r16-false, jpeg)\n",
                 as.c_str());
    return kExitUsage;
  }
  if (const int rc = args_CheckOutputs({out}, {file})) return rc;
  std::vector<uint8_t> bytes;
  if (const int rc = args_ReadInput(file, bytes)) return rc;
  if (as == "pcx") {
    IndexedImage idx;
    const int r = pcx_DecodeIndexed(bytes.data(), bytes.size(), idx);
    if (r != kImageOk) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), resultText(r));
      return kExitFailed;
    }
    return image_WritePgm(out, idx.pixels.data(), idx.width, idx.height) ? kExitOk : args_CannotWrite(out);
  }
  Image32 img;
  std::string error;
  const int r = decodeAs(as, bytes, img, error);
  if (r != kImageOk) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.empty() ? resultText(r) : error.c_str());
    return kExitFailed;
  }
  return image_WritePpm(out, img.pixels.data(), img.width, img.height) ? kExitOk : args_CannotWrite(out);
}

int cmdPcx(const Args& args) {
  if (args.size() != 2) return args_Usage("image", "pcx");
  if (const int rc = args_CheckOutputs({args[1]}, {args[0]})) return rc;
  std::vector<uint8_t> bytes;
  if (const int rc = args_ReadInput(args[0], bytes)) return rc;
  IndexedImage idx;
  const int r = pcx_DecodeIndexed(bytes.data(), bytes.size(), idx);
  if (r != kImageOk) {
    std::fprintf(stderr, "%s: %s\n", args[0].c_str(), resultText(r));
    return kExitFailed;
  }
  return pcx_Write(idx.pixels.data(), idx.palette, args[1].c_str(), idx.width, idx.height) ? kExitOk
                                                                                            : args_CannotWrite(args[1]);
}

int cmdTerrainLoad(const Args& in) {
  Args args = in;
  std::string out;
  if (!args_TakeOption(args, "--out", out)) return args_Usage("terrain", "load");
  out = args_Absolute(out);
  bool used = false;
  if (const int r = args_UseGameFolder(args, &used)) return r;
  if (args.size() != 1) return args_Usage("terrain", "load");
  auto maps = terrain_NewMaps();
  if (!maps) return kExitFailed;
  ParseStatus status;
  if (!terrain_Load(*maps, args[0].c_str(), false, &status)) {
    tok_ReportParseError(status);
    std::fprintf(stderr, "kvtool: the terrain definition of '%s' cannot be read\n", args[0].c_str());
    return kExitFailed;
  }
  // the editor goes on with the defaults; asked for a terrain, kvtool says it found none
  if (status.code == kParseCannotOpen) {
    std::fprintf(stderr, "kvtool: there is no terrain definition for '%s'\n", args[0].c_str());
    return kExitFailed;
  }
  std::vector<uint8_t> elevation(kTerrainTexels), outline(kTerrainTexels);
  for (int i = 0; i < kTerrainTexels; ++i) {
    elevation[static_cast<size_t>(i)] = static_cast<uint8_t>(maps->elevation[i] >> 8);
    outline[static_cast<size_t>(i)] = static_cast<uint8_t>(maps->outline[i]);
  }
  const std::pair<const char*, const uint8_t*> planes[] = {{"/elevation.pgm", elevation.data()},
                                                           {"/outline.pgm", outline.data()},
                                                           {"/character.pgm", maps->character_map}};
  if (!image_WritePpm(out + "/colour.ppm", maps->colour, kTerrainSize, kTerrainSize))
    return args_CannotWrite(out + "/colour.ppm");
  for (const auto& p : planes)
    if (!image_WritePgm(out + p.first, p.second, kTerrainSize, kTerrainSize)) return args_CannotWrite(out + p.first);
  JsonWriter j(stdout);
  j.beginObject();
  j.value("terrain", args[0]);
  j.boolean("detail_present", maps->detail_present);
  j.value("water_level", maps->water_level);
  j.endObject();
  return kExitOk;
}

}  // namespace

const std::vector<Command>& image_Commands() {
  static const std::vector<Command> commands = {
      {"image", "decode", "FILE OUT [--as tga|pcx|pcx-height|r16|r16-false|jpeg]",
       "decode a terrain image into PPM (P6), or PGM (P5) of the indexes for an indexed PCX",
       cmdDecode},
      {"image", "pcx", "IN.pcx OUT.pcx", "read an indexed PCX and write it again with the PCX writer",
       cmdPcx},
      {"terrain", "load", "NAME --data DIR --out DIR",
       "load a terrain as the editor does and write its colour, elevation, outline and character maps",
       cmdTerrainLoad},
  };
  return commands;
}
