/*
 * Walks the mission's items and loads a model for each definition that lacks one; storing it in
 * the shared definition lets later items of that type skip the load.
 */
#include "core/mission/mission_models.h"

#include "core/data/item_defs.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"

void models_LoadForMission(const Mission& m, ModelLoadStatus* status) {
  bool opened = false;
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i) {
    ItemDef* def = items_Get(m.items[i].def_index);
    if (!def || def->model || !def->graphic[0] || def->type == kClassPerson) continue;
    // Opened only once a load is due, so nothing flashes up otherwise.
    if (status && !opened) {
      status->open(text_Get("Dialog Message", "STATUSDIALOG"), text_Get("Dialog Message", "LOADINGMODELS"));
      opened = true;
    }
    if (status) status->show(text_Format(text_Get("Dialog Message", "LOADING..."), {def->graphic}).c_str());
    def->model = models_Get(def->graphic);
  }
  if (opened) status->close();
}
