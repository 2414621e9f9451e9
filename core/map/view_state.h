// What the map shows and where (the view), and the state of the mouse tools.
#pragma once

#include <cstdint>

// ShowFlags: what the map draws.
constexpr uint32_t kShowVehicles = 0x2;
constexpr uint32_t kShowDecorations = 0x4;
constexpr uint32_t kShowPeople = 0x8;
constexpr uint32_t kShowMarkers = 0x10;  // marker items and waypoint paths
constexpr uint32_t kShowBuildings = 0x20;
constexpr uint32_t kShowObjects = 0x40;
constexpr uint32_t kShowFovCones = 0x80;
constexpr uint32_t kShowAreaTriggers = 0x100;
constexpr uint32_t kShowWater = 0x200;
constexpr uint32_t kShowTeamGreen = 0x10000;
constexpr uint32_t kShowTeamBlue = 0x20000;
constexpr uint32_t kShowTeamRed = 0x40000;
constexpr uint32_t kShowTeamYellow = 0x80000;
constexpr uint32_t kShowTeamViolet = 0x100000;
constexpr uint32_t kShowCharacters = 0x200000;
constexpr uint32_t kShowStripViewer = 0x400000;
constexpr uint32_t kShowInitial = 0x001F03FE;

enum ViewMode : int32_t { kViewColour = 0, kViewDepth = 1, kViewOutline = 2, kViewNone = 4 };

struct ViewState {
  uint32_t show_flags = kShowInitial;
  float zoom = 0.001f;  // screen pixels per world unit
  int32_t centre_x = 0;
  int32_t centre_y = 0;
  int32_t view_mode = kViewColour;
  int32_t view_by = 0;  // 0 by type, 1 by side
  int32_t grid_visible = 1;
  int32_t snap_to_grid = 0;
  int32_t grid_size = 131072;  // 512 m
  int32_t marker_labels = 0;   // 1: waypoint and area-corner labels over the picture (map_labels.h)
};

// What the mouse tools do and which page they act on.
struct ToolState {
  int32_t insert_mode = 0;  // left clicks insert items
  int32_t paint_mode = 0;   // set while a strip viewer is open: left clicks paint the character map
  int32_t current_page = 0;
  int32_t hold = 0;  // while set, the map is not redrawn
};
