// The event editor's dialogs (being built).
#include "editor/dialogs/dialogs.h"

bool dlg_EditEvents(EditorApp&) { return false; }
