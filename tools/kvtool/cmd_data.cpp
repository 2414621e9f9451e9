// kvtool text ..., pff ... and items ...: the game data formats.
#include <cstdio>
#include <cstring>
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

// Handles the text, pff and items commands: a handler gets a Call, takes its input into memory,
// decodes or builds there and returns an exit code. data_Commands at the end ties the handlers to
// their command names and argument counts. The commands that write a file hand outputs and inputs
// to args_CheckOutputs first and write as their last step, so a source that does not parse leaves
// nothing written. text get and pff extract work through shared state, a default table and a set
// of registered archives, which they must clear again. loadTable serves the two commands that read
// a table: on null it has printed why or taken over the reader's code, and rc is what the command
// returns.
std::unique_ptr<TextTable> loadTable(const std::string& path, int& rc) {
  std::vector<uint8_t> bytes;
  if ((rc = args_ReadInput(path, bytes)) != kExitOk) return nullptr;
  auto t = text_FromBytes(std::move(bytes));
  if (!t) {
    std::fprintf(stderr, "kvtool: '%s' is not a readable text table\n", args_Printable(path).c_str());
    rc = kExitFailed;
  }
  return t;
}

int cmdTextBuild(const Call& call) {
  const Args& args = call.args;
  if (const int rc = args_CheckOutputs({args[1]}, {args[0]})) return rc;
  std::vector<uint8_t> src;
  if (const int rc = args_ReadInput(args[0], src)) return rc;
  // Zero stands for a source that parsed; any other value is the line to name in the message, and
  // the sections are then not used.
  int bad_line = 0;
  const std::vector<TextSectionSpec> sections = textSource_Parse(std::string(src.begin(), src.end()), &bad_line);
  if (bad_line) {
    std::fprintf(stderr, "%s:%d: neither [Section], KEY = text nor # comment (or a key before the first section)\n",
                 args_Printable(args[0]).c_str(), bad_line);
    return kExitFailed;
  }
  const ByteVec table = textTable_Build(sections);
  return args_WriteOutput(args[1], table.data(), table.size());
}

int cmdTextDump(const Call& call) {
  const Args& args = call.args;
  int rc = kExitOk;
  auto t = loadTable(args[0], rc);
  if (!t) return rc;
  JsonWriter j(stdout);
  j.beginObject();
  j.value("schema_version", 1);
  j.beginArray("sections");
  for (const TextTable::Section& s : t->sections) {
    j.beginObject();
    j.value("section", s.name);
    j.beginArray("keys");
    for (uint32_t k = 0; k < s.key_count; ++k) {
      j.beginObject();
      j.value("key", s.keys[k]);
      // The strings of all sections lie in one array, and key k of a section has its text at
      // first_record + k: with first_record 10 the third key (k = 2) has record 12. The sum is
      // made in 64 bits because a 32-bit one could wrap round to a small index that looks valid.
      const uint64_t record = static_cast<uint64_t>(s.first_record) + k;
      // A key whose record lies past the strings is still listed, but without a "text" member, so
      // a reader of the JSON must not count on one.
      if (record < t->strings.size()) j.value("text", t->strings[static_cast<size_t>(record)]);
      j.endObject();
    }
    j.endArray();
    j.endObject();
  }
  j.endArray();
  j.endObject();
  return kExitOk;
}

int cmdTextGet(const Call& call) {
  const Args& args = call.args;
  int rc = kExitOk;
  auto t = loadTable(args[0], rc);
  if (!t) return rc;
  // The key is looked up in the loaded table first, so that a missing one gives exit 1 and a
  // message instead of whatever text_Get answers for it.
  if (!text_Find(t.get(), args[1].c_str(), args[2].c_str())) {
    std::fprintf(stderr, "kvtool: '%s' has no key '%s' in section '%s'\n", args_Printable(args[0]).c_str(),
                 args_Printable(args[2]).c_str(), args_Printable(args[1]).c_str());
    return kExitFindings;
  }
  // text_Get takes no table and asks the default one, so the loaded table has to be installed
  // before the call.
  text_SetDefault(t.get());
  std::printf("%s\n", text_Get(args[1].c_str(), args[2].c_str()));
  // The default is cleared while t still owns the table; t frees it on return, and no default may
  // refer to it after that.
  text_SetDefault(nullptr);
  return kExitOk;
}

// Walks the directory in the raw bytes, without the archive manager that pff extract uses, so
// entries are listed without their data being loaded or checked.
int cmdPffList(const Call& call) {
  const Args& args = call.args;
  std::vector<uint8_t> b;
  if (const int rc = args_ReadInput(args[0], b)) return rc;
  // the enumeration the model viewer uses: entries of the header's entry size
  ByteReader r(b.data(), b.size());
  const uint32_t header_size = r.u32();
  // Read only to step over it: the header is five u32 fields in a row, and the order of these
  // calls is their layout.
  r.u32();
  const uint32_t count = r.u32(), entry_size = r.u32(), dir = r.u32();
  // An entry takes at least 32 bytes, so a count above the file's size in bytes cannot be true.
  // Refusing it here bounds the loop; a smaller count that is still too large is caught by the
  // check on each entry.
  if (!r.ok() || count > b.size()) {
    std::fprintf(stderr, "kvtool: '%s' is not a readable archive\n", args[0].c_str());
    return kExitFailed;
  }
  // Only an entry size of 32 gives 32-byte steps; any other value, zero included, is walked in
  // steps of 36. The JSON still shows the size the header holds.
  const uint32_t step = entry_size == 32 ? 32 : 36;
  // the whole directory is read before anything is printed: a bad one prints no half document
  struct Entry {
    std::string name;
    uint32_t offset, size;
    uint8_t flags;
  };
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    // Entry i starts at dir + i * step: with dir 20 and step 36, entry 2 starts at 92. Just 32
    // bytes are read of either form (2 + 1 + 1 + 4 + 4 + 4 + 16), so the last four bytes of a
    // 36-byte entry are passed over.
    ByteReader e = r.sub(static_cast<size_t>(dir) + static_cast<size_t>(i) * step, 32);
    e.skip(2);
    const uint8_t flags = e.u8();
    e.skip(1);
    const uint32_t offset = e.u32(), size = e.u32();
    e.skip(4);
    // One byte more than the field and zeroed, so a name that fills all 16 bytes still ends in a
    // zero when it becomes a string.
    char name[17] = {};
    e.bytes(name, 16);
    if (!e.ok()) {
      std::fprintf(stderr, "kvtool: the directory of '%s' runs past its end\n", args[0].c_str());
      return kExitFailed;
    }
    entries.push_back({name, offset, size, flags});
  }
  JsonWriter j(stdout);
  j.beginObject();
  j.value("schema_version", 1);
  j.value("header_size", header_size);
  j.value("entry_size", entry_size);
  j.beginArray("entries");
  for (const Entry& e : entries) {
    j.beginObject();
    j.value("name", e.name);
    j.value("offset", e.offset);
    j.value("size", e.size);
    j.value("flags", e.flags);
    j.endObject();
  }
  j.endArray();
  j.endObject();
  return kExitOk;
}

int cmdPffExtract(const Call& call) {
  const Args& args = call.args;
  if (const int rc = args_CheckOutputs({args[2]}, {args[0]})) return rc;
  // Asked before the archive manager is, so that a file that cannot be read gets its own message
  // and not the one for a bad archive.
  if (!args_Readable(args[0])) return args_CannotRead(args[0]);
  // The reset has to come first: the count test and slot 0 below both take this archive to be the
  // only one registered.
  file_Reset();
  pffmgr_Register(pffmgr_Open(args[0].c_str()));
  // The result of pffmgr_Open is not looked at here; a count still at zero is what shows that the
  // archive did not open.
  if (pffmgr_RegisteredCount() == 0) {
    std::fprintf(stderr, "kvtool: '%s' is not a readable archive\n", args[0].c_str());
    return kExitFailed;
  }
  std::vector<uint8_t> data;
  // Only chooses the message if the load fails: an entry that is listed but does not load is told
  // apart from a name the archive lacks.
  const bool found = pffmgr_FindEntry(args[1].c_str(), pffmgr_Slot(0)) != nullptr;
  if (!file_LoadFileEx(args[1].c_str(), data)) {
    if (found)  // an entry whose size reaches past the archive's end
      std::fprintf(stderr, "kvtool: the entry '%s' runs past the end of '%s'\n", args[1].c_str(), args[0].c_str());
    else
      std::fprintf(stderr, "kvtool: '%s' holds no entry '%s'\n", args[0].c_str(), args[1].c_str());
    file_Reset();
    return kExitFailed;
  }
  // The entry's bytes are in data by now, so the archive can be let go before the output is
  // written.
  file_Reset();
  return args_WriteOutput(args[2], data.data(), data.size());
}

int cmdPffBuild(const Call& call) {
  const Args& args = call.args;
  const bool scramble = call.has("--scramble");
  const bool long_entries = call.has("--long-entries");
  if (const int rc = args_CheckOutputs({args[0]}, Args(args.begin() + 1, args.end()))) return rc;
  std::vector<PffEntrySpec> entries;
  for (size_t i = 1; i < args.size(); ++i) {
    PffEntrySpec e;
    if (const int rc = args_ReadInput(args[i], e.data)) return rc;
    // Either kind of slash ends the folder part, so "maps/text.bin" and "maps\text.bin" both give
    // the entry name "text.bin". Files of the same name from two folders therefore get equal entry
    // names.
    const size_t slash = args[i].find_last_of("/\\");
    e.name = slash == std::string::npos ? args[i] : args[i].substr(slash + 1);
    // The name field is 16 bytes, as cmdPffList reads it, and 15 characters leave room for a
    // closing zero. The check runs before the archive is built, so one long name stops the whole
    // command with nothing written.
    if (e.name.size() > 15) {
      std::fprintf(stderr, "kvtool: '%s' is longer than the 15 characters an entry name holds\n", e.name.c_str());
      return kExitFailed;
    }
    e.scrambled = scramble;
    entries.push_back(std::move(e));
  }
  // 20 bytes are the five u32 header fields cmdPffList reads, and 36 or 32 are the two directory
  // steps it knows.
  const ByteVec b = pff_Build(entries, 20, long_entries ? 36 : 32);
  return args_WriteOutput(args[0], b.data(), b.size());
}

// Takes no file argument: the definitions are shared data that args_UseGameFolder loads, so
// items_Count and items_Get are asked only after it has succeeded.
int cmdItemsDump(const Call& call) {
  if (!call.has("--data")) return args_UsageError(call, "--data DIR is needed");
  if (const int r = args_UseGameFolder(call, "", GameNeed::kRequired)) return r;
  // a definition's number is the type_id of the mission items of its type;
  // its index is their def_index
  JsonWriter j(stdout);
  j.beginObject();
  j.value("schema_version", 1);
  j.beginArray("definitions");
  for (int i = 0; i < items_Count(); ++i) {
    const ItemDef& d = *items_Get(i);
    j.beginObject();
    j.value("index", i);
    j.value("name", d.name);
    j.value("type_id", d.item_number);
    j.value("class", d.type);  // the class its mission items carry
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
      // Slots without a name are left out, so a place in the printed array is not the slot's
      // number: names in slots 0 and 2 come out as elements 0 and 1.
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
  j.endObject();
  return kExitOk;
}

}  // namespace

// The two numbers after a handler are the fewest and most positional arguments, -1 meaning no
// upper limit. Handlers index args without testing its size, so the lower number must cover what
// they use: cmdPffExtract reads args[2] and asks for 3. The list is built on the first call and
// lives until the program ends, so the reference stays valid.
const std::vector<Command>& data_Commands() {
  static const std::vector<Command> commands = {
      {"text", "build", "SRC OUT.bin", "compile a readable text-table source", cmdTextBuild, 2, 2,
       "The source holds [Section] lines, KEY = text lines (\\n, \\t and \\\\ escapes) and # comments. Any other "
       "line is an error (exit 2, FILE:LINE named) and nothing is written. SRC may be - for standard input, OUT - "
       "for standard output.",
       {},
       {"text build text.txt text.bin", "text build - text.bin < text.txt"}},
      {"text", "dump", "FILE.bin", "print a text table as JSON", cmdTextDump, 1, 1,
       "Prints the sections in file order with their keys and texts.", {}, {"text dump text.bin"}},
      {"text", "get", "FILE.bin SECTION KEY", "print one text of a table", cmdTextGet, 3, 3,
       "Prints what a lookup answers with the table as the default one; exit 1 when the section has no such key.",
       {},
       {"text get text.bin \"Dialog Message\" OK"}},
      {"pff", "list", "ARCHIVE", "print an archive's entries as JSON", cmdPffList, 1, 1,
       "Prints each entry's name, offset, size and flags.", {}, {"pff list da2.pff"}},
      {"pff", "extract", "ARCHIVE NAME OUT", "write one entry of an archive", cmdPffExtract, 3, 3,
       "Writes the entry as a whole-file load gives it (descrambled); OUT may be - for standard output.", {},
       {"pff extract da2.pff items.def items.def"}},
      {"pff", "build", "OUT FILE... [--scramble] [--long-entries]", "pack files into an archive", cmdPffBuild, 2, -1,
       "Packs the files under their names (at most 15 characters) into a new archive.",
       {{"--scramble", nullptr, "Scramble the entries as the game's own archives are."},
        {"--long-entries", nullptr, "Write 36-byte directory entries (only the model viewer reads them)."}},
       {"pff build mine.pff text.bin items.def"}},
      {"items", "dump", "--data DIR", "print a game folder's item definitions as JSON", cmdItemsDump, 0, 0,
       "Prints the item definitions after naming, as the editor loads them.", {kOptData},
       {"items dump --data game/"}},
  };
  return commands;
}
