// VISIBLELAYERS, LAYERNAMES, GETCENTER, INTEGRITYCHECK and ABOUT_KVMED.
#include <windows.h>

#include <string>
#include <vector>

#include "core/data/text_format.h"
#include "editor/app/dialog_helpers.h"
#include "editor/app/dialogs.h"
#include "editor/forms/layer_forms.h"
#include "editor/resources/resource.h"

namespace {

// Runs the small modal dialogs over the current mission and view, plus the about box. Each dlg_
// function opens one above the main window and returns true only if it ended with 1. A state
// struct on the caller's stack, or the EditorApp itself, travels to the dialog code through the
// init parameter; the structs keep a pointer to the app and look up the current mission again in
// each handler. The two layer dialogs write to the mission while they are open, so leaving them
// undoes nothing, whereas the view's centre is written only on OK.
constexpr char kSection[] = "Dialog Message";

// ---- VISIBLELAYERS: every change shows on the map at once

struct LayersState {
  EditorApp* app;
  bool first = true;  // the default layer list's first notification is ignored
};

const ControlText kLayerTexts[] = {
    {IDC_LAYERS_GROUP, "LAYER_VISIBILITY"},
    {IDC_LAYERS_DEFAULT_LABEL, "DEFAULT_LAYER"},
    {IDC_LAYERS_SHOW_ALL, "SHOW_ALL"},
    {IDC_LAYERS_HIDE_ALL, "HIDE_ALL"},
    {IDOK, "OK"},
};

// Bit n of the mask drives box n: a mask of 5 (binary 101) checks boxes 0 and 2 and clears the
// others. The box identifiers must therefore run on without gaps from IDC_LAYER_BOX_0.
void layersRefresh(HWND dlg, LayersState& s) {
  const uint32_t visible = form_LayersRefresh(session_CurrentMission(s.app->session).general);
  for (int n = 0; n < kMaxLayers; ++n) win_SetCheck(dlg, IDC_LAYER_BOX_0 + n, (visible >> n) & 1u);
}

// Sets all the boxes from the mission again, not just the one clicked, because Show All and Hide
// All change several layers in one step.
void layersChanged(HWND dlg, LayersState& s) {
  layersRefresh(dlg, s);
  app_RedrawMap(*s.app);
}

void layersInit(HWND dlg, LayersState& s) {
  const Mission& m = session_CurrentMission(s.app->session);
  dlgh_SetTitle(dlg, kSection, "VISIBLE_LAYERS");
  win_SetTexts(dlg, kSection, kLayerTexts);
  const std::vector<std::string> entries = form_LayerEntries(m);
  // form_LayerEntries must return at least kMaxLayers entries, since the index is not checked
  // here; entry n labels box n.
  for (int n = 0; n < kMaxLayers; ++n) win_SetText(dlg, IDC_LAYER_BOX_0 + n, entries[static_cast<size_t>(n)].c_str());
  dlgh_FillComboTexts(GetDlgItem(dlg, IDC_LAYERS_DEFAULT), entries);
  win_SetComboPosition(GetDlgItem(dlg, IDC_LAYERS_DEFAULT), m.general.default_layer);
  layersRefresh(dlg, s);
}

void layersCommand(HWND dlg, LayersState& s, int id, int code) {
  GeneralInfo& g = session_CurrentMission(s.app->session).general;
  // Buttons count only when clicked, but every notification of the default-layer list gets
  // through. Enter and Escape pass as well: they arrive as IDOK and IDCANCEL with code 0, which is
  // the value of BN_CLICKED.
  if (id != IDC_LAYERS_DEFAULT && code != BN_CLICKED) return;
  if (id >= IDC_LAYER_BOX_0 && id < IDC_LAYER_BOX_0 + kMaxLayers) {
    form_LayerClicked(g, id - IDC_LAYER_BOX_0, win_GetCheck(dlg, id));
    layersChanged(dlg, s);
  } else if (id == IDC_LAYERS_SHOW_ALL) {
    form_LayersShowAll(g);
    layersChanged(dlg, s);
  } else if (id == IDC_LAYERS_HIDE_ALL) {
    form_LayersHideAll(g);
    layersChanged(dlg, s);
  } else if (id == IDC_LAYERS_DEFAULT) {
    if (s.first) {
      s.first = false;
      return;
    }
    const int position = win_ComboPosition(GetDlgItem(dlg, IDC_LAYERS_DEFAULT));
    // A negative position means that no entry is selected; the default layer then stays as it is.
    if (position >= 0) form_LayersSetDefault(g, position);
    layersChanged(dlg, s);
  } else if (id == IDOK || id == IDCANCEL) {
    // Both ways out end with 1, because the changes are already in the mission and there is
    // nothing to cancel.
    EndDialog(dlg, 1);
  }
}

constexpr DLGPROC layersProc = dlgh_StateProc<LayersState, layersInit, layersCommand>;

// ---- LAYERNAMES: the list-and-fields pattern of the record dialogs

struct LayerNamesState {
  EditorApp* app;
  // The layer whose name the edit field holds. It can differ from the list's selection for a
  // moment, between a click in the list and namesShow.
  int current = 0;
  // True until the list's first selection or focus notification; until then nothing typed or set
  // in the field is stored, except by OK.
  bool first = true;
  // True while namesShow fills the field. Setting an edit control's text sends EN_CHANGE at once,
  // and the flag keeps namesCommand from taking that for typing.
  bool showing = false;
};

void namesStore(HWND dlg, LayerNamesState& s) {
  form_LayerNameStore(session_CurrentMission(s.app->session), s.current, win_GetText(dlg, IDC_LAYERNAMES_NAME));
}

void namesShow(HWND dlg, LayerNamesState& s) {
  const int sel = win_ListPosition(GetDlgItem(dlg, IDC_LAYERNAMES_LIST));
  // Without a valid selection the previous layer stays current, so the index into the mission's
  // layers remains in range.
  if (sel >= 0 && sel < kMaxLayers) s.current = static_cast<int>(sel);
  s.showing = true;
  win_SetText(dlg, IDC_LAYERNAMES_NAME, session_CurrentMission(s.app->session).layers[s.current]);
  s.showing = false;
}

void namesInit(HWND dlg, LayerNamesState& s) {
  dlgh_SetTitle(dlg, kSection, "LAYER_NAMES");
  win_SetText(dlg, IDC_LAYERNAMES_LABEL, text_Get(kSection, "NAME"));
  win_SetText(dlg, IDOK, text_Get(kSection, "OK"));
  win_LimitText(dlg, IDC_LAYERNAMES_NAME, kLayerNameChars);
  dlgh_FillListTexts(GetDlgItem(dlg, IDC_LAYERNAMES_LIST), form_LayerEntries(session_CurrentMission(s.app->session)));
  win_SetListPosition(GetDlgItem(dlg, IDC_LAYERNAMES_LIST), 0);
  namesShow(dlg, s);
}

void namesCommand(HWND dlg, LayerNamesState& s, int id, int code) {
  switch (id) {
    case IDC_LAYERNAMES_LIST:
      if (code != LBN_SELCHANGE && code != LBN_SETFOCUS && code != LBN_KILLFOCUS) return;
      if (s.first) {
        s.first = false;
      } else {
        // The field still belongs to the old layer, so it is stored before namesShow moves
        // s.current. Going from layer 2 to layer 5 writes the text to layer 2, then sets current
        // to 5 and loads that layer's name; the other order would write layer 2's name over layer
        // 5's.
        namesStore(dlg, s);
      }
      namesShow(dlg, s);
      return;
    case IDC_LAYERNAMES_NAME:
      if (code != EN_CHANGE || s.first || s.showing) return;
      namesStore(dlg, s);
      // The list line is built again from the stored name, so the list follows the field with each
      // keystroke.
      dlgh_ReplaceListEntry(GetDlgItem(dlg, IDC_LAYERNAMES_LIST), s.current,
                            form_LayerEntry(session_CurrentMission(s.app->session), s.current));
      return;
    case IDOK:
      namesStore(dlg, s);
      EndDialog(dlg, 1);
      return;
    default: return;  // closing the window or Escape does not close it
  }
}

constexpr DLGPROC layerNamesProc = dlgh_StateProc<LayerNamesState, namesInit, namesCommand>;

// ---- GETCENTER

const ControlText kCentreTexts[] = {
    {IDC_CENTER_X_LABEL, "X_COORD"}, {IDC_CENTER_Y_LABEL, "Y_COORD"}, {IDOK, "OK"}, {IDCANCEL, "CANCEL"}};

INT_PTR CALLBACK centreProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      // The dialog's state here is the EditorApp itself; WM_COMMAND gets the same pointer back
      // through win_DialogState.
      const ViewState& v = win_AttachDialogState<EditorApp>(dlg, lp)->session.view;
      dlgh_SetTitle(dlg, kSection, "GET_CENTER");
      win_SetTexts(dlg, kSection, kCentreTexts);
      win_LimitText(dlg, IDC_CENTER_X, kCentreEditChars);
      win_LimitText(dlg, IDC_CENTER_Y, kCentreEditChars);
      win_SetText(dlg, IDC_CENTER_X, form_CentreShow(v.centre_x).c_str());
      win_SetText(dlg, IDC_CENTER_Y, form_CentreShow(v.centre_y).c_str());
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: {
          ViewState& v = win_DialogState<EditorApp>(dlg)->session.view;
          // The view is first touched here, so Cancel has nothing to restore. Both coordinates are
          // read back from their text, even if only one was edited.
          v.centre_x = form_CentreRead(win_GetText(dlg, IDC_CENTER_X));
          v.centre_y = form_CentreRead(win_GetText(dlg, IDC_CENTER_Y));
          EndDialog(dlg, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// ---- INTEGRITYCHECK (its texts are fixed)

struct IntegrityState {
  EditorApp* app;
  // Filled once at init and used again by Select All, so that the button selects exactly the items
  // the list shows.
  std::vector<int> unknown;  // in list order
};

void integrityInit(HWND dlg, IntegrityState& s) {
  s.unknown = form_UnknownItems(session_CurrentMission(s.app->session));
  std::vector<std::string> entries;
  // The list shows the bare item numbers: unknown items 3 and 17 give the lines "3" and "17".
  for (int i : s.unknown) entries.push_back(std::to_string(i));
  dlgh_FillListTexts(GetDlgItem(dlg, IDC_INTEGRITY_LIST), entries);
  win_SetText(dlg, IDC_INTEGRITY_TEXT, form_UnknownItemsText(s.unknown.size()).c_str());
}

INT_PTR CALLBACK integrityProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: integrityInit(dlg, *win_AttachDialogState<IntegrityState>(dlg, lp)); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_INTEGRITY_SELECT_ALL: {
          IntegrityState& s = *win_DialogState<IntegrityState>(dlg);
          form_SelectListedItems(session_CurrentMission(s.app->session), s.unknown);
          // The selection has changed, so the information display is brought up to date before the
          // dialog closes.
          app_RefreshInfo(*s.app);
          EndDialog(dlg, 1);
          return TRUE;
        }
        // Ends with the same 1 as Select All, so the caller of dlg_IntegrityCheck cannot tell from
        // the result whether items were selected.
        case IDOK: EndDialog(dlg, 1); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// ---- ABOUT_KVMED

const ControlText kAboutTexts[] = {
    {IDC_ABOUT_NAME, "ABOUT_DA2MED"},
    {IDC_ABOUT_HELP, "ABOUT_HELP_KV"},
    {IDC_ABOUT_LINE_1, "ABOUT_CODER_KV"},
    {IDC_ABOUT_LINE_2, "ABOUT_COPYRIGHT"},
    {IDOK, "OK"},
};

INT_PTR CALLBACK aboutProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      dlgh_SetTitle(dlg, kSection, "ABOUT_KVMED");
      win_SetTexts(dlg, kSection, kAboutTexts);
      win_SetText(dlg, IDC_ABOUT_VERSION, text_Format(text_Get(kSection, "ABOUT_VERSION"), {"2001"}).c_str());
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wp) == IDOK ? 1 : 0);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

bool dlg_VisibleLayers(EditorApp& a) {
  // The state may live on the stack because the dialog is modal: it has ended before this function
  // returns.
  LayersState s{&a};
  return win_RunDialog(a.main, "VISIBLELAYERS", layersProc, reinterpret_cast<LPARAM>(&s)) == 1;
}

bool dlg_LayerNames(EditorApp& a) {
  LayerNamesState s{&a};
  return win_RunDialog(a.main, "LAYERNAMES", layerNamesProc, reinterpret_cast<LPARAM>(&s)) == 1;
}

bool dlg_GetCenter(EditorApp& a) {
  return win_RunDialog(a.main, "GETCENTER", centreProc, reinterpret_cast<LPARAM>(&a)) == 1;
}

bool dlg_IntegrityCheck(EditorApp& a) {
  IntegrityState s{&a, {}};
  return win_RunDialog(a.main, "INTEGRITYCHECK", integrityProc, reinterpret_cast<LPARAM>(&s)) == 1;
}

bool dlg_About(EditorApp& a) {
  // The about box needs no state, hence the zero init parameter.
  return win_RunDialog(a.main, "ABOUT_KVMED", aboutProc, 0) == 1;
}
