#pragma once

#include <cstdint>
#include <vector>

#include "Area.h"

// Finds the leftmost shape of a character pattern, moves it into the pattern's top-left
// corner and erases everything to the right of it; counts the pattern's 8-connected pieces
// and its ink cells. Works on a private copy of the pattern and writes the result back into
// the caller's array (shared, not copied) at the end of FindBoundary.
//
// The piece search runs in time linear in the number of cells: a grid of still-listed cells
// replaces the list of ink points, and per-row skip links let the clearing of a piece's
// interior visit only cells that are still listed. Results are those of the plain
// point-list search: pieces in the order of their topmost-leftmost cell, connectivity among
// still-listed cells only, and the half-open interior of each piece's rectangle dropped.
class TBoundary {
 public:
  // Limit: the first column a shape may not begin at; the export passes the widest
  // pattern's width + 1. A pattern without rows or columns is treated as one without ink.
  TBoundary(const TArea& Area, int32_t Limit);
  virtual ~TBoundary();
  TBoundary(const TBoundary&) = delete;
  TBoundary& operator=(const TBoundary&) = delete;

  virtual void FindBoundary();
  // Number of pieces in the current private copy; leaves their rectangles in Rects().
  int32_t CountComponents();
  int32_t CountPixels() const;

  // The moved shape's last row and column; -1 for the column when the limit left none.
  int32_t LastRow() const { return FLastRow; }
  int32_t LastColumn() const { return FLastColumn; }
  // Bounding rectangles of the last piece search, in the order found.
  const std::vector<TRect>& Rects() const { return FRects; }

 protected:
  // Asked for every one-cell piece; true drops it before the merge.
  virtual bool IsStrayPixel(TPoint P);

 private:
  void SearchPieces();
  void MergeWithinColumns();
  void Take(int32_t Row, int32_t Col);
  int32_t NextListed(int32_t Row, int32_t Col);

  TArea FSharedArea;
  int32_t FLimit;
  int32_t FLastRow = 0;
  int32_t FLastColumn = 0;
  std::vector<TRect> FRects;
  int32_t FPointCount = 0;
  int32_t FRows = 0;
  int32_t FCols = 0;
  TArea FArea;
  // Piece-search state: 1 for an ink cell still listed, row-major.
  std::vector<uint8_t> FListed;
  // Per row, FCols + 1 links: FNext[c] == c when cell c is listed, else it leads towards the
  // next listed column; column FCols is the row's end.
  std::vector<int32_t> FNext;
};
