// The map window's mouse: selecting, rubber bands, the move and paste tools,
// inserting and painting. The map window's procedure hands every message to
// page_HandleMessage first.
#pragma once

#include <windows.h>

#include "editor/app/editor_app.h"

// True when the message was handled; result is then the procedure's result.
bool page_HandleMessage(EditorApp& a, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
// The move or paste preview the map draws over the page while a tool runs.
ToolPreview page_Preview(const EditorApp& a);
// True while a mouse tool (move, paste, rubber band) runs or items are dragged.
bool page_ToolActive(const EditorApp& a);
// True while a zoom drag or painting runs.
bool page_DragActive(const EditorApp& a);
// Command 184: the move tool anchored at the reference item.
void page_StartMove(EditorApp& a);
// Command 161: the paste tool.
void page_StartPaste(EditorApp& a);
