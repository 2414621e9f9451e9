// EDITBRIEFING, NUMERICMC and WAYPOINTNAMES: the briefing text, the offsets of
// the numeric move or copy of the selection, the waypoint name identifiers.
#include <windows.h>

#include "editor/app/dialog_helpers.h"
#include "editor/app/dialogs.h"
#include "editor/forms/mission_forms.h"
#include "editor/resources/resource.h"

namespace {

// ---- EDITBRIEFING

INT_PTR CALLBACK briefingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      // The application pointer comes in as the dialog's creation parameter and is attached to the
      // window here, because the later WM_COMMAND messages do not carry it and fetch it back
      // through win_DialogState.
      EditorApp& a = *win_AttachDialogState<EditorApp>(dlg, lp);
      dlgh_SetTitle(dlg, "Dialog Message", "BRIEFING");
      win_SetText(dlg, IDC_BRIEFING_LABEL, text_Get("Dialog Message", "BRIEFING"));
      win_LimitText(dlg, IDC_BRIEFING_TEXT, kBriefingChars);
      win_SetText(dlg, IDC_BRIEFING_TEXT, form_BriefingShow(session_CurrentMission(a.session)).c_str());
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: {
          EditorApp& a = *win_DialogState<EditorApp>(dlg);
          // The only place where the edited text reaches the mission; IDCANCEL ends the dialog
          // without this call.
          form_BriefingStore(session_CurrentMission(a.session), win_GetText(dlg, IDC_BRIEFING_TEXT));
          EndDialog(dlg, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, 1); return TRUE;  // both buttons end with 1
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// ---- NUMERICMC

const int kMetreEdits[3] = {IDC_NUMERIC_METRES_X, IDC_NUMERIC_METRES_Y, IDC_NUMERIC_METRES_Z};
// Runs parallel to kMetreEdits: the same index 0, 1 or 2 picks x, y or z in both arrays and in the
// form's metres and fraction.
const int kFractionEdits[3] = {IDC_NUMERIC_FRACTION_X, IDC_NUMERIC_FRACTION_Y, IDC_NUMERIC_FRACTION_Z};

void numericInit(HWND dlg) {
  const NumericMoveForm f = form_NumericMoveShow(form_NumericMoveState());
  // CheckRadioButton clears each button in the id range before it checks one, so the copy id must
  // stay the lower end of the range and the move id the upper.
  CheckRadioButton(dlg, IDC_NUMERIC_COPY, IDC_NUMERIC_MOVE, f.move ? IDC_NUMERIC_MOVE : IDC_NUMERIC_COPY);
  for (int i = 0; i < 3; ++i) {
    win_SetText(dlg, kMetreEdits[i], f.metres[i].c_str());
    win_SetText(dlg, kFractionEdits[i], f.fraction[i].c_str());
  }
}

// Collects the six edits and the choice into a fresh form and stores it in the state that
// numericInit reads. Nothing in the mission moves yet: dlg_NumericMove applies the state once the
// dialog has ended with 1.
void numericOk(HWND dlg) {
  NumericMoveForm f;
  for (int i = 0; i < 3; ++i) {
    f.metres[i] = win_GetText(dlg, kMetreEdits[i]);
    f.fraction[i] = win_GetText(dlg, kFractionEdits[i]);
  }
  f.move = win_GetCheck(dlg, IDC_NUMERIC_MOVE);
  form_NumericMoveStore(form_NumericMoveState(), f);
  EndDialog(dlg, 1);
}

INT_PTR CALLBACK numericProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: numericInit(dlg); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: numericOk(dlg); return TRUE;
        case IDCANCEL:
          // The state is told of the cancel before the dialog ends; the 0 then makes
          // dlg_NumericMove return before it applies anything.
          form_NumericMoveCancel(form_NumericMoveState());
          EndDialog(dlg, 0);
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// ---- WAYPOINTNAMES

void waypointNamesInit(HWND dlg, const Mission& m) {
  const WaypointNamesForm f = form_WaypointNamesShow(m);
  for (int i = 0; i < 8; ++i) {
    // The controls are reached by adding 0 to 7 to the first id, so the eight ids of each side
    // must be consecutive: i = 3 fills IDC_WPNAMES_BLUE_1 + 3 from f.blue[3].
    win_SetText(dlg, IDC_WPNAMES_BLUE_1 + i, f.blue[i].c_str());
    win_SetText(dlg, IDC_WPNAMES_RED_1 + i, f.red[i].c_str());
  }
}

void waypointNamesStore(HWND dlg, Mission& m) {
  WaypointNamesForm f;
  for (int i = 0; i < 8; ++i) {
    f.blue[i] = win_GetText(dlg, IDC_WPNAMES_BLUE_1 + i);
    f.red[i] = win_GetText(dlg, IDC_WPNAMES_RED_1 + i);
  }
  form_WaypointNamesStore(f, m);
}

INT_PTR CALLBACK waypointNamesProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      waypointNamesInit(dlg, session_CurrentMission(win_AttachDialogState<EditorApp>(dlg, lp)->session));
      return TRUE;
    case WM_COMMAND:
      // OK and closing the window both keep what was typed
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EditorApp& a = *win_DialogState<EditorApp>(dlg);
        waypointNamesStore(dlg, session_CurrentMission(a.session));
        EndDialog(dlg, 1);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// True after Cancel too, so it tells that the dialog ran to its end, not that the text changed.
bool dlg_Briefing(EditorApp& a) {
  return win_RunDialog(a.main, "EDITBRIEFING", briefingProc, reinterpret_cast<LPARAM>(&a)) == 1;
}

bool dlg_NumericMove(EditorApp& a) {
  Mission& page = session_CurrentMission(a.session);
  // With nothing selected the dialog does not open at all, and the caller gets the same false as
  // for Cancel.
  if (page.selected_count == 0) return false;
  if (win_RunDialog(a.main, "NUMERICMC", numericProc, 0) != 1) return false;
  form_NumericMoveApply(form_NumericMoveState(), page, *a.session.scratch);
  return true;
}

bool dlg_WaypointNames(EditorApp& a) {
  return win_RunDialog(a.main, "WAYPOINTNAMES", waypointNamesProc, reinterpret_cast<LPARAM>(&a)) == 1;
}
