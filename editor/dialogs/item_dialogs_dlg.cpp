// Item attributes and insert item dialogs (being built).
#include "editor/dialogs/dialogs.h"

bool dlg_ItemAttributes(EditorApp&) { return false; }
