// The binary mission export (".bms", signature "BMS", version 15).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/bms_layout.h"
#include "core/mission/mission.h"

struct SunsetTable;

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
