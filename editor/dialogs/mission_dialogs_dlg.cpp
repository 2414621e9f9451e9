// The mission's record dialogs (being built).
#include "editor/dialogs/dialogs.h"

// Returns false at once without using the application object, as the other bool functions here do;
// in the wind dialog false is also the answer for Cancel.
bool dlg_GeneralInfo(EditorApp&) { return false; }
bool dlg_Briefing(EditorApp&) { return false; }
bool dlg_NumericMove(EditorApp&) { return false; }
bool dlg_WaypointNames(EditorApp&) { return false; }
bool dlg_Wind(EditorApp&) { return false; }
bool dlg_Waypoints(EditorApp&) { return false; }
bool dlg_AreaTriggers(EditorApp&) { return false; }
bool dlg_Groups(EditorApp&) { return false; }
bool dlg_WavLists(EditorApp&) { return false; }
bool dlg_VisibleLayers(EditorApp&) { return false; }
bool dlg_LayerNames(EditorApp&) { return false; }
bool dlg_GetCenter(EditorApp&) { return false; }
bool dlg_IntegrityCheck(EditorApp&) { return false; }
bool dlg_About(EditorApp&) { return false; }
// Gives an empty pointer, so callers must test it before use.
std::unique_ptr<ModelLoadStatus> dlg_NewStatusWindow(EditorApp&) { return nullptr; }
