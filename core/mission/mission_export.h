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

// The file's bytes: the items in the export's order (an exchange sort by
// type_id, then wpnumber), each class group cut to its limit; the waypoint
// paths and each event's first-row indices are computed as they are written.
std::vector<uint8_t> mission_BuildBinary(const Mission& m, const SunsetTable& sunsets,
                                         ExportStatus* status = nullptr);

// Writes the binary mission to path (replacing it only once all bytes are
// written). Returns false when the file could not be written; a file that
// cannot be created gives no cuts either.
bool mission_ExportBinary(const Mission& m, const SunsetTable& sunsets, const char* path,
                          ExportStatus* status = nullptr);

// The editor's export leaves the page in the export's order: sorts the item
// table in place the same way (the same items stay selected). Exporting a
// page sorted so gives the same bytes as exporting it unsorted.
void mission_SortItemsForExport(Mission& m);

// Shows each cut as the export's warning: the text of "Dialog Message"/key
// with the count found and the limit, captioned "Dialog Message"/"WARNING".
void mission_ReportExport(const ExportStatus& status);
