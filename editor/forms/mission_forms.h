// What the briefing, numeric move/copy and waypoint name dialogs show and store.
#pragma once

#include <cstdint>
#include <string>

#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"

constexpr int kBriefingChars = kBriefingSize - 1;

// The briefing as the multi-line edit shows it (line breaks as CR LF), and
// back: CR LF pairs become the newline characters the briefing keeps, cut to
// its 255 characters.
std::string form_BriefingShow(const Mission& m);
void form_BriefingStore(Mission& m, const std::string& edit_text);

// The numeric move state, kept for the life of the program and shared by both
// pages: the last offsets (1/256 m), the move flag (Copy at the first use) and
// the cancelled flag.
struct NumericMoveState {
  int32_t dx = 0, dy = 0, dz = 0;
  bool move = false;
  bool cancelled = false;
};
NumericMoveState& form_NumericMoveState();

// The dialog's controls: each offset as whole metres and a remainder in 1/256 m.
struct NumericMoveForm {
  std::string metres[3];
  std::string fraction[3];
  bool move = false;
};
NumericMoveForm form_NumericMoveShow(const NumericMoveState& s);
// OK: the offsets and the move flag from the edits; clears the cancelled flag.
void form_NumericMoveStore(NumericMoveState& s, const NumericMoveForm& f);
// Cancel: only the cancelled flag is set.
void form_NumericMoveCancel(NumericMoveState& s);
// The move or copy of the page's selection that OK asks for.
void form_NumericMoveApply(const NumericMoveState& s, Mission& page, Mission& scratch);

// The waypoint name identifiers: eight for team blue, eight for team red.
struct WaypointNamesForm {
  std::string blue[8];
  std::string red[8];
};
WaypointNamesForm form_WaypointNamesShow(const Mission& m);
void form_WaypointNamesStore(const WaypointNamesForm& f, Mission& m);
