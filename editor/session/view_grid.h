// The map grid's steps: its sizes, its label and how far an arrow key moves
// the view.
#pragma once

#include <cstdint>
#include <string>

// Grid sizes are powers of two from 1 to 1048576 (1/256 m).
constexpr int32_t kGridSizeMin = 1;
constexpr int32_t kGridSizeMax = 1048576;
// The grid label: centimetres with a fraction below one metre, whole metres from there on.
std::string view_GridLabelText(int32_t grid_size);
int32_t view_GridPlus(int32_t grid_size);
int32_t view_GridMinus(int32_t grid_size);
// How far an arrow key moves the view centre: a tenth of the grid, towards zero.
int32_t view_ArrowStep(int32_t grid_size);
