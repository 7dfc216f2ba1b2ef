/*
 * Bounds arithmetic for blocks and selections, on inclusive cell coordinates.
 */
#include "Selection.h"

#include <algorithm>

bool BlockInside(const TRect& Sel, int32_t Width, int32_t Height, int32_t Cols, int32_t Rows) {
  return Sel.Left >= 0 && Sel.Top >= 0 && int64_t{Sel.Left} + Width <= Cols &&
         int64_t{Sel.Top} + Height <= Rows;
}

TRect MoveInside(const TRect& Sel, int32_t Cols, int32_t Rows) {
  // Shrinking first keeps Count - Size from going negative, so clamp's bounds stay ordered: 8..12
  // in 10 columns keeps Size 5 and becomes 5..9.
  auto Fit = [](int32_t First, int32_t Last, int32_t Count, int32_t& OutFirst, int32_t& OutLast) {
    const int32_t Size = std::min(Last - First + 1, Count);
    OutFirst = std::clamp(First, 0, Count - Size);
    OutLast = OutFirst + Size - 1;
  };
  TRect Out;
  Fit(Sel.Left, Sel.Right, Cols, Out.Left, Out.Right);
  Fit(Sel.Top, Sel.Bottom, Rows, Out.Top, Out.Bottom);
  return Out;
}
