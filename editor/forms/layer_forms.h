// What the layer dialogs, the view centre dialog and the integrity check show
// and store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"

constexpr int kLayerNameChars = 79;
constexpr int kCentreEditChars = 17;

// "%2i - %s" with the layer's number from 1 and its name; a layer without a
// name is the text of LAYERNAME with its number. The item attributes dialog
// lists its layers with these too.
std::string form_LayerEntry(const Mission& m, int layer);
std::vector<std::string> form_LayerEntries(const Mission& m);

// The visible layers dialog. Refresh keeps the default layer visible and
// answers the boxes to check: bit n set = layer n is visible.
uint32_t form_LayersRefresh(GeneralInfo& g);
void form_LayerClicked(GeneralInfo& g, int layer, bool checked);
void form_LayersShowAll(GeneralInfo& g);
void form_LayersHideAll(GeneralInfo& g);
void form_LayersSetDefault(GeneralInfo& g, int layer);

// The layer names dialog stores at most 79 characters.
void form_LayerNameStore(Mission& m, int layer, const std::string& name);

// The view centre in whole metres, and an edit read back (its first 17
// characters) as metres: any fraction of a metre is dropped.
std::string form_CentreShow(int32_t value);
int32_t form_CentreRead(const std::string& edit_text);

// The integrity check: the indices of the items whose type the definition
// lookup answers with position 0, ordered as the list sorts their texts.
std::vector<int> form_UnknownItems(const Mission& m);
std::string form_UnknownItemsText(size_t count);
// Select All: the listed items become the selection, in list order.
void form_SelectListedItems(Mission& m, const std::vector<int>& items);
