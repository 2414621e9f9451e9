/*
 * Reads the header of a binary mission file, counts three item types over its records and patches
 * name, camo byte and counts into the header. bms_ReadInfo supplies the counts and the start of
 * the records, bms_CountTypes checks that the records fit in the file, and bms_Patch writes only
 * after that succeeded. bms_FixFile wraps this in reading and replacing the file on disk.
 */
#include "core/formats/bms_file.h"

#include <cstring>

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"

namespace {
// The last header field the fixer reads or writes ends here.
constexpr size_t kFixedHeaderEnd = kBmsOffsetCount6002 + 4;
}  // namespace

const char* bms_StatusText(BmsStatus status) {
  switch (status) {
    case BmsStatus::kOk: return "";
    case BmsStatus::kCannotOpen: return "The file cannot be read.";
    case BmsStatus::kTooShort: return "The file is too short for a binary mission header.";
    case BmsStatus::kCountsPastEnd: return "The item counts reach past the end of the file.";
    case BmsStatus::kBadCamo: return "The camo byte is not 0, 1 or 2.";
    case BmsStatus::kCannotWrite: return "The file cannot be written.";
  }
  return "";
}

std::string bms_ErrorText(const char* message, const std::string& name, BmsStatus status) {
  return std::string(message) + name + "\n" + bms_StatusText(status);
}

size_t bms_ItemsOffset(uint8_t version) { return version >= kBmsVersion ? kBmsHeaderSize : kBmsOldHeaderSize; }

bool bms_ReadInfo(const std::vector<uint8_t>& file, BmsInfo& info) {
  // Cleared first, so a reused info holds no values of an earlier file when this fails.
  info = BmsInfo();
  // This one test covers the direct indexing below, since the fields read here end at or before
  // byte 252.
  if (file.size() < kFixedHeaderEnd) return false;
  ByteReader r(file.data(), file.size());
  info.version = file[3];
  const char* name = reinterpret_cast<const char*>(file.data() + kBmsOffsetMapName);
  // A name that fills all 32 bytes has no NUL; strnlen then stops at the end of the field.
  info.map_name.assign(name, strnlen(name, kBmsMapNameSize));
  info.camo = file[kBmsOffsetTerrainColor];
  r.seek(kBmsOffsetItemCount);
  for (int32_t& c : info.counts) c = r.i32();
  r.seek(kBmsOffsetCount6003);
  for (int32_t& c : info.patched) c = r.i32();
  info.items_offset = bms_ItemsOffset(info.version);
  return r.ok();
}

BmsStatus bms_LoadInfo(const std::string& path, BmsInfo& info) {
  std::vector<uint8_t> file;
  if (!file_ReadWholeLoose(path.c_str(), file)) return BmsStatus::kCannotOpen;
  if (!bms_ReadInfo(file, info)) return BmsStatus::kTooShort;
  return info.camo < kFixCamoCount ? BmsStatus::kOk : BmsStatus::kBadCamo;
}

BmsStatus bms_CountTypes(const std::vector<uint8_t>& file, int32_t out[3]) {
  BmsInfo info;
  if (!bms_ReadInfo(file, info)) return BmsStatus::kTooShort;
  // The sum of four 32-bit counts can exceed 32 bits.
  int64_t total = 0;
  for (int32_t c : info.counts) {
    if (c < 0) return BmsStatus::kCountsPastEnd;
    total += c;
  }
  // A version 15 file with 10 records needs 520 + 10 * 96 = 1480 bytes.
  const uint64_t end = info.items_offset + static_cast<uint64_t>(total) * kBmsItemRecordSize;
  if (end > file.size()) return BmsStatus::kCountsPastEnd;
  out[0] = out[1] = out[2] = 0;
  ByteReader r(file.data(), file.size());
  for (int64_t i = 0; i < total; ++i) {
    r.seek(info.items_offset + static_cast<size_t>(i) * kBmsItemRecordSize);
    const int32_t type = r.i32();
    // The order 6003, 6004, 6002 must match the offsets in bms_Patch.
    if (type == 6003) ++out[0];
    if (type == 6004) ++out[1];
    if (type == 6002) ++out[2];
  }
  return r.ok() ? BmsStatus::kOk : BmsStatus::kCountsPastEnd;
}

BmsStatus bms_Patch(std::vector<uint8_t>& file, const std::string& map_name, uint8_t camo) {
  int32_t counts[3];
  // Success also proves the file long enough for the header writes below.
  const BmsStatus counted = bms_CountTypes(file, counts);
  if (counted != BmsStatus::kOk) return counted;
  const size_t n = map_name.size() < kBmsMapNameSize - 1 ? map_name.size() : kBmsMapNameSize - 1;
  std::memcpy(&file[kBmsOffsetMapName], map_name.data(), n);
  // n is at most 31, so the NUL stays within the field. Bytes after it keep their old contents.
  file[kBmsOffsetMapName + n] = 0;
  file[kBmsOffsetTerrainColor] = camo;
  const uint32_t at[3] = {kBmsOffsetCount6003, kBmsOffsetCount6004, kBmsOffsetCount6002};
  // Stored low byte first: a count of 300 becomes 44, 1, 0, 0.
  for (int k = 0; k < 3; ++k)
    for (size_t b = 0; b < 4; ++b) file[at[k] + b] = static_cast<uint8_t>(static_cast<uint32_t>(counts[k]) >> (8 * b));
  return BmsStatus::kOk;
}

BmsStatus bms_FixFile(const std::string& path, const std::string& map_name, uint8_t camo) {
  std::vector<uint8_t> file;
  if (!file_ReadWholeLoose(path.c_str(), file)) return BmsStatus::kCannotOpen;
  const BmsStatus patched = bms_Patch(file, map_name, camo);
  if (patched != BmsStatus::kOk) return patched;
  return file_ReplaceWith(path.c_str(), file.data(), file.size()) ? BmsStatus::kOk : BmsStatus::kCannotWrite;
}

std::string bms_PackParameters(const std::vector<std::string>& names) {
  std::string p = "kvbase.pff ";
  // Each name brings its own leading blank, so two blanks precede the first one.
  for (const std::string& n : names) p += n.find(' ') == std::string::npos ? " " + n : " \"" + n + "\"";
  return p + " /force";
}
