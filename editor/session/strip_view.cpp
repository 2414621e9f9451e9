/*
 * Scrolls, draws and hit-tests a window of 48 tiles, numbered down each column of four and then to
 * the right. Drawing, picking and outlining share that numbering, so a change to the layout must
 * be made in all three.
 */
#include "editor/session/strip_view.h"

#include <cstddef>

#include "core/map/terrain.h"

int shell_StripScroll(int first_column, StripScrollCode code, int thumb_position) {
  int c = first_column;
  switch (code) {
    case StripScrollCode::kLineLeft: c -= 1; break;
    case StripScrollCode::kLineRight: c += 1; break;
    case StripScrollCode::kPageLeft: c -= kStripPageStep; break;
    case StripScrollCode::kPageRight: c += kStripPageStep; break;
    case StripScrollCode::kThumb: c = thumb_position; break;
    case StripScrollCode::kOther: break;
  }
  // Clamping after the switch covers every action: a page right from column 45 gives 57 and stops
  // at 52.
  return c < 0 ? 0 : c > kStripLastColumn ? kStripLastColumn : c;
}

int shell_StripPick(int first_column, int x, int y) {
  // With first column 2, a click at (70, 130) gives (2 + 1) * 4 + 2 = 14.
  return (first_column + x / kTileSize) * 4 + y / kTileSize;
}

void shell_ComposeStrip(const uint32_t* raw_tiles, int first_column, bool alpha_view, uint32_t* strip) {
  for (int k = 0; k < kStripTilesShown; ++k) {
    const int tile = 4 * first_column + k;
    const int left = (k / 4) * kTileSize, top = (k % 4) * kTileSize;
    for (int row = 0; row < kTileSize; ++row) {
      uint32_t* out = strip + static_cast<size_t>(top + row) * kStripWidth + left;
      // Tile numbers outside the set are drawn as zero pixels, so raw_tiles is not read past its
      // ends.
      if (tile < 0 || tile >= kTileCount) {
        for (int col = 0; col < kTileSize; ++col) out[col] = 0;
        continue;
      }
      const uint32_t* in = raw_tiles + static_cast<size_t>(tile) * kTilePixels + static_cast<size_t>(row) * kTileSize;
      for (int col = 0; col < kTileSize; ++col) {
        const uint32_t p = in[col];
        if (alpha_view) {
          const uint32_t a = p >> 24;
          out[col] = (a << 24) | (a << 16) | (a << 8) | a;
        } else {
          out[col] = p;
        }
      }
    }
  }
}

bool shell_StripOutline(int first_column, int current_character, int& x, int& y) {
  const int offset = current_character - 4 * first_column;
  if (offset < 0 || offset > kStripTilesShown) return false;
  x = (offset / 4) * kTileSize;
  y = (offset % 4) * kTileSize;
  return true;
}
