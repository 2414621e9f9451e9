/*
 * Sets up the editor's pages, clipboard, scratch mission and view state, and gives callers one way
 * to reach the current page. Page numbers pass through a single mapping, so a stray value still
 * selects page 0. Resetting terrain, clearing and loading terrain each work on one given page.
 */
#include "editor/session/session.h"

#include <cctype>
#include <cstring>

bool session_Init(EditorSession& s) {
  for (Page& p : s.pages) {
    p.mission.reset(mission_New());
    p.terrain = terrain_NewMaps();
    // Returns at once, leaving later pages, the clipboard and the view not set up, so a session
    // that got false here is not ready for use.
    if (!p.mission || !p.terrain) return false;
    p.path.clear();
  }
  s.clipboard.reset(mission_New());
  s.scratch.reset(mission_New());
  s.view = ViewState();
  s.tool = ToolState();
  return s.clipboard && s.scratch;
}

int session_PageIndex(int page) { return page == 1 ? 1 : 0; }
int session_CurrentIndex(const EditorSession& s) { return session_PageIndex(s.tool.current_page); }
Page& session_Current(EditorSession& s) { return s.pages[session_CurrentIndex(s)]; }
const Page& session_Current(const EditorSession& s) { return s.pages[session_CurrentIndex(s)]; }
// Dereferences the mission without a test, so it relies on session_Init having succeeded.
Mission& session_CurrentMission(EditorSession& s) { return *session_Current(s).mission; }

EditorOptions session_ParseOptions(const char* command_line) {
  // the line is looked at as its first 511 characters in upper case
  std::string line(command_line ? command_line : "");
  // A switch that runs past the 511th character is cut and no longer found.
  if (line.size() > 511) line.resize(511);
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EditorOptions o;
  o.show_all = line.find("/SHOWALL") != std::string::npos;
  o.false_colour_r16 = line.find("/16") != std::string::npos;
  return o;
}

void session_ResetTerrain(Page& p) {
  if (p.terrain) terrain_Reset(*p.terrain);
  p.strip.first_column = 0;
  p.strip.current_character = 0;
}

void session_ClearPage(Page& p) {
  if (p.mission) mission_Clear(*p.mission);
  session_ResetTerrain(p);
  p.path.clear();
  history_Reset(p.history);
}

bool session_LoadTerrain(Page& p, bool false_colour_r16, ParseStatus* status) {
  if (!p.mission || !p.terrain) return false;
  return terrain_Load(*p.terrain, p.mission->general.terrain, false_colour_r16, status);
}
