// The event editor's row dialogs EVENTTRIGGERS and EVENTACTIONS (Windows side).
#pragma once

#include <windows.h>

#include "core/events/event_catalogue.h"
#include "core/mission/mission.h"

// Runs the dialog on row. On OK the row holds what the user chose and the
// result is true; Cancel leaves the row as it was and returns false.
bool evdlg_EditTrigger(HWND owner, EventTrigger& row, const EventContext& ctx);
bool evdlg_EditAction(HWND owner, EventAction& row, const EventContext& ctx);
