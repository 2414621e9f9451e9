// kvtool model dump: what a 3di model holds, as JSON; model textures: its
// textures as the 8-bit bitmap files the viewer's textures are made from.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/formats/model3di_v8.h"
#include "tools/demo/demo_data.h"
#include "tools/kvtool/batch.h"
#include "tools/kvtool/commands.h"
#include "core/data/json_writer.h"
#include "core/formats/model3di_v5.h"
#include "viewer/texture_image.h"

namespace {

// Reads the whole model before the writer is made, so a model that fails to load leaves no
// half-written JSON on standard output. The scheme is handed to the reader, not applied here.
int dumpV5(const std::vector<uint8_t>& bytes, ColourScheme scheme) {
  Model5 m;
  const Load3diResult r = model5_Read(bytes.data(), bytes.size(), scheme, m);
  if (r == Load3diResult::kError || r == Load3diResult::kBadIndex) {
    std::fprintf(stderr, "%s\n", kLoad3diError);
    return kExitFailed;
  }
  JsonWriter j(stdout);
  j.beginObject();
  j.value("schema_version", 1);
  j.value("version", 5);
  j.value("name", m.name);
  j.value("radius", m.radius);
  j.beginArray("textures");
  for (const Model5Texture& t : m.textures) {
    j.beginObject();
    j.value("name", t.name);
    j.value("slot", t.slot);
    j.value("width", t.width);
    j.value("height", t.height);
    // A constant, which gives version 5 textures the same keys as those dumpV8 writes.
    j.value("flags", 0);
    j.endObject();
  }
  j.endArray();
  // The counts sit in the model itself, so the array has exactly one object; it is still an array
  // to match the shape dumpV8 gives.
  j.beginArray("meshes");
  j.beginObject();
  j.value("vertices", m.vertex_count);
  j.value("faces", m.face_count);
  j.value("materials", m.material_count);
  j.value("triangle_records", static_cast<int64_t>(m.records.size()));
  j.beginArray("bounds_min");
  // The cast drops the fraction towards zero: 12.7 is printed as 12 and -12.7 as -12, so the
  // printed box can be slightly smaller than the real one.
  for (float v : m.min) j.number(static_cast<int64_t>(v));
  j.endArray();
  j.beginArray("bounds_max");
  for (float v : m.max) j.number(static_cast<int64_t>(v));
  j.endArray();
  j.beginArray("material_slots");
  for (int s : m.material_slots) j.number(s);
  j.endArray();
  j.endObject();
  j.endArray();
  j.endObject();
  return kExitOk;
}

// Shares its outer keys with dumpV5 but adds lod_count and lists one mesh object per filled mesh
// slot.
int dumpV8(const std::vector<uint8_t>& bytes) {
  ParsedModel m;
  if (!model3di_Parse(bytes.data(), bytes.size(), m)) {
    std::fprintf(stderr, "kvtool: not a readable 3di model of version 8 or later\n");
    return kExitFailed;
  }
  JsonWriter j(stdout);
  j.beginObject();
  j.value("schema_version", 1);
  j.value("version", m.record.header[3]);
  j.value("name", m.record.name);
  j.value("radius", m.record.radius);
  j.value("lod_count", m.record.lod_count);
  j.beginArray("textures");
  for (const auto& t : m.textures) {
    j.beginObject();
    // The name is a fixed-size field, so its size goes along with it.
    j.fixedText("name", t->name, sizeof t->name);
    j.value("slot", t->slot);
    j.value("width", t->width);
    j.value("height", t->height);
    j.value("flags", t->flags);
    j.endObject();
  }
  j.endArray();
  j.beginArray("meshes");
  // The order has to follow mesh->counts, because the loop below pairs names and numbers by index:
  // counts[2] is printed as "faces".
  static const char* const kCounts[8] = {"vertices", "records8", "faces", "groups",
                                         "records12", "materials", "records8b", "records80"};
  for (int k = 0; k < kModelLods; ++k) {
    const ModelMesh* mesh = m.record.meshes[k];
    // Empty slots are skipped without a placeholder, so a position in the array is not the slot
    // number: with only slots 0 and 2 filled, slot 2 is the second entry.
    if (!mesh) continue;
    j.beginObject();
    j.value("name", mesh->name);
    for (int c = 0; c < 8; ++c) j.value(kCounts[c], mesh->counts[c]);
    j.endObject();
  }
  j.endArray();
  j.endObject();
  return kExitOk;
}

int cmdDump(const Call& call) {
  const Args& args = call.args;
  const std::string scheme_name = call.value("--scheme", "green");
  ColourScheme scheme = ColourScheme::kGreen;
  // An unknown scheme is refused before the file is read, even for a model whose dump does not use
  // the scheme.
  if (scheme_name == "white") scheme = ColourScheme::kWhite;
  else if (scheme_name == "brown") scheme = ColourScheme::kBrown;
  else if (scheme_name != "green") return args_UsageError(call, "--scheme wants green, white or brown");
  std::vector<uint8_t> bytes;
  if (const int rc = args_ReadInput(args[0], bytes)) return rc;
  // The fourth byte picks the reader: 5 goes to dumpV5, everything else to dumpV8, which reports
  // what it cannot parse. The size test keeps a file shorter than four bytes from being read past
  // its end.
  if (bytes.size() >= 4 && bytes[3] == 5) return dumpV5(bytes, scheme);
  return dumpV8(bytes);
}

int cmdTextures(const Call& call) {
  const Args& args = call.args;
  std::vector<uint8_t> bytes;
  if (const int rc = args_ReadInput(args[0], bytes)) return rc;
  Model5 m;
  const Load3diResult r = model5_Read(bytes.data(), bytes.size(), ColourScheme::kGreen, m);
  // Told apart from the other failures so that a file of another kind or version gets a message
  // naming it, while a version 5 model that does not load gets the general one.
  if (r == Load3diResult::kNotModel) {
    std::fprintf(stderr, "kvtool: '%s' is not a 3di model of version 5\n", args_Printable(args[0]).c_str());
    return kExitFailed;
  }
  if (r != Load3diResult::kOk) {
    std::fprintf(stderr, "%s\n", kLoad3diError);
    return kExitFailed;
  }
  std::error_code ec;
  // The error_code form does not throw on a file system error, and a folder that already exists is
  // fine.
  std::filesystem::create_directories(args[1], ec);
  std::vector<std::string> written;
  std::string failed;
  const bool ok = texture_ExportBitmaps(m, args[1], &written, &failed);
  // Printed before the result is looked at, so after a failure halfway the user still sees which
  // files were written.
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  if (!ok) {
    std::fprintf(stderr, "kvtool: cannot write '%s'\n", args_Printable(failed).c_str());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int cmdDemoData(const Call& call) {
  const Args& args = call.args;
  std::string stand_ins = call.value("--stand-ins");
  // loading the built folder makes it the file layer's root, from which
  // relative paths would then count
  const std::string dir = args_Absolute(args[0]);
  // Empty means the option was not given; that is tested first so that an empty name is not turned
  // into a path.
  if (!stand_ins.empty()) stand_ins = args_Absolute(stand_ins);
  std::string error;
  BatchProgress progress(stand_ins.empty() ? 1 : 2);  // on a terminal, when it takes longer than a second
  if (!demo_Build(dir, &error)) {
    std::fprintf(stderr, "kvtool: %s\n", error.c_str());
    return kExitFailed;
  }
  progress.step(1);
  // Has to follow demo_Build, since it places files into the folder that call made.
  if (!stand_ins.empty() && !demo_PlaceStandIns(dir, stand_ins, &error)) {
    std::fprintf(stderr, "kvtool: %s\n", error.c_str());
    return kExitFailed;
  }
  std::printf("demo game folder written to %s\n", args[0].c_str());
  return kExitOk;
}

// The demo-data entry has an empty second name because it is called with one word, unlike the two
// model commands. The argument counts back the handlers' unchecked use of args[0] and args[1].
const std::vector<Command>& model_Commands() {
  static const std::vector<Command> commands = {
      {"model", "dump", "FILE.3di [--scheme green|white|brown]", "print a 3di model as JSON", cmdDump, 1, 1,
       "Prints what a 3di model of version 5, or 8 and later, holds: textures, meshes and their counts.",
       {{"--scheme", "SCHEME", "The colour scheme of a version 5 model: green (default), white or brown."}},
       {"model dump tank.3di"}},
      {"model", "textures", "FILE.3di OUTDIR", "write a version 5 model's textures as bitmap files", cmdTextures, 2,
       2, "Writes each texture of a version 5 model as an 8-bit bitmap file NAME.bmp into OUTDIR and prints their "
       "paths.", {}, {"model textures tank.3di textures/"}},
      {"demo-data", "", "DIR [--stand-ins WINDOWS_BIN_DIR]", "build the demo game folder", cmdDemoData, 1, 1,
       "Builds a complete demo game folder in DIR: archives, text tables, item definitions, terrains, models and "
       "two missions (ashfall.mis, coastal.mis).",
       {{"--stand-ins", "DIR", "Place the Windows build's programs and its pack.exe and KV1MED.DLL stand-ins."}},
       {"demo-data demo", "demo-data demo --stand-ins build/win64/bin"}},
  };
  return commands;
}
