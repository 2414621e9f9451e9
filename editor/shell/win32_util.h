// Small helpers of the editor's Windows dialogs.
#pragma once

#include <windows.h>

// Selects the first entry of the combo box whose item data equals value; when
// no entry carries it, selects the first entry.
void combo_SelectByData(HWND combo, LPARAM value);
