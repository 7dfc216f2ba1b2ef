#pragma once
// Rules for the grid's selection: which selections make a character's block, and where a
// selection goes when the grid changes size.

#include <cstdint>

#include "Area.h"

// A single cell marks no block.
inline bool IsSingleCell(const TRect& Sel) {
  return Sel.Top == Sel.Bottom && Sel.Left == Sel.Right;
}

// Whether the block of Width x Height cells from Sel's top-left cell lies inside a picture of
// Cols x Rows pixels.
bool BlockInside(const TRect& Sel, int32_t Width, int32_t Height, int32_t Cols, int32_t Rows);

// Sel moved, and if need be shrunk, to lie inside a grid of Cols x Rows cells (both at least
// 1). A selection already inside stays where it is.
TRect MoveInside(const TRect& Sel, int32_t Cols, int32_t Rows);
