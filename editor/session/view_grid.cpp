/*
 * Derives the grid's label, its next sizes and the arrow-key step from a grid size in 1/256 m; 128
 * units read as 50 centimetres.
 */
#include "editor/session/view_grid.h"

#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/mission/mission.h"

namespace {
constexpr double kCentimetresPerUnit = 0.390625;  // 100 / 256
}  // namespace

std::string view_GridLabelText(int32_t grid_size) {
  if (grid_size < kWorldUnitsPerMetre)
    return text_Format(text_Get("Med Window Text", "KV_GRID_SIZE_CM"), {grid_size * kCentimetresPerUnit});
  return text_Format(text_Get("Med Window Text", "KV_GRID_SIZE_M"), {grid_size / kWorldUnitsPerMetre});
}

// From a power of two, doubling lands exactly on the maximum and halving exactly on the minimum,
// so neither overshoots.
int32_t view_GridPlus(int32_t grid_size) { return grid_size < kGridSizeMax ? grid_size * 2 : grid_size; }
int32_t view_GridMinus(int32_t grid_size) { return grid_size > kGridSizeMin ? grid_size / 2 : grid_size; }

int32_t view_ArrowStep(int32_t grid_size) { return grid_size / 10; }
