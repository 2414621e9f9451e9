// The editor's document model: two pages, each one mission with its terrain
// and its file, the clipboard and the scratch mission of numeric copy, the
// view and the tool state. Window handles stay out of it.
#pragma once

#include <memory>
#include <string>

#include "core/mission/mission.h"
#include "core/map/terrain.h"
#include "core/map/view_state.h"
#include "editor/session/interaction.h"
#include "editor/session/history.h"

constexpr int kPageCount = 2;

// A page's strip viewer: which character tiles it shows and which one painting writes.
struct StripState {
  int32_t first_column = 0;       // 0 to 52: tiles 4 × first column onward are shown
  int32_t current_character = 0;  // the tile index painting writes into the character map
  int32_t alpha_view = 0;         // 1: the tiles' alpha channel as grey
};

struct Page {
  MissionPtr mission;
  std::unique_ptr<TerrainMaps> terrain;  // the images of the terrain the mission names
  std::string path;                      // the file it was read from or saved to; empty when new
  StripState strip;  // kept while the viewer is closed; alpha view restarts at 0 on opening
  PageHistory history;  // undo and redo, and the saved point that tells unsaved changes
};

// Options of the editor's command line ("/SHOWALL", "/16").
struct EditorOptions {
  bool show_all = false;
  bool false_colour_r16 = false;
};

struct EditorSession {
  Page pages[kPageCount];
  MissionPtr clipboard;  // copied items, positions relative to the reference item
  MissionPtr scratch;    // numeric copy's working mission
  ViewState view;
  ToolState tool;
  EditorOptions options;
  Interaction interaction;  // what the mouse is doing on the map
};

// Allocates both pages (cleared, with empty terrain images), the clipboard and
// the scratch mission. False when memory runs out.
bool session_Init(EditorSession& s);
// The index into pages of a page number: 1 is the second page, anything else the first.
int session_PageIndex(int page);
// The index of the current page.
int session_CurrentIndex(const EditorSession& s);
Page& session_Current(EditorSession& s);
const Page& session_Current(const EditorSession& s);
Mission& session_CurrentMission(EditorSession& s);

// Reads the command line options: both are found anywhere in the line, in any case.
EditorOptions session_ParseOptions(const char* command_line);

// Clears a page: an empty mission, no terrain (images, character map file and
// its change flag zeroed), the strip viewer back at its first tile, no file.
void session_ClearPage(Page& p);
// The part of clearing that opening a mission does before it reads the file:
// the terrain and the strip viewer's position.
void session_ResetTerrain(Page& p);
// Loads the terrain the page's mission names into its images; *status tells
// why its definition could not be read, for the caller to report.
bool session_LoadTerrain(Page& p, bool false_colour_r16, ParseStatus* status = nullptr);
