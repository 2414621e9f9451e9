/*
 * Converts the briefing, the numeric move offsets and the waypoint name identifiers between their
 * stored form and edit texts. Each dialog has a show and a store function that mirror each other.
 * The numeric move goes through a state shared for the whole run: show fills the form from it,
 * store or cancel updates it, and apply hands its offsets to the mission.
 */
#include "editor/forms/mission_forms.h"

#include "core/data/strings.h"
#include "core/data/tokenizer.h"

std::string form_BriefingShow(const Mission& m) {
  std::string out;
  for (size_t i = 0; i < sizeof m.briefing && m.briefing[i]; ++i) {
    // Only a bare newline gains a carriage return, so a stored CR LF pair is not doubled.
    if (m.briefing[i] == '\n' && (i == 0 || m.briefing[i - 1] != '\r')) out += '\r';
    out += m.briefing[i];
  }
  return out;
}

void form_BriefingStore(Mission& m, const std::string& edit_text) {
  std::string text;
  for (size_t i = 0; i < edit_text.size(); ++i) {
    // Drops a carriage return only before a newline; a lone one is kept. Folding comes before the
    // copy, so a line break uses up one character of the briefing, not two.
    if (edit_text[i] == '\r' && i + 1 < edit_text.size() && edit_text[i + 1] == '\n') continue;
    text += edit_text[i];
  }
  str_Copy(m.briefing, text.c_str());
}

NumericMoveState& form_NumericMoveState() {
  static NumericMoveState state;
  return state;
}

NumericMoveForm form_NumericMoveShow(const NumericMoveState& s) {
  NumericMoveForm f;
  const int32_t offsets[3] = {s.dx, s.dy, s.dz};
  for (int i = 0; i < 3; ++i) {
    f.metres[i] = std::to_string(offsets[i] >> 8);  // arithmetic: -128 shows -1 and 128
    // The remainder is never negative, even for a negative offset: -300 shows -2 and 212, as -512
    // + 212 = -300.
    f.fraction[i] = std::to_string(offsets[i] & 255);
  }
  f.move = s.move;
  return f;
}

void form_NumericMoveStore(NumericMoveState& s, const NumericMoveForm& f) {
  int32_t* offsets[3] = {&s.dx, &s.dy, &s.dz};
  for (int i = 0; i < 3; ++i)
    *offsets[i] = mission_OffsetFromParts(tok_Int(f.metres[i].c_str()), tok_Int(f.fraction[i].c_str()));
  s.move = f.move;
  s.cancelled = false;
}

// The offsets and the move flag stay, so the next form_NumericMoveShow offers them again.
void form_NumericMoveCancel(NumericMoveState& s) { s.cancelled = true; }

// Does not look at the cancelled flag; the caller has to test it first.
void form_NumericMoveApply(const NumericMoveState& s, Mission& page, Mission& scratch) {
  mission_NumericMoveCopy(page, scratch, s.move ? NumericMode::kMove : NumericMode::kCopy, s.dx, s.dy,
                          s.dz);
}

WaypointNamesForm form_WaypointNamesShow(const Mission& m) {
  WaypointNamesForm f;
  for (int i = 0; i < 8; ++i) {
    f.blue[i] = std::to_string(m.general.wp_names_blue[i]);
    f.red[i] = std::to_string(m.general.wp_names_red[i]);
  }
  return f;
}

void form_WaypointNamesStore(const WaypointNamesForm& f, Mission& m) {
  for (int i = 0; i < 8; ++i) {
    m.general.wp_names_blue[i] = tok_Int(f.blue[i].c_str());
    m.general.wp_names_red[i] = tok_Int(f.red[i].c_str());
  }
}
