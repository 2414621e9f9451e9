// The mission report: one self-contained HTML page that shows a mission in
// any browser. The map picture (the terrain as the map draws it) lies under
// an SVG layer of every shown item, waypoint path and area trigger; a hover
// card and a details panel show an item as the editor names its values;
// toggles, wheel zoom and drag pan work as on the map. The general
// information, the briefing, the groups, the events and the check's problems
// follow as text. Styles and script are inline and nothing is loaded from
// anywhere: the page works from a local file. Every text of the mission is
// escaped; none is ever read as markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/map/map_render.h"
#include "core/map/terrain.h"
#include "core/map/view_state.h"
#include "core/mission/mission.h"
#include "core/mission/mission_lint.h"

struct TextTable;

// The map picture and where it lies: the page shows it width x height
// pixels large whatever its own size; (0, 0) is the top left corner, the
// view's centre is at the picture's centre, zoom is page pixels per 1/256 m.
struct ReportMap {
  std::vector<uint8_t> png;
  int width = 0, height = 0;
  int32_t centre_x = 0, centre_y = 0;
  double zoom = 0;
};

constexpr int kReportMapSide = 1024;  // the map's width and height on the page, in pixels
constexpr int kReportMinSide = 256;   // the smallest map picture drawn for it

// The view of the report's map: every item in the picture with a margin
// round them, the terrain in colour, nothing but the terrain drawn.
ViewState report_MapView(const Mission& m, int width, int height);
// Draws the picture of that view (0x00RRGGBB pixels, top row first) with the
// map's own renderer; maps may be null (no terrain).
std::vector<uint32_t> report_DrawMap(const Mission& m, const TerrainMaps* maps, const ViewState& v, int width,
                                     int height);

// The page. problems are the mission check's (mission lint); conditions the
// table of the win and lose texts and the people's names (da2wpn.bin), null
// when not loaded; the
// game's other texts come from the default text table, as in the editor.
// describe_events gives the event rows' descriptions in the embedded dump, as
// mission dump does with a game folder.
std::string report_Html(const Mission& m, const ReportMap& map, const std::vector<LintProblem>& problems,
                        const TextTable* conditions, bool describe_events);

// The whole report as kvtool and the editor make it: the map picture drawn
// over the terrain maps (null: none) and encoded by encode_png, then the
// page. The picture is 1024 pixels square, or drawn smaller (and shown as
// large) when the page would otherwise pass kReportBudget bytes: a large
// mission over a busy terrain.
constexpr size_t kReportBudget = 3000000;
using ReportPngEncoder = std::vector<uint8_t> (*)(const uint32_t* pixels, int width, int height);
std::string report_Make(const Mission& m, const TerrainMaps* maps, const std::vector<LintProblem>& problems,
                        const TextTable* conditions, bool describe_events, ReportPngEncoder encode_png);

// Text as HTML text or attribute value: markup characters as references, bytes
// above 126 as the Latin-1 characters they are, control characters as blanks
// (line breaks and tabs kept).
std::string report_EscapeHtml(const std::string& text);
// JSON made safe inside a script element: '<', '>' and '&' as \u escapes, so
// that no "</script>" or "<!--" can end or change the element.
std::string report_ScriptJson(const std::string& json);
std::string report_Base64(const std::vector<uint8_t>& bytes);
