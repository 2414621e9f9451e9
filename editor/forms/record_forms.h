// What the waypoint path, area trigger, group and wav list dialogs show for a
// record and what a change stores; the markers and members they select.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"

enum class RecordKind { kWaypoints, kAreaTriggers, kGroups, kWavLists };

constexpr int kRecordDescriptionChars = 249;  // paths, area triggers, groups
constexpr int kWavDescriptionChars = 79;
constexpr int kWavFileNameChars = 15;
constexpr int kRecordColourCount = 17;  // colour indices 0 to 16

// The record numbers a dialog lists, first to last.
int form_RecordFirst(RecordKind kind);
int form_RecordLast(RecordKind kind);

// "%2i - %s" with the number shown (a wav list's index plus 1) and the description.
std::string form_RecordListEntry(const Mission& m, RecordKind kind, int number);
std::vector<std::string> form_RecordListEntries(const Mission& m, RecordKind kind);

// ORANGE ... WHITE of "Colors", in colour index order.
std::vector<std::string> form_RecordColourTexts();

// The controls on the right of a record dialog.
struct RecordFields {
  std::string description;
  std::string file_name;  // wav lists
  int32_t colour = -1;    // list position; -1 shows no colour
  bool no_loop = false, blue = false, red = false;  // path attrib bits 0 to 2
  std::string size;       // SIZE with the marker or member count
};

RecordFields form_RecordShow(const Mission& m, RecordKind kind, int number);
// Copies the controls into the record, cutting texts to their limits; a path
// keeps its other attrib bits, and a record shown without colour stores -1.
void form_RecordStore(Mission& m, RecordKind kind, int number, const RecordFields& f);

// SELECT_MARKERS and SELECT_MEMBERS: add to the selection, never remove.
// A path's markers as the last rebuild listed them, in the path's order.
void form_SelectPathMarkers(Mission& m, int path);
// Every corner marker (type 6013) of the trigger, shown or not.
void form_SelectAreaMarkers(Mission& m, int trigger);
// Every member of the group that the map shows.
void form_SelectGroupMembers(Mission& m, int group, uint32_t show_flags);
