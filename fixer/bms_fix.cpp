/*
 * Reads and patches the header of a binary mission held in memory. Patching first counts the item
 * types, and counting first reads the header to find where the records start and how many there
 * are. A file that fails either check is therefore refused before a byte changes, and bms_FixFile
 * writes back only after both passed.
 */
#include "fixer/bms_fix.h"

#include <cstring>

#include "editor/data/byte_reader.h"
#include "editor/data/file_layer.h"
#include "editor/mission/mission_export.h"

size_t bms_ItemsOffset(uint8_t version) {
  return version >= kBmsVersion ? kBmsHeaderSize : kFixOldItemsOffset;
}

bool bms_ReadInfo(const std::vector<uint8_t>& file, BmsInfo& info) {
  info = BmsInfo();
  ByteReader r(file.data(), file.size());
  // The last header field read ends at 240 + 12 = 252; this check also covers the direct indexing
  // below.
  if (file.size() < kFixPatchedOffset + 12) return false;
  info.version = file[3];
  const char* name = reinterpret_cast<const char*>(file.data() + kFixMapNameOffset);
  // A name filling all 32 bytes has no NUL, so the length is capped.
  info.map_name.assign(name, strnlen(name, kFixMapNameSize));
  info.camo = file[kFixCamoOffset];
  r.seek(kFixCountsOffset);
  for (int32_t& c : info.counts) c = r.i32();
  r.seek(kFixPatchedOffset);
  for (int32_t& c : info.patched) c = r.i32();
  info.items_offset = bms_ItemsOffset(info.version);
  return r.ok();
}

bool bms_CountTypes(const std::vector<uint8_t>& file, int32_t out[3]) {
  BmsInfo info;
  if (!bms_ReadInfo(file, info)) return false;
  int64_t total = 0;
  for (int32_t c : info.counts) {
    if (c < 0) return false;
    total += c;
  }
  // Ten records in an older file end at 268 + 10 * 96 = 1228. The 64-bit sum cannot overflow, even
  // with four maximal counts.
  const uint64_t end = info.items_offset + static_cast<uint64_t>(total) * kFixItemRecordSize;
  if (end > file.size()) return false;
  out[0] = out[1] = out[2] = 0;
  ByteReader r(file.data(), file.size());
  for (int64_t i = 0; i < total; ++i) {
    r.seek(info.items_offset + static_cast<size_t>(i) * kFixItemRecordSize);
    const int32_t type = r.i32();
    if (type == 6003) ++out[0];
    if (type == 6004) ++out[1];
    if (type == 6002) ++out[2];
  }
  return r.ok();
}

bool bms_Patch(std::vector<uint8_t>& file, const std::string& map_name, uint8_t camo) {
  int32_t counts[3];
  if (!bms_CountTypes(file, counts)) return false;
  // Cuts to 31 bytes, leaving room for the NUL; bytes after it keep their old content.
  const size_t n = map_name.size() < kFixMapNameSize - 1 ? map_name.size() : kFixMapNameSize - 1;
  std::memcpy(&file[kFixMapNameOffset], map_name.data(), n);
  file[kFixMapNameOffset + n] = 0;
  file[kFixCamoOffset] = camo;
  // Lowest byte first: 300 becomes 2C 01 00 00.
  for (int k = 0; k < 3; ++k)
    for (int b = 0; b < 4; ++b)
      file[kFixPatchedOffset + 4 * static_cast<size_t>(k) + static_cast<size_t>(b)] =
          static_cast<uint8_t>(static_cast<uint32_t>(counts[k]) >> (8 * b));
  return true;
}

bool bms_FixFile(const std::string& path, const std::string& map_name, uint8_t camo) {
  std::vector<uint8_t> file;
  if (!file_ReadWholeLoose(path.c_str(), file)) return false;
  if (!bms_Patch(file, map_name, camo)) return false;
  return file_ReplaceWith(path.c_str(), file.data(), file.size());
}

std::string bms_PackParameters(const std::vector<std::string>& names) {
  std::string p = "kvbase.pff ";
  for (const std::string& n : names) p += " " + n;
  return p + " /force";
}
