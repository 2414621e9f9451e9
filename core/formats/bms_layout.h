// The layout of the binary mission (".bms", signature "BMS", version 15): the
// sizes of its header and records and the header fields that the export
// writes and the fixer and the tools read.
#pragma once

#include <cstdint>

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
