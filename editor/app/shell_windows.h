// How the editor's own windows reach each other: the main window's command
// dispatcher and the child windows' creation. Dialogs use editor_app.h.
#pragma once

#include <windows.h>

#include "editor/app/editor_app.h"

// The backup timer's identifier and period (ten minutes).
constexpr UINT_PTR kBackupTimer = 1;
constexpr UINT kBackupPeriodMs = 600000;

// Runs the command if the command table has it; false for other identifiers.
bool cmd_Dispatch(EditorApp& a, WPARAM id);

// Creates a child window of the main window of the registered class at the
// given client-area rectangle (edges inclusive), with a sunken edge.
HWND app_CreateChildWindow(EditorApp& a, const char* cls, int left, int top, int right, int bottom);

// The map window, the two information windows: each registers its class and
// creates itself at the given client-area rectangle (edges inclusive).
HWND app_CreateMapWindow(EditorApp& a, int left, int top, int right, int bottom);
HWND info_CreateItemWindow(EditorApp& a, int left, int top, int right, int bottom);
HWND info_CreateCenterWindow(EditorApp& a, int left, int top, int right, int bottom);

// The strip viewer of a page: opened and closed by command 234; Tab from the main window.
void strip_Open(EditorApp& a, int page);
void strip_Close(EditorApp& a, int page);
void strip_PassKey(EditorApp& a, WPARAM key, LPARAM flags);
void strip_Invalidate(EditorApp& a, int page);

// Writes the pages that hold items to their backup files.
void app_WriteBackups(EditorApp& a);

// The Check Mission window (command 40012): opens it, or checks again and
// brings it forward when it is open.
void app_OpenCheckWindow(EditorApp& a);
// Gives the window its dialog keys; true when the message was its.
bool app_CheckWindowMessage(MSG* msg);
