#pragma once
// The plain way to find a picture's ink pieces: a flood fill from every unvisited ink pixel in
// reading order, each pixel read on its own through IsWhiteAt. The tests hold FindPieces to it.

#include <algorithm>
#include <vector>

#include "Glyphs.h"
#include "Raster.h"

inline std::vector<TPiece> FloodFillPieces(const TRasterView& Raster) {
  const int32_t W = Raster.Width;
  const int32_t H = Raster.Height;
  auto Ink = [&](int32_t x, int32_t y) { return !IsWhiteAt(Raster, x, y); };
  std::vector<bool> Seen(static_cast<size_t>(W) * H);
  auto At = [W](int32_t x, int32_t y) { return static_cast<size_t>(y) * W + x; };
  std::vector<TPiece> Pieces;
  std::vector<TPoint> Stack;
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      if (Seen[At(x, y)] || !Ink(x, y)) continue;
      TPiece Piece{{x, y, x, y}, 0};
      Stack.push_back({x, y});
      Seen[At(x, y)] = true;
      while (!Stack.empty()) {
        const TPoint P = Stack.back();
        Stack.pop_back();
        ++Piece.Cells;
        Piece.Box.Left = std::min(Piece.Box.Left, P.X);
        Piece.Box.Top = std::min(Piece.Box.Top, P.Y);
        Piece.Box.Right = std::max(Piece.Box.Right, P.X);
        Piece.Box.Bottom = std::max(Piece.Box.Bottom, P.Y);
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = P.X + dx;
            const int32_t ny = P.Y + dy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H || Seen[At(nx, ny)] || !Ink(nx, ny))
              continue;
            Seen[At(nx, ny)] = true;
            Stack.push_back({nx, ny});
          }
      }
      Pieces.push_back(Piece);
    }
  return Pieces;
}
