// Item editing operations: adding items with their defaults, the selection,
// and the editing commands built on them.
#pragma once

#include <cstdint>
#include <functional>

#include "core/mission/mission.h"

int32_t mission_NextItemId(const Mission& m);

// -1 when the table is full; otherwise the new item's index.
int mission_AppendItem(Mission& m, const MissionItem& record);
int mission_AddNewItem(Mission& m, int32_t item_number, int32_t x, int32_t y, int32_t z);
void mission_InitialiseNewItem(MissionItem& item);

bool mission_Select(Mission& m, int index);
bool mission_Unselect(Mission& m, int index);
void mission_Toggle(Mission& m, int index);
void mission_UnselectAll(Mission& m);
bool mission_IsSelected(const Mission& m, int index);
// The reference item of a selection is its last entry; -1 without a selection.
int mission_ReferenceItem(const Mission& m);

// The item shown test of the map view decides which items Select this type adds.
using ItemShownTest = std::function<bool(const Mission& m, int index)>;
void mission_SelectThisType(Mission& m, const ItemShownTest& shown);

void mission_DeleteSelected(Mission& m);
void mission_HideSelected(Mission& m);
void mission_HideUnselected(Mission& m);
void mission_UnhideAll(Mission& m);
void mission_CopyItems(Mission& destination, const Mission& source, int32_t dx, int32_t dy,
                       int32_t dz);
void mission_MoveSelected(Mission& m, int32_t dx, int32_t dy, int32_t dz);

// Clipboard commands; the clipboard is a mission of its own.
void mission_CopyCommand(Mission& page, Mission& clipboard);
void mission_CutCommand(Mission& page, Mission& clipboard);
bool mission_Paste(Mission& page, const Mission& clipboard, int32_t x, int32_t y, int32_t z);

// Numeric move/copy: offsets in 1/256 m. Copy duplicates the selection through
// the scratch mission; the copies become the selection.
enum class NumericMode { kMove, kCopy };
void mission_NumericMoveCopy(Mission& page, Mission& scratch, NumericMode mode, int32_t dx,
                             int32_t dy, int32_t dz);
// An offset as typed: whole metres and a count of 1/256 m.
int32_t mission_OffsetFromParts(int32_t metres, int32_t fraction);
