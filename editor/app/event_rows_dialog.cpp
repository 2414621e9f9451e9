// EVENTTRIGGERS and EVENTACTIONS: one trigger or action row, its type,
// condition or sub-action and the four variable pickers set up by the
// catalogue. What each control shows and what OK stores is decided by the
// event editor module; these procedures move the values.
#include "editor/app/event_rows_dialog.h"

#include <iterator>

#include "core/data/text_table.h"
#include "core/events/event_editor.h"
#include "editor/resources/resource.h"
#include "win/win_toolkit.h"

namespace {

// Runs the two row dialogs through one set of templates. A RowKind describes a dialog by its
// control identifiers, texts and functions, and a RowDialog pairs it with a working copy of the
// row. A pick of a type, condition or sub-action goes into the copy at once and refills the
// pickers that depend on it, while the variable picks are read on OK. Only then does runRowDialog
// write the copy back to the caller's row, so Cancel needs no undo.
const char* dm(const char* key) { return text_Get("Dialog Message", key); }

// Each entry's value travels as the combo box item's data, and readPicker narrows it back to 32
// bits: -1 widens to LPARAM and returns as -1. The position is set after the fill, since filling
// replaces the entries it refers to.
void showPicker(HWND dlg, int id, const Picker& p) {
  HWND combo = GetDlgItem(dlg, id);
  std::vector<ListEntry> entries;
  entries.reserve(p.entries.size());
  for (const ValueEntry& e : p.entries) entries.push_back({e.text, static_cast<LPARAM>(e.value)});
  win_FillCombo(combo, entries);
  win_SetComboPosition(combo, p.selected);
  EnableWindow(combo, p.enabled ? TRUE : FALSE);
}

PickerState readPicker(HWND dlg, int id) {
  HWND combo = GetDlgItem(dlg, id);
  PickerState s;
  s.enabled = IsWindowEnabled(combo) != FALSE;
  s.has_selection = win_ComboPosition(combo) >= 0;
  // The value is read only with a selection, so the fallback 0 never passes for a pick; callers
  // have to look at has_selection before using value.
  if (s.has_selection) s.value = static_cast<int32_t>(win_ComboSelectedValue(combo, 0));
  return s;
}

// The four labels and the four pickers need consecutive identifiers in the resources: slot 2 is
// first_label + 2 and first_picker + 2. A gap would fill the wrong control.
void showVariables(HWND dlg, int first_label, int first_picker, const VariablePickers& v) {
  for (int i = 0; i < 4; ++i) {
    const VariablePicker& slot = v[static_cast<size_t>(i)];
    win_SetText(dlg, first_label + i, slot.label.c_str());
    win_Enable(dlg, first_label + i, slot.picker.enabled);
    showPicker(dlg, first_picker + i, slot.picker);
  }
}

// The picks both row dialogs read on OK: the type, the condition or
// sub-action and the four variables.
struct RowPicks {
  PickerState type, sub;
  PickerState variables[4];
};

// What tells the two row dialogs apart: their texts, their controls and the
// event editor's functions for their kind of row.
template <typename Row>
struct RowKind {
  // kTrigger and kAction are initialised by position, so a member added or moved here has to be
  // added or moved in both of them too.
  const char* template_name;
  const char* title_key;
  const ControlText* texts;
  size_t text_count;
  int type_id;      // the type picker
  int sub_id;       // the condition or sub-action picker
  int first_label;  // the first of the four variable labels
  int first_variable;
  Picker (*type_picker)(const Row&);
  Picker (*sub_picker)(const Row&);
  VariablePickers (*variables)(const Row&, const EventContext&);
  void (*set_type)(Row&, int32_t);
  void (*set_sub)(Row&, int32_t);
  void (*show_own)(HWND, const Row&);  // the controls only this kind has
  // Builds the finished row from the working row and the picks. It gets the window as well, for
  // controls that RowPicks does not cover.
  Row (*store)(HWND, const Row&, const RowPicks&);
};

// work is a copy that the dialog is free to change; ctx and kind point to objects of the caller,
// which outlive the modal run.
template <typename Row>
struct RowDialog {
  Row work;
  const EventContext* ctx;
  const RowKind<Row>* kind;
};

// Gives null until attach has run for this window, which rowProc checks before it handles a
// command.
template <typename Row>
RowDialog<Row>* stateOf(HWND dlg) {
  return win_DialogState<RowDialog<Row>>(dlg);
}

template <typename Row>
RowDialog<Row>* attach(HWND dlg, LPARAM param) {
  return win_AttachDialogState<RowDialog<Row>>(dlg, param);
}

// The labels and pickers are derived from the working row, so this has to run after each change to
// its type, condition or sub-action. Variable picks are not in that row before OK, so the refill
// shows what the row itself gives.
template <typename Row>
void rowVariables(HWND dlg, const RowDialog<Row>& d) {
  const RowKind<Row>& k = *d.kind;
  showVariables(dlg, k.first_label, k.first_variable, k.variables(d.work, *d.ctx));
}

template <typename Row>
void rowInit(HWND dlg, RowDialog<Row>& d) {
  const RowKind<Row>& k = *d.kind;
  SetWindowTextA(dlg, dm(k.title_key));
  win_SetTexts(dlg, "Dialog Message", k.texts, k.text_count);
  showPicker(dlg, k.type_id, k.type_picker(d.work));
  showPicker(dlg, k.sub_id, k.sub_picker(d.work));
  // Null for a kind without controls of its own, as for actions.
  if (k.show_own) k.show_own(dlg, d.work);
  rowVariables(dlg, d);
}

// A pick in the type or the condition or sub-action picker goes into the
// row; a new type sets up the condition or sub-action picker again. The
// variables follow either.
template <typename Row>
void rowPicked(HWND dlg, RowDialog<Row>& d, int id) {
  const RowKind<Row>& k = *d.kind;
  const PickerState picked = readPicker(dlg, id);
  if (!picked.has_selection) return;
  if (id == k.type_id) {
    // The type goes into the row first because sub_picker derives its entries from the row; in the
    // other order the picker would still list those of the old type.
    k.set_type(d.work, picked.value);
    showPicker(dlg, k.sub_id, k.sub_picker(d.work));
  } else {
    k.set_sub(d.work, picked.value);
  }
  rowVariables(dlg, d);
}

template <typename Row>
void rowOk(HWND dlg, RowDialog<Row>& d) {
  const RowKind<Row>& k = *d.kind;
  RowPicks p;
  p.type = readPicker(dlg, k.type_id);
  p.sub = readPicker(dlg, k.sub_id);
  // Picks are passed on with their enabled and selection flags, so the store function can tell a
  // disabled or empty picker from a chosen value.
  for (int i = 0; i < 4; ++i) p.variables[i] = readPicker(dlg, k.first_variable + i);
  d.work = k.store(dlg, d.work, p);
  EndDialog(dlg, IDOK);
}

// One instance exists per row type. The identifiers to react to come from the kind, so the same
// code serves both dialogs.
template <typename Row>
INT_PTR CALLBACK rowProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      rowInit(dlg, *attach<Row>(dlg, lp));
      return TRUE;
    case WM_COMMAND: {
      RowDialog<Row>* d = stateOf<Row>(dlg);
      // Notifications sent while the controls are being created arrive before WM_INITDIALOG, when
      // there is no state yet.
      if (!d) return FALSE;
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      if ((id == d->kind->type_id || id == d->kind->sub_id) && code == CBN_SELCHANGE) rowPicked(dlg, *d, id);
      else if (id == IDOK) rowOk(dlg, *d);
      else if (id == IDCANCEL) EndDialog(dlg, IDCANCEL);
      else return FALSE;
      return TRUE;
    }
    default: return FALSE;
  }
}

template <typename Row>
bool runRowDialog(HWND owner, const RowKind<Row>& kind, Row& row, const EventContext& ctx) {
  RowDialog<Row> d{row, &ctx, &kind};
  // Any result but IDOK counts as not edited, so Cancel and a dialog that could not be run both
  // leave the caller's row alone.
  if (win_RunDialog(owner, kind.template_name, rowProc<Row>, reinterpret_cast<LPARAM>(&d)) != IDOK) return false;
  row = d.work;
  return true;
}

// ---- EVENTTRIGGERS

const ControlText kTriggerTexts[] = {
    {IDC_TRIGGER_TYPE_LABEL, "TRIGGER_TYPE"},
    {IDC_TRIGGER_CONDITION_LABEL, "TRIGGER_CONDITION"},
    {IDC_TRIGGER_IF_GROUP, "TRIGGER_IF"},
    {IDC_TRIGGER_TRUE, "TRUE"},
    {IDC_TRIGGER_FALSE, "FALSE"},
    {IDC_TRIGGER_VARIABLES_GROUP, "TRIGGER_VARIABLES"},
    {IDC_TRIGGER_LOGIC_GROUP, "LOGIC"},
    {IDC_TRIGGER_AND, "AND"},
    {IDC_TRIGGER_XOR, "XOR"},
    {IDC_TRIGGER_OR, "OR"},
    {IDCANCEL, "CANCEL"},
    {IDOK, "OK"},
};

// The true/false and logic radio buttons.
void triggerShowOwn(HWND dlg, const EventTrigger& row) {
  const bool is_false = evedit_TriggerIsFalse(row);
  CheckRadioButton(dlg, IDC_TRIGGER_TRUE, IDC_TRIGGER_FALSE, is_false ? IDC_TRIGGER_FALSE : IDC_TRIGGER_TRUE);
  // AND is the starting choice and stays unless the row's logic is OR or XOR.
  int logic = IDC_TRIGGER_AND;
  if (evedit_TriggerLogic(row) == TriggerLogic::kOr) logic = IDC_TRIGGER_OR;
  if (evedit_TriggerLogic(row) == TriggerLogic::kXor) logic = IDC_TRIGGER_XOR;
  // CheckRadioButton clears the whole identifier range before it checks one button, so the
  // identifier of OR has to lie between those of AND and XOR.
  CheckRadioButton(dlg, IDC_TRIGGER_AND, IDC_TRIGGER_XOR, logic);
}

EventTrigger triggerStore(HWND dlg, const EventTrigger& row, const RowPicks& p) {
  TriggerChoice c;
  c.type = p.type;
  c.condition = p.sub;
  c.is_false = win_GetCheck(dlg, IDC_TRIGGER_FALSE);
  // OR is tested first, then XOR; with neither checked the logic is AND, the same default as in
  // triggerShowOwn.
  c.logic = win_GetCheck(dlg, IDC_TRIGGER_OR)    ? TriggerLogic::kOr
            : win_GetCheck(dlg, IDC_TRIGGER_XOR) ? TriggerLogic::kXor
                                                 : TriggerLogic::kAnd;
  for (int i = 0; i < 4; ++i) c.variables[i] = p.variables[i];
  return evedit_StoreTrigger(row, c);
}

// The evedit functions go in directly, so their signatures have to match the pointers in RowKind
// exactly.
const RowKind<EventTrigger> kTrigger = {
    "EVENTTRIGGERS", "EVENT_TRIGGER", kTriggerTexts, std::size(kTriggerTexts),
    IDC_TRIGGER_TYPE, IDC_TRIGGER_CONDITION, IDC_TRIGGER_VAR_LABEL1, IDC_TRIGGER_VAR1,
    evedit_TriggerTypePicker, evedit_ConditionPicker, evedit_TriggerVariables,
    evedit_SetTriggerType, evedit_SetTriggerCondition,
    triggerShowOwn, triggerStore,
};

// ---- EVENTACTIONS

const ControlText kActionTexts[] = {
    {IDC_ACTION_TYPE_LABEL, "ACTION_TYPE"},
    {IDC_ACTION_SUBTYPE_LABEL, "ACTION_SUBTYPE"},
    {IDC_ACTION_VARIABLES_GROUP, "ACTION_VARIABLES"},
    {IDCANCEL, "CANCEL"},
    {IDOK, "OK"},
};

// The window parameter is unused, since an action row has no controls beyond the pickers, but the
// signature has to match RowKind's store.
EventAction actionStore(HWND, const EventAction& row, const RowPicks& p) {
  ActionChoice c;
  c.type = p.type;
  c.sub_action = p.sub;
  for (int i = 0; i < 4; ++i) c.variables[i] = p.variables[i];
  return evedit_StoreAction(row, c);
}

// The null stands for show_own, which rowInit tests before calling.
const RowKind<EventAction> kAction = {
    "EVENTACTIONS", "EVENT_ACTION", kActionTexts, std::size(kActionTexts),
    IDC_ACTION_TYPE, IDC_ACTION_SUBTYPE, IDC_ACTION_VAR_LABEL1, IDC_ACTION_VAR1,
    evedit_ActionTypePicker, evedit_SubActionPicker, evedit_ActionVariables,
    evedit_SetActionType, evedit_SetSubAction,
    nullptr, actionStore,
};

}  // namespace

// Instantiates the templates for triggers; the compiler rejects a row type that does not fit the
// kind.
bool evdlg_EditTrigger(HWND owner, EventTrigger& row, const EventContext& ctx) {
  return runRowDialog(owner, kTrigger, row, ctx);
}

bool evdlg_EditAction(HWND owner, EventAction& row, const EventContext& ctx) {
  return runRowDialog(owner, kAction, row, ctx);
}
