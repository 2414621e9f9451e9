// The Windows side of the page history: the changes that become steps, Undo
// and Redo, their menu entries, the questions before a page is replaced and
// the autosave timer.
#pragma once

#include <windows.h>

#include "editor/app/editor_app.h"
#include "editor/session/history.h"

// The autosave timer's identifier.
constexpr UINT_PTR kAutosaveTimer = 2;

// A change to the current page: what it alters in what a save writes becomes
// one step of the given kind. Scopes inside a scope belong to the outer one.
class EditScope {
 public:
  EditScope(EditorApp& a, EditKind kind);
  ~EditScope();
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

 private:
  EditorApp& a_;
  EditKind kind_;
  int page_;
  bool outer_;
};

// The step a command of the dispatcher makes; false for the commands that
// never change a page's mission or keep their own bookkeeping (Open, Save, Clear, Undo).
bool edit_CommandKind(WPARAM id, EditKind& kind);

// A painting stroke on the current page: from the button going down to it coming up.
void edit_BeginStroke(EditorApp& a);
void edit_EndStroke(EditorApp& a);

void app_Undo(EditorApp& a);
void app_Redo(EditorApp& a);
// The Undo and Redo entries: the steps' names, greyed when there is none.
void app_UpdateEditMenu(EditorApp& a);

// Asks whether to save a page with unsaved changes before Open or Clear
// replaces it (Yes / No / Cancel). True when the page may be replaced.
bool app_MayReplacePage(EditorApp& a, int page);

// Writes an autosaved copy of every page with unsaved changes.
void app_Autosave(EditorApp& a);
