// The binary mission export (".bms", signature "BMS", version 15).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/mission/mission.h"

struct SunsetTable;

constexpr uint8_t kBmsVersion = 15;
constexpr uint32_t kBmsHeaderSize = 520;
constexpr uint32_t kBmsItemRecordSize = 96;
constexpr uint32_t kBmsPathRecordSize = 136;
constexpr uint32_t kBmsGroupRecordSize = 32;
constexpr uint32_t kBmsWavRecordSize = 20;
constexpr uint32_t kBmsEventRecordSize = 24;
constexpr uint32_t kBmsRowSize = 32;
constexpr int kBmsPathSlots = 32;

// Header offsets that the fixer patches and the tools read.
constexpr uint32_t kBmsOffsetMapName = 4;  // the mission's name, padded with NULs
constexpr uint32_t kBmsMapNameSize = 32;
constexpr uint32_t kBmsOffsetTerrainColor = 116;  // the fixer's camo is its low byte
constexpr uint32_t kBmsOffsetItemCount = 152;  // then decorations, markers, organics
constexpr uint32_t kBmsOffsetEventCount = 168;
constexpr uint32_t kBmsOffsetCount6003 = 240;
constexpr uint32_t kBmsOffsetCount6004 = 244;
constexpr uint32_t kBmsOffsetCount6002 = 248;
// Item records of first-edition files start right after this shorter header.
constexpr uint32_t kBmsOldHeaderSize = 268;

constexpr int kLimitDecorations = 1024;
constexpr int kLimitMarkers = 512;
constexpr int kLimitOrganics = 256;
constexpr int kLimitItems = 1024;

// A class group cut to its limit ("TOO_MANY_DECOR" and so on, the count found
// and the limit).
struct ExportCut {
  const char* key;
  int found;
  int limit;
};

constexpr int kExportOk = 0;
constexpr int kExportCannotWrite = 1;  // the file could not be created or written

// What an export ended with. The export shows nothing itself: the caller
// reports the cuts with mission_ReportExport.
struct ExportStatus {
  int code = kExportOk;
  std::vector<ExportCut> cuts;  // in the order the export checks them
};

// Sorts the page's items (exchange sort by type_id, then wpnumber; the same
// items stay selected), cuts each class group to its limit, and returns the
// file's bytes. Rebuilds the waypoint paths and stores each event's first-row
// indices.
std::vector<uint8_t> mission_BuildBinary(Mission& m, const SunsetTable& sunsets, ExportStatus* status = nullptr);

// Writes the binary mission to path (replacing it only once all bytes are
// written). Returns false when the file could not be written, which the
// editor treats as done; a file that cannot be created gives no cuts either.
bool mission_ExportBinary(Mission& m, const SunsetTable& sunsets, const char* path,
                          ExportStatus* status = nullptr);

// Shows each cut as the export's warning: the text of "Dialog Message"/key
// with the count found and the limit, captioned "Dialog Message"/"WARNING".
void mission_ReportExport(const ExportStatus& status);
