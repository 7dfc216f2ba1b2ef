/*
 * Finds the pieces of ink in an area, joins those that lie above or below one another, and moves
 * the leftmost to the top left corner. SearchPieces turns the working copy FArea into points and
 * grows one rectangle per piece; FindBoundary then filters, merges and sorts these rectangles
 * before it moves any cell. The result is written to FSharedArea only at the end, and LastRow and
 * LastColumn give its last used row and column.
 */
#pragma once
// The tracer's algorithm as first written: a list of ink points walked once per absorbed
// point, recursive growth, a half-open compaction after each piece, the one-walk rectangle
// merge and the in-place move. Slow but plain; the tests and the benchmark hold TBoundary
// to it.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "Area.h"

class TPlainBoundary {
 public:
  TPlainBoundary(
      const TArea& Area, int32_t Limit,
      std::function<bool(TPoint)> IsStray = [](TPoint) { return false; })
      : FSharedArea(Area), FLimit(Limit), FIsStray(std::move(IsStray)) {
    FRows = Area.Height();
    FCols = Area.Width();
    FArea = Area.Clone();
  }

  int32_t LastRow = 0;
  int32_t LastColumn = 0;
  std::vector<TRect> FRects;

  // Counts the raw pieces, before strays are dropped or rectangles merged, and refills FRects.
  int32_t CountComponents() {
    SearchPieces();
    return static_cast<int32_t>(FRects.size());
  }

  int32_t CountPixels() const {
    int32_t n = 0;
    for (int32_t r = 0; r < FRows; ++r)
      for (int32_t c = 0; c < FCols; ++c) n += FArea[r][c] != 0;
    return n;
  }

  void FindBoundary() {
    SearchPieces();
    std::vector<TRect> Kept;
    for (const TRect& R : FRects) {
      const bool OneCell = R.Left == R.Right && R.Top == R.Bottom;
      if (!(OneCell && FIsStray({R.Left, R.Top}))) Kept.push_back(R);
    }
    FRects = Kept;
    if (FRects.size() >= 2) {
      for (size_t q = 0; q < FRects.size(); ++q) {
        for (size_t k = 0; k < FRects.size();) {
          // Columns 4 to 5 lie within 2 to 6, so that rectangle is absorbed and only the rows of q
          // grow. The next one slides into place k, which therefore stays; q steps back if the
          // erased one stood before it.
          if (k != q && FRects[k].Left >= FRects[q].Left && FRects[k].Right <= FRects[q].Right) {
            if (FRects[k].Top < FRects[q].Top) FRects[q].Top = FRects[k].Top;
            if (FRects[k].Bottom > FRects[q].Bottom) FRects[q].Bottom = FRects[k].Bottom;
            FRects.erase(FRects.begin() + k);
            if (k < q) --q;
          } else {
            ++k;
          }
        }
      }
    }
    // With no piece left, the shared area and the last row and column stay unchanged.
    if (FRects.empty()) return;
    for (size_t i = 0; i < FRects.size(); ++i)
      for (size_t j = i + 1; j < FRects.size(); ++j)
        if (FRects[j].Left < FRects[i].Left) std::swap(FRects[i], FRects[j]);
    TRect S = FRects[0];
    // This makes the span empty: with Left 9 and a limit of 8, Right becomes 7, no column is
    // walked and LastColumn ends at -1.
    if (S.Left >= FLimit) S.Right = FLimit - 1;
    if (S.Top != 0 || S.Left != 0) {
      int32_t RowsWalked = 0, ColsWalked = 0;
      for (int32_t i = S.Top; i <= S.Bottom; ++i) {
        ++RowsWalked;
        ColsWalked = 0;
        for (int32_t j = S.Left; j <= S.Right; ++j) {
          // The target comes before the source in walking order, so no unread cell is overwritten.
          // A piece already at the corner must skip this, as the next line would erase it.
          FArea[i - S.Top][j - S.Left] = FArea[i][j];
          FArea[i][j] = 0;
          ++ColsWalked;
        }
      }
      LastRow = RowsWalked - 1;
      LastColumn = ColsWalked - 1;
    } else {
      LastRow = S.Bottom;
      LastColumn = S.Right;
    }
    for (int32_t i = 0; i < FRows; ++i)
      for (int32_t j = S.Right + 1; j < FCols; ++j) FArea[i][j] = 0;
    for (int32_t i = 0; i < FRows; ++i)
      for (int32_t j = 0; j < FCols; ++j) FSharedArea[i][j] = FArea[i][j];
  }

 private:
  static constexpr TPoint Removed{-100, -100};

  void SearchPieces() {
    FPoints.clear();
    for (int32_t r = 0; r < FRows; ++r)
      for (int32_t c = 0; c < FCols; ++c)
        if (FArea[r][c] != 0) FPoints.push_back({c, r});
    FRects.clear();
    while (!FPoints.empty()) {
      const TPoint S = FPoints[0];
      FPoints[0] = Removed;
      TRect R{S.X, S.Y, S.X, S.Y};
      GrowRect(R, S);
      CompactPoints(R);
      FRects.push_back(R);
    }
  }

  void GrowRect(TRect& R, TPoint S) {
    // Points are marked, not erased, so the indexes of the outer calls stay valid during the
    // recursion.
    for (size_t i = 0; i < FPoints.size(); ++i) {
      const TPoint P = FPoints[i];
      if (P == Removed) continue;
      if (std::abs(P.X - S.X) <= 1 && std::abs(P.Y - S.Y) <= 1) {
        FPoints[i] = Removed;
        if (P.Y < R.Top)
          R.Top = P.Y;
        else if (P.Y > R.Bottom)
          R.Bottom = P.Y;
        if (P.X < R.Left)
          R.Left = P.X;
        else if (P.X > R.Right)
          R.Right = P.X;
        GrowRect(R, P);
      }
    }
  }

  void CompactPoints(const TRect& R) {
    std::vector<TPoint> Kept;
    for (const TPoint& P : FPoints) {
      if (P == Removed) continue;
      // For columns 2 to 5, a foreign point in column 4 can be dropped, but one in column 5 stays
      // and starts a piece of its own.
      if (R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom) continue;
      Kept.push_back(P);
    }
    FPoints = Kept;
  }

  TArea FSharedArea;
  int32_t FLimit;
  std::function<bool(TPoint)> FIsStray;
  int32_t FRows = 0;
  int32_t FCols = 0;
  TArea FArea;
  std::vector<TPoint> FPoints;
};
