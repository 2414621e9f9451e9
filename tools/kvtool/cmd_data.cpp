// kvtool text ..., pff ... and items ...: the game data formats.
#include <cstdio>
#include <string>
#include <vector>

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/text_table.h"
#include "tools/common/game_writers.h"
#include "tools/kvtool/commands.h"
#include "core/data/json_writer.h"

namespace {

std::unique_ptr<TextTable> loadTable(const std::string& path, int& rc) {
  std::vector<uint8_t> bytes;
  if ((rc = args_ReadInput(path, bytes)) != kExitOk) return nullptr;
  auto t = text_FromBytes(std::move(bytes));
  if (!t) {
    std::fprintf(stderr, "kvtool: '%s' is not a readable text table\n", path.c_str());
    rc = kExitFailed;
  }
  return t;
}

int cmdTextBuild(const Args& args) {
  if (args.size() != 2) return args_Usage("text", "build");
  if (const int rc = args_CheckOutputs({args[1]}, {args[0]})) return rc;
  std::vector<uint8_t> src;
  if (const int rc = args_ReadInput(args[0], src)) return rc;
  const ByteVec table = textTable_Build(textSource_Parse(std::string(src.begin(), src.end())));
  return args_WriteOutput(args[1], table.data(), table.size());
}

int cmdTextDump(const Args& args) {
  if (args.size() != 1) return args_Usage("text", "dump");
  int rc = kExitOk;
  auto t = loadTable(args[0], rc);
  if (!t) return rc;
  JsonWriter j(stdout);
  j.beginArray();
  for (const TextTable::Section& s : t->sections) {
    j.beginObject();
    j.value("section", s.name);
    j.beginArray("keys");
    for (uint32_t k = 0; k < s.key_count; ++k) {
      j.beginObject();
      j.value("key", s.keys[k]);
      const uint64_t record = static_cast<uint64_t>(s.first_record) + k;
      if (record < t->strings.size()) j.value("text", t->strings[static_cast<size_t>(record)]);
      j.endObject();
    }
    j.endArray();
    j.endObject();
  }
  j.endArray();
  return kExitOk;
}

int cmdTextGet(const Args& args) {
  if (args.size() != 3) return args_Usage("text", "get");
  int rc = kExitOk;
  auto t = loadTable(args[0], rc);
  if (!t) return rc;
  text_SetDefault(t.get());
  std::printf("%s\n", text_Get(args[1].c_str(), args[2].c_str()));
  text_SetDefault(nullptr);
  return kExitOk;
}

int cmdPffList(const Args& args) {
  if (args.size() != 1) return args_Usage("pff", "list");
  std::vector<uint8_t> b;
  if (const int rc = args_ReadInput(args[0], b)) return rc;
  // the enumeration the model viewer uses: entries of the header's entry size
  ByteReader r(b.data(), b.size());
  const uint32_t header_size = r.u32();
  r.u32();
  const uint32_t count = r.u32(), entry_size = r.u32(), dir = r.u32();
  if (!r.ok() || count > b.size()) {
    std::fprintf(stderr, "kvtool: '%s' is not a readable archive\n", args[0].c_str());
    return kExitFailed;
  }
  const uint32_t step = entry_size == 32 ? 32 : 36;
  JsonWriter j(stdout);
  j.beginObject();
  j.value("header_size", header_size);
  j.value("entry_size", entry_size);
  j.beginArray("entries");
  for (uint32_t i = 0; i < count; ++i) {
    ByteReader e = r.sub(static_cast<size_t>(dir) + static_cast<size_t>(i) * step, 32);
    e.skip(2);
    const uint8_t flags = e.u8();
    e.skip(1);
    const uint32_t offset = e.u32(), size = e.u32();
    e.skip(4);
    char name[17] = {};
    e.bytes(name, 16);
    if (!e.ok()) {
      std::fprintf(stderr, "kvtool: the directory of '%s' runs past its end\n", args[0].c_str());
      return kExitFailed;
    }
    j.beginObject();
    j.value("name", name);
    j.value("offset", offset);
    j.value("size", size);
    j.value("flags", flags);
    j.endObject();
  }
  j.endArray();
  j.endObject();
  return kExitOk;
}

int cmdPffExtract(const Args& args) {
  if (args.size() != 3) return args_Usage("pff", "extract");
  if (const int rc = args_CheckOutputs({args[2]}, {args[0]})) return rc;
  if (!args_Readable(args[0])) return args_CannotRead(args[0]);
  file_Reset();
  pffmgr_Register(pffmgr_Open(args[0].c_str()));
  if (pffmgr_RegisteredCount() == 0) {
    std::fprintf(stderr, "kvtool: '%s' is not a readable archive\n", args[0].c_str());
    return kExitFailed;
  }
  std::vector<uint8_t> data;
  const bool found = pffmgr_FindEntry(args[1].c_str(), pffmgr_Slot(0)) != nullptr;
  if (!file_LoadFileEx(args[1].c_str(), data)) {
    if (found)  // an entry whose size reaches past the archive's end
      std::fprintf(stderr, "kvtool: the entry '%s' runs past the end of '%s'\n", args[1].c_str(), args[0].c_str());
    else
      std::fprintf(stderr, "kvtool: '%s' holds no entry '%s'\n", args[0].c_str(), args[1].c_str());
    file_Reset();
    return kExitFailed;
  }
  file_Reset();
  return args_WriteOutput(args[2], data.data(), data.size());
}

int cmdPffBuild(const Args& in) {
  Args args = in;
  const bool scramble = args_TakeFlag(args, "--scramble");
  const bool long_entries = args_TakeFlag(args, "--long-entries");
  if (args.size() < 2) return args_Usage("pff", "build");
  if (const int rc = args_CheckOutputs({args[0]}, Args(args.begin() + 1, args.end()))) return rc;
  std::vector<PffEntrySpec> entries;
  for (size_t i = 1; i < args.size(); ++i) {
    PffEntrySpec e;
    if (const int rc = args_ReadInput(args[i], e.data)) return rc;
    const size_t slash = args[i].find_last_of("/\\");
    e.name = slash == std::string::npos ? args[i] : args[i].substr(slash + 1);
    if (e.name.size() > 15) {
      std::fprintf(stderr, "kvtool: '%s' is longer than the 15 characters an entry name holds\n", e.name.c_str());
      return kExitFailed;
    }
    e.scrambled = scramble;
    entries.push_back(std::move(e));
  }
  const ByteVec b = pff_Build(entries, 20, long_entries ? 36 : 32);
  return args_WriteOutput(args[0], b.data(), b.size());
}

int cmdItemsDump(const Args& in) {
  Args args = in;
  bool used = false;
  if (const int r = args_UseGameFolder(args, &used)) return r;
  if (!used || !args.empty()) return args_Usage("items", "dump");
  JsonWriter j(stdout);
  j.beginArray();
  for (int i = 0; i < items_Count(); ++i) {
    const ItemDef& d = *items_Get(i);
    j.beginObject();
    j.value("index", i);
    j.value("name", d.name);
    j.value("item_number", d.item_number);
    j.value("type", d.type);
    j.value("attributes", d.attributes);
    j.value("graphic", d.graphic);
    j.value("husk", d.husk);
    j.value("chr_file", d.chr_file);
    j.value("anim_def", d.anim_def);
    j.value("ai_function", d.ai_function);
    j.value("move_function", d.move_function);
    j.value("hp", d.hp);
    j.value("hp2", d.hp2);
    j.value("phrase_set", d.phrase_set);
    j.value("face_set", d.face_set);
    j.value("acceleration", d.acceleration);
    j.value("turn_rate", d.turn_rate);
    j.value("axle_dist", d.axle_dist);
    j.beginArray("ambient");
    for (int k = 0; k < 4; ++k) {
      if (!d.ambient_names[k][0]) continue;
      j.beginObject();
      j.value("name", d.ambient_names[k]);
      j.value("number", d.ambient_numbers[k]);
      j.endObject();
    }
    j.endArray();
    j.value("interrupt_sound", d.interrupt_sound);
    j.value("extra", d.extra);
    j.value("af3_type", d.af3_type);
    j.endObject();
  }
  j.endArray();
  return kExitOk;
}

}  // namespace

const std::vector<Command>& data_Commands() {
  static const std::vector<Command> commands = {
      {"text", "build", "SRC OUT.bin",
       "compile a readable text-table source ([Section], KEY = text, \\n \\t \\\\ escapes, # comments)",
       cmdTextBuild},
      {"text", "dump", "FILE.bin", "print a text table as JSON: sections in file order with their keys and texts",
       cmdTextDump},
      {"text", "get", "FILE.bin SECTION KEY", "print what a lookup answers with that table as the default",
       cmdTextGet},
      {"pff", "list", "ARCHIVE", "print an archive's entries (name, offset, size, flags) as JSON", cmdPffList},
      {"pff", "extract", "ARCHIVE NAME OUT", "write an entry as a whole-file load gives it (descrambled)",
       cmdPffExtract},
      {"pff", "build", "OUT [--scramble] [--long-entries] FILE...", "pack files into an archive", cmdPffBuild},
      {"items", "dump", "--data DIR", "print the item definitions of a game folder, after naming, as JSON",
       cmdItemsDump},
  };
  return commands;
}
