// The strip viewer's picture and scrolling: the character tiles of a
// terrain, twelve columns of four at a time.
#pragma once

#include <cstdint>

constexpr int kStripColumns = 12;  // of four tiles each
constexpr int kStripTilesShown = 48;
constexpr int kStripLastColumn = 52;  // the last first column: tiles 208 to 255
constexpr int kStripPageStep = 12;

enum class StripScrollCode { kLineLeft, kLineRight, kPageLeft, kPageRight, kThumb, kOther };
// The first column after a scroll bar action, clamped to 0 to 52.
int shell_StripScroll(int first_column, StripScrollCode code, int thumb_position);
// The character under a click at (x, y) in the strip.
int shell_StripPick(int first_column, int x, int y);
// Composes the 768 × 256 strip from the raw tiles (256 tiles of 64 × 64 pixels):
// 12 columns of 4 tiles from tile 4 × first column; the alpha view shows each
// pixel's fourth byte as grey.
void shell_ComposeStrip(const uint32_t* raw_tiles, int first_column, bool alpha_view, uint32_t* strip);
// Where the green square of the current character goes; false when it is not
// in the 49 tiles from the first shown one.
bool shell_StripOutline(int first_column, int current_character, int& x, int& y);
