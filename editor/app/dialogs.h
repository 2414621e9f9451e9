// The editor's modal dialogs as the command dispatcher opens them. Each runs
// on the current page and returns true when the user pressed OK; a dialog
// whose template is missing returns false at once.
#pragma once

#include <memory>

#include "core/mission/model_cache.h"
#include "editor/app/editor_app.h"

// Item attributes of the selected items (command 170).
bool dlg_ItemAttributes(EditorApp& a);

// General information (185), briefing (40007), numeric move or copy of the
// selection (125; the move or copy is done on OK), waypoint names (232), wind zones (40002).
bool dlg_GeneralInfo(EditorApp& a);
bool dlg_Briefing(EditorApp& a);
bool dlg_NumericMove(EditorApp& a);
bool dlg_WaypointNames(EditorApp& a);
bool dlg_Wind(EditorApp& a);

// Waypoint paths (223), area triggers (40004), groups (225), wav lists (227).
bool dlg_Waypoints(EditorApp& a);
bool dlg_AreaTriggers(EditorApp& a);
bool dlg_Groups(EditorApp& a);
bool dlg_WavLists(EditorApp& a);

// Visible layers (230), layer names (231), view centre (115), integrity check (123), about (40006).
bool dlg_VisibleLayers(EditorApp& a);
bool dlg_LayerNames(EditorApp& a);
bool dlg_GetCenter(EditorApp& a);
bool dlg_IntegrityCheck(EditorApp& a);
bool dlg_About(EditorApp& a);

// The modeless status window shown while the editor is busy (loading models).
std::unique_ptr<ModelLoadStatus> dlg_NewStatusWindow(EditorApp& a);

// The event editor (224).
bool dlg_EditEvents(EditorApp& a);
// The event editor showing the given event first (the Check Mission window).
bool dlg_EditEventsAt(EditorApp& a, int event);
