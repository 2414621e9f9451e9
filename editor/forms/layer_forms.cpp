/*
 * Turns layer names, layer visibility, the view centre and the list of unknown items into dialog
 * values and back. Visibility lives in the mask hidden_layers, where a set bit hides a layer,
 * while form_LayersRefresh answers the opposite sense for the check boxes. Clicks, show all and
 * hide all change only the mask; a refresh afterwards brings the default layer back and gives the
 * boxes to draw. Functions that take a layer number ignore one out of range.
 */
#include "editor/forms/layer_forms.h"

#include <algorithm>

#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/tokenizer.h"
#include "editor/forms/form_common.h"
#include "editor/forms/general_info_form.h"
#include "core/mission/mission_ops.h"

namespace {

bool validLayer(int layer) { return layer >= 0 && layer < kMaxLayers; }

// Valid only for layers that passed validLayer, as a shift by 32 or more is undefined.
uint32_t bit(int layer) { return 1u << layer; }

}  // namespace

std::string form_LayerEntry(const Mission& m, int layer) {
  if (!validLayer(layer)) return std::string();
  if (m.layers[layer][0]) return form_RecordEntry(layer + 1, m.layers[layer]);
  return text_Format(text_Get("Dialog Message", "LAYERNAME"), {layer + 1});
}

std::vector<std::string> form_LayerEntries(const Mission& m) {
  std::vector<std::string> out;
  for (int l = 0; l < kMaxLayers; ++l) out.push_back(form_LayerEntry(m, l));
  return out;
}

// Writes the corrected mask back to g as well as answering it. With layers 0 and 2 hidden (mask 5)
// and default layer 0, the mask becomes 4 and the answer has every layer's bit set but bit 2.
uint32_t form_LayersRefresh(GeneralInfo& g) {
  uint32_t hidden = static_cast<uint32_t>(g.hidden_layers);
  if (validLayer(g.default_layer)) hidden &= ~bit(g.default_layer);
  g.hidden_layers = static_cast<int32_t>(hidden);
  // Inverting also sets the bits above the last layer, so the mask cuts them off; the shift needs
  // kMaxLayers below 32.
  return ~hidden & ((1u << kMaxLayers) - 1);
}

void form_LayerClicked(GeneralInfo& g, int layer, bool checked) {
  if (!validLayer(layer)) return;
  uint32_t hidden = static_cast<uint32_t>(g.hidden_layers);
  hidden = checked ? (hidden & ~bit(layer)) : (hidden | bit(layer));
  g.hidden_layers = static_cast<int32_t>(hidden);
}

void form_LayersShowAll(GeneralInfo& g) { g.hidden_layers = 0; }

// Hides the default layer too, until the next form_LayersRefresh clears its bit.
void form_LayersHideAll(GeneralInfo& g) { g.hidden_layers = static_cast<int32_t>(0xFFFFFFFFu); }

void form_LayersSetDefault(GeneralInfo& g, int layer) {
  if (validLayer(layer)) g.default_layer = layer;
}

void form_LayerNameStore(Mission& m, int layer, const std::string& name) {
  if (validLayer(layer)) str_Copy(m.layers[layer], form_Cut(name, kLayerNameChars).c_str());
}

// The shift rounds towards minus infinity: 300 shows 1, but -300 shows -2.
std::string form_CentreShow(int32_t value) { return std::to_string(value >> 8); }

int32_t form_CentreRead(const std::string& edit_text) {
  const int32_t metres = tok_Int(form_Cut(edit_text, kCentreEditChars).c_str());
  // Multiplying as unsigned makes a huge number wrap instead of overflowing a signed integer,
  // which is undefined; 12 metres store 3072.
  return static_cast<int32_t>(static_cast<uint32_t>(metres) * 256u);
}

std::vector<int> form_UnknownItems(const Mission& m) {
  std::vector<std::pair<std::string, int>> listed;
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i)
    if (items_FindByNumber(m.items[i].type_id) == 0) listed.emplace_back(std::to_string(i), i);
  // the list box keeps its entries sorted as text: "10" comes before "9"
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> out;
  for (const auto& e : listed) out.push_back(e.second);
  return out;
}

std::string form_UnknownItemsText(size_t count) {
  return text_Format(text_Get("Dialog Message", "UNKNOWN_ITEMS"), {static_cast<int>(count)});
}

// Replaces the former selection, and skips an index that no longer lies inside the item table.
void form_SelectListedItems(Mission& m, const std::vector<int>& items) {
  mission_UnselectAll(m);
  for (int i : items)
    if (i >= 0 && i < m.item_count) mission_Select(m, i);
}
