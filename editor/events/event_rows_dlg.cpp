// EVENTTRIGGERS and EVENTACTIONS: one trigger or action row, its type,
// condition or sub-action and the four variable pickers set up by the
// catalogue. What each control shows and what OK stores is decided by the
// event editor module; these procedures move the values.
#include "editor/events/event_rows_dlg.h"

#include "editor/data/text_table.h"
#include "editor/events/event_editor.h"
#include "editor/resources/resource.h"
#include "editor/win/win_toolkit.h"

namespace {

const char* dm(const char* key) { return text_Get("Dialog Message", key); }

// Each entry carries its value as item data, so the value can be read back without depending on
// the entry's text or position. A selection of -1 leaves the combo box with nothing chosen.
void showPicker(HWND dlg, int id, const Picker& p) {
  HWND combo = GetDlgItem(dlg, id);
  std::vector<ListEntry> entries;
  entries.reserve(p.entries.size());
  for (const ValueEntry& e : p.entries) entries.push_back({e.text, static_cast<LPARAM>(e.value)});
  win_FillCombo(combo, entries);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(p.selected), 0);
  EnableWindow(combo, p.enabled ? TRUE : FALSE);
}

PickerState readPicker(HWND dlg, int id) {
  HWND combo = GetDlgItem(dlg, id);
  PickerState s;
  s.enabled = IsWindowEnabled(combo) != FALSE;
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 when nothing is chosen; the value is then not read and must not be
  // relied on.
  s.has_selection = at >= 0;
  if (s.has_selection) s.value = static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  return s;
}

// Counts up from the first label and the first picker, so each set of four control ids in the
// resources has to be consecutive and in the same order.
void showVariables(HWND dlg, int first_label, int first_picker, const VariablePickers& v) {
  for (int i = 0; i < 4; ++i) {
    const VariablePicker& slot = v[static_cast<size_t>(i)];
    win_SetText(dlg, first_label + i, slot.label.c_str());
    win_Enable(dlg, first_label + i, slot.picker.enabled);
    showPicker(dlg, first_picker + i, slot.picker);
  }
}

template <typename Row>
struct RowDialog {
  Row work;
  const EventContext* ctx;
};

template <typename Row>
RowDialog<Row>* stateOf(HWND dlg) {
  return reinterpret_cast<RowDialog<Row>*>(GetWindowLongPtrA(dlg, GWLP_USERDATA));
}

template <typename Row>
RowDialog<Row>* attach(HWND dlg, LPARAM param) {
  SetWindowLongPtrA(dlg, GWLP_USERDATA, param);
  return reinterpret_cast<RowDialog<Row>*>(param);
}

// ---- EVENTTRIGGERS

using TriggerDialog = RowDialog<EventTrigger>;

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

void triggerVariables(HWND dlg, const TriggerDialog& d) {
  showVariables(dlg, IDC_TRIGGER_VAR_LABEL1, IDC_TRIGGER_VAR1, evedit_TriggerVariables(d.work, *d.ctx));
}

// Sets up the controls from the working copy, from the type down to the variables, in the order in
// which each choice governs the next.
void triggerInit(HWND dlg, TriggerDialog& d) {
  SetWindowTextA(dlg, dm("EVENT_TRIGGER"));
  win_SetTexts(dlg, "Dialog Message", kTriggerTexts);
  showPicker(dlg, IDC_TRIGGER_TYPE, evedit_TriggerTypePicker(d.work));
  showPicker(dlg, IDC_TRIGGER_CONDITION, evedit_ConditionPicker(d.work));
  const bool is_false = evedit_TriggerIsFalse(d.work);
  CheckRadioButton(dlg, IDC_TRIGGER_TRUE, IDC_TRIGGER_FALSE, is_false ? IDC_TRIGGER_FALSE : IDC_TRIGGER_TRUE);
  // And is the fallback for a row that is neither Or nor Xor.
  int logic = IDC_TRIGGER_AND;
  if (evedit_TriggerLogic(d.work) == TriggerLogic::kOr) logic = IDC_TRIGGER_OR;
  if (evedit_TriggerLogic(d.work) == TriggerLogic::kXor) logic = IDC_TRIGGER_XOR;
  // CheckRadioButton clears the other buttons whose ids lie between the two given, so the id of Or
  // has to fall inside this range.
  CheckRadioButton(dlg, IDC_TRIGGER_AND, IDC_TRIGGER_XOR, logic);
  triggerVariables(dlg, d);
}

void triggerTypeChanged(HWND dlg, TriggerDialog& d) {
  const PickerState type = readPicker(dlg, IDC_TRIGGER_TYPE);
  if (!type.has_selection) return;
  // The type must be in the working copy first, because the condition list and the variable
  // pickers are worked out from that copy.
  evedit_SetTriggerType(d.work, type.value);
  showPicker(dlg, IDC_TRIGGER_CONDITION, evedit_ConditionPicker(d.work));
  triggerVariables(dlg, d);
}

// Leaves the type and condition lists alone, since only the variables depend on the condition.
void triggerConditionChanged(HWND dlg, TriggerDialog& d) {
  const PickerState condition = readPicker(dlg, IDC_TRIGGER_CONDITION);
  if (!condition.has_selection) return;
  evedit_SetTriggerCondition(d.work, condition.value);
  triggerVariables(dlg, d);
}

// Picks in the variable combo boxes live only in the controls until now. A change of type or
// condition therefore refills them from the working copy, and earlier picks that were not stored
// are not carried over.
void triggerOk(HWND dlg, TriggerDialog& d) {
  TriggerChoice c;
  c.type = readPicker(dlg, IDC_TRIGGER_TYPE);
  c.condition = readPicker(dlg, IDC_TRIGGER_CONDITION);
  c.is_false = win_GetCheck(dlg, IDC_TRIGGER_FALSE);
  c.logic = win_GetCheck(dlg, IDC_TRIGGER_OR)    ? TriggerLogic::kOr
            : win_GetCheck(dlg, IDC_TRIGGER_XOR) ? TriggerLogic::kXor
                                                 : TriggerLogic::kAnd;
  for (int i = 0; i < 4; ++i) c.variables[i] = readPicker(dlg, IDC_TRIGGER_VAR1 + i);
  // Only the working copy changes here; the caller's row is written after the dialog has closed.
  d.work = evedit_StoreTrigger(d.work, c);
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK triggerProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      triggerInit(dlg, *attach<EventTrigger>(dlg, lp));
      return TRUE;
    case WM_COMMAND: {
      TriggerDialog* d = stateOf<EventTrigger>(dlg);
      // Messages can reach a dialog before WM_INITDIALOG, when no state is attached yet.
      if (!d) return FALSE;
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      // Setting a selection with CB_SETCURSEL sends no CBN_SELCHANGE, so refilling the combo boxes
      // in the handlers does not call them again.
      if (id == IDC_TRIGGER_TYPE && code == CBN_SELCHANGE) triggerTypeChanged(dlg, *d);
      else if (id == IDC_TRIGGER_CONDITION && code == CBN_SELCHANGE) triggerConditionChanged(dlg, *d);
      else if (id == IDOK) triggerOk(dlg, *d);
      else if (id == IDCANCEL) EndDialog(dlg, IDCANCEL);
      else return FALSE;
      return TRUE;
    }
    default: return FALSE;
  }
}

// ---- EVENTACTIONS

using ActionDialog = RowDialog<EventAction>;

const ControlText kActionTexts[] = {
    {IDC_ACTION_TYPE_LABEL, "ACTION_TYPE"},
    {IDC_ACTION_SUBTYPE_LABEL, "ACTION_SUBTYPE"},
    {IDC_ACTION_VARIABLES_GROUP, "ACTION_VARIABLES"},
    {IDCANCEL, "CANCEL"},
    {IDOK, "OK"},
};

void actionVariables(HWND dlg, const ActionDialog& d) {
  showVariables(dlg, IDC_ACTION_VAR_LABEL1, IDC_ACTION_VAR1, evedit_ActionVariables(d.work, *d.ctx));
}

// The sub-action list depends on the action type and the variables on both, so the type is shown
// first.
void actionInit(HWND dlg, ActionDialog& d) {
  SetWindowTextA(dlg, dm("EVENT_ACTION"));
  win_SetTexts(dlg, "Dialog Message", kActionTexts);
  showPicker(dlg, IDC_ACTION_TYPE, evedit_ActionTypePicker(d.work));
  showPicker(dlg, IDC_ACTION_SUBTYPE, evedit_SubActionPicker(d.work));
  actionVariables(dlg, d);
}

// Stores the new type before refilling, as the sub-action list and variables are computed from the
// working copy. With nothing selected, the copy and the other controls stay as they are.
void actionTypeChanged(HWND dlg, ActionDialog& d) {
  const PickerState type = readPicker(dlg, IDC_ACTION_TYPE);
  if (!type.has_selection) return;
  evedit_SetActionType(d.work, type.value);
  showPicker(dlg, IDC_ACTION_SUBTYPE, evedit_SubActionPicker(d.work));
  actionVariables(dlg, d);
}

void subActionChanged(HWND dlg, ActionDialog& d) {
  const PickerState sub = readPicker(dlg, IDC_ACTION_SUBTYPE);
  if (!sub.has_selection) return;
  evedit_SetSubAction(d.work, sub.value);
  // Runs after the sub-action is stored, so the four labels, lists and enabled states match the
  // new choice.
  actionVariables(dlg, d);
}

// Gathers the state of all six pickers, including whether each is enabled, and leaves it to
// evedit_StoreAction to build the row from them and the working copy.
void actionOk(HWND dlg, ActionDialog& d) {
  ActionChoice c;
  c.type = readPicker(dlg, IDC_ACTION_TYPE);
  c.sub_action = readPicker(dlg, IDC_ACTION_SUBTYPE);
  for (int i = 0; i < 4; ++i) c.variables[i] = readPicker(dlg, IDC_ACTION_VAR1 + i);
  d.work = evedit_StoreAction(d.work, c);
  EndDialog(dlg, IDOK);
}

// Follows the same path as triggerProc: attach the state, then route combo changes and the two
// buttons. Commands it does not handle return FALSE.
INT_PTR CALLBACK actionProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      actionInit(dlg, *attach<EventAction>(dlg, lp));
      return TRUE;
    case WM_COMMAND: {
      ActionDialog* d = stateOf<EventAction>(dlg);
      if (!d) return FALSE;
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      if (id == IDC_ACTION_TYPE && code == CBN_SELCHANGE) actionTypeChanged(dlg, *d);
      else if (id == IDC_ACTION_SUBTYPE && code == CBN_SELCHANGE) subActionChanged(dlg, *d);
      else if (id == IDOK) actionOk(dlg, *d);
      else if (id == IDCANCEL) EndDialog(dlg, IDCANCEL);
      else return FALSE;
      return TRUE;
    }
    default: return FALSE;
  }
}

template <typename Row>
bool runRowDialog(HWND owner, const char* name, DLGPROC proc, Row& row, const EventContext& ctx) {
  // The state sits on this stack frame while the window holds a pointer to it, which relies on
  // win_RunDialog returning only after the dialog has ended.
  RowDialog<Row> d{row, &ctx};
  // Any result but IDOK leaves the caller's row untouched.
  if (win_RunDialog(owner, name, proc, reinterpret_cast<LPARAM>(&d)) != IDOK) return false;
  row = d.work;
  return true;
}

}  // namespace

// The procedure and the row type have to belong together, since triggerProc casts the pointer to a
// trigger's state without a check.
bool evdlg_EditTrigger(HWND owner, EventTrigger& row, const EventContext& ctx) {
  return runRowDialog(owner, "EVENTTRIGGERS", triggerProc, row, ctx);
}

// Returns true only after OK, when the row has been overwritten, even if the stored values are the
// same as before.
bool evdlg_EditAction(HWND owner, EventAction& row, const EventContext& ctx) {
  return runRowDialog(owner, "EVENTACTIONS", actionProc, row, ctx);
}
