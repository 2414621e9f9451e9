// The insert item dialog and its remembered choice, which the map's insert
// mode reads after each opening (ITEMATTRIBUTES is opened through dialogs.h).
#pragma once

#include "editor/forms/item_forms.h"
#include "editor/app/editor_app.h"

// The remembered choice of INSERTITEM, kept for the life of the program.
InsertItemState& dlg_InsertState();
// Opens INSERTITEM modally, owned by the main window, and answers the choice;
// its cancelled flag is set when the user cancelled or the dialog could not open.
const InsertItemState& dlg_InsertItem(EditorApp& a);
