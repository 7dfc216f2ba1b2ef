#pragma once
// The plain form of a sample's shape: the pattern blown up kShapeSide times in each direction,
// so that every grid cell is a Width x Height block of whole cells to count.

#include <cmath>
#include <cstdlib>

#include "Samples.h"

inline TShape PlainShapeOf(const TInkPattern& Pattern) {
  const int64_t W = Pattern.Width, H = Pattern.Height;
  TShape Shape;
  for (int64_t Gy = 0; Gy < kShapeSide; ++Gy)
    for (int64_t Gx = 0; Gx < kShapeSide; ++Gx) {
      int64_t Ink = 0;
      for (int64_t v = Gy * H; v < (Gy + 1) * H; ++v)
        for (int64_t u = Gx * W; u < (Gx + 1) * W; ++u)
          Ink += Pattern.At(static_cast<int32_t>(u / kShapeSide),
                            static_cast<int32_t>(v / kShapeSide));
      Shape.Grid[Gy * kShapeSide + Gx] = static_cast<uint8_t>((Ink * 255 + W * H / 2) / (W * H));
    }
  Shape.LogAspect = std::log(static_cast<double>(W) / static_cast<double>(H));
  Shape.LogHeight = std::log(static_cast<double>(H));
  return Shape;
}

inline double PlainShapeDistance(const TShape& A, const TShape& B) {
  int32_t Sum = 0;
  for (int i = 0; i < kShapeCells; ++i) Sum += std::abs(int32_t{A.Grid[i]} - int32_t{B.Grid[i]});
  return Sum / (kShapeCells * 255.0) + kAspectWeight * std::fabs(A.LogAspect - B.LogAspect) +
         kHeightWeight * std::fabs(A.LogHeight - B.LogHeight);
}
