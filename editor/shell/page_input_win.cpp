// The map window's mouse (being built).
#include "editor/shell/page_input.h"

// Returns false without writing the LRESULT, so the caller's value for it stays as it was.
bool page_HandleMessage(EditorApp&, HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }
ToolPreview page_Preview(const EditorApp&) { return ToolPreview(); }
bool page_ToolActive(const EditorApp&) { return false; }
void page_StartMove(EditorApp&) {}
void page_StartPaste(EditorApp&) {}
