#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Area.h"

// Finds the leftmost shape of a character pattern, moves it into the pattern's top-left
// corner and erases everything to the right of it; counts the pattern's 8-connected pieces
// and its ink cells. Works on a private copy of the pattern and writes the result back into
// the caller's array (shared, not copied) at the end of FindBoundary, row by row and only
// where a row differs. The copy takes one byte a cell when every value fits in one, as in
// patterns of 0 and 1, else 32 bits.
//
// Results are those of the plain point-list search: pieces in the order of their
// topmost-leftmost cell, connectivity among still-listed cells only, and the half-open
// interior of each piece's rectangle dropped. The search first joins the ink into groups:
// runs of ink per row, 8-connected to runs of the row above. A group none of whose cells
// was dropped by an earlier interior is one piece whole, taken at once with the rectangle
// of its runs; only a group that lost cells is searched cell by cell. Clearings walk a grid
// of still-listed cells with per-row skip links, so they visit only cells that are still
// listed; a row's links are built the first time a clearing or a search needs its cells,
// and a pattern taken in whole pieces is read once per search and never walked cell by
// cell. The search runs in time about linear in the number of cells; the runs and groups are
// kept while the private copy is unchanged, so counting again after a FindBoundary that moved
// and erased nothing reads no cell.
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
  // Columns [Begin, End) of one row, all ink.
  struct TRun {
    int32_t Begin = 0;
    int32_t End = 0;
  };
  enum class TGroupState : uint8_t { Whole, Cut, Taken };

  // Calls Work with all cells of the private copy, row after row, as a span of whichever
  // width the copy has.
  template <typename TWork>
  decltype(auto) WithCells(TWork&& Work) const;
  void SearchPieces();
  void JoinRuns();
  int32_t Group(int32_t Run);
  int32_t RunAt(int32_t Row, int32_t Col) const;
  TRect GrowPiece(TPoint Seed);
  void DropInterior(const TRect& R);
  void MergeWithinColumns();
  int32_t* RowLinks(int32_t Row);
  bool OnlyTakenRuns(int32_t Row, int32_t Left, int32_t Right);
  void Take(int32_t Row, int32_t Col);
  int32_t NextListed(int32_t Row, int32_t Col);

  TArea FSharedArea;
  int32_t FLimit;
  int32_t FLastRow = 0;
  int32_t FLastColumn = 0;
  std::vector<TRect> FRects;
  int32_t FRows = 0;
  int32_t FCols = 0;
  // The private copy: FBytes when every value fits in a byte, else FWords.
  std::unique_ptr<int8_t[]> FBytes;
  std::unique_ptr<int32_t[]> FWords;
  // Piece-search state. Per built row, FCols + 1 links: link c == c when cell c is listed,
  // else it leads towards the next listed column; column FCols is the row's end. A row is
  // built when a clearing or a search first needs its cells, and is null until then; the
  // cells of a Taken group keep their links until a clearing meets them.
  std::vector<std::unique_ptr<int32_t[]>> FLinks;
  // Runs row by row, left to right; FRowRuns[r] is the first run of row r.
  std::vector<TRun> FRuns;
  std::vector<int32_t> FRowRuns;
  // Per run, its group: the index of the group's first run once JoinRuns is done. The
  // bounds and state of a group are kept at that first run's index.
  std::vector<int32_t> FGroup;
  std::vector<TRect> FGroupBounds;
  std::vector<TGroupState> FGroupState;
  std::vector<TPoint> FStack;
  // Ink cells the last search found, while the private copy is unchanged since; else -1. While
  // it is set, FRuns, FGroup and FGroupBounds still describe the private copy.
  int32_t FSearchedInk = -1;
};
