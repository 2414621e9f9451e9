// A libFuzzer target over the PFF archive reader and the file layer: the
// input is an archive; every name its directory holds (and one it does not)
// is looked up, measured, opened, read and sought in, loaded whole, and read
// as a text table and as a definition file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/text_table.h"
#include "core/data/tokenizer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void useEntry(const char* name) {
  file_ExistsEx(name);
  const int32_t size = file_FileSizeEx(name);
  if (file_OpenEx(name) >= 0) {
    uint8_t buf[64];
    file_Read(buf, sizeof buf);
    file_Seek(-4, 2);
    file_Read(buf, 8);
    file_Seek(size, 0);
    file_Read(buf, 1);
    file_Close();
  }
  std::vector<uint8_t> bytes;
  file_LoadFileEx(name, bytes);
  if (void* block = file_LoadFileEx(name)) mem_FreeMem(block);
  text_Load(name);
  ParseDefFile(name, [](const TokenLine*, int) { return kParseOk; }, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  fuzz::WriteFile("fuzz.pff", data, size);
  file_Reset();
  file_SetRoot(fuzz::Setup().c_str());
  pffmgr_SetArchives("fuzz.pff", "fuzz.pff", nullptr);
  PffArchive* a = pffmgr_Slot(0);
  if (a) {
    for (uint32_t i = 0; i < pffmgr_EntryCount(a) && i < 64; ++i) {
      char name[kPffNameSize + 1] = {};
      std::memcpy(name, pffmgr_Entries(a)[i].name, kPffNameSize);
      useEntry(name);
    }
  }
  useEntry("nothing.here");
  file_Reset();
  return 0;
}
