#include "Boundary.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

namespace {

// The first column from c on whose cell is ink, or the row's end; then the end of the run of
// ink that starts there. A row of bytes is skimmed eight cells at a time and its runs ended by
// memchr: these two scans read every cell of the pattern.
int32_t NextInk(std::span<const int32_t> Row, int32_t c) {
  while (c < static_cast<int32_t>(Row.size()) && Row[c] == 0) ++c;
  return c;
}
int32_t NextInk(std::span<const int8_t> Row, int32_t c) {
  const int32_t End = static_cast<int32_t>(Row.size());
  for (uint64_t Word; c + 8 <= End; c += 8) {
    std::memcpy(&Word, Row.data() + c, 8);
    if (Word != 0) break;
  }
  while (c < End && Row[c] == 0) ++c;
  return c;
}
int32_t RunEnd(std::span<const int32_t> Row, int32_t c) {
  while (c < static_cast<int32_t>(Row.size()) && Row[c] != 0) ++c;
  return c;
}
int32_t RunEnd(std::span<const int8_t> Row, int32_t c) {
  const void* Zero = std::memchr(Row.data() + c, 0, Row.size() - c);
  return Zero ? static_cast<int32_t>(static_cast<const int8_t*>(Zero) - Row.data())
              : static_cast<int32_t>(Row.size());
}

// Whether two rows hold the same values, without stopping early, so that the loop vectorises.
template <typename T>
bool SameRow(std::span<const T> From, std::span<const int32_t> To) {
  int32_t Differ = 0;
  for (size_t j = 0; j < From.size(); ++j) Differ |= From[j] ^ To[j];
  return Differ == 0;
}

}  // namespace

TBoundary::TBoundary(const TArea& Area, int32_t Limit)
    : FSharedArea(Area), FLimit(Limit), FRows(Area.Height()), FCols(Area.Width()) {
  if (FCols == 0) FRows = 0;
  // Patterns of 0 and 1, as generated, fit in a byte a cell: a quarter of the memory to take,
  // read and give back. Values that do not fit keep all 32 bits.
  const auto Cells = Area.Cells();
  const size_t Count = static_cast<size_t>(FRows) * FCols;
  FBytes = std::make_unique_for_overwrite<int8_t[]>(Count);
  // Not aliased, so that the loop vectorises: a byte store could otherwise change any cell.
  int8_t* __restrict Bytes = FBytes.get();
  const int32_t* __restrict Values = Cells.data();
  int32_t Lost = 0;  // bits that some value lost in its byte
  for (size_t i = 0; i < Count; ++i) {
    const int32_t Value = Values[i];
    Bytes[i] = static_cast<int8_t>(Value);
    Lost |= Value ^ static_cast<int8_t>(Value);
  }
  if (Lost != 0) {
    FBytes.reset();
    FWords = std::make_unique_for_overwrite<int32_t[]>(Count);
    std::copy_n(Cells.begin(), Count, FWords.get());
  }
}

template <typename TWork>
decltype(auto) TBoundary::WithCells(TWork&& Work) const {
  const size_t Count = static_cast<size_t>(FRows) * FCols;
  if (FBytes) return Work(std::span<int8_t>(FBytes.get(), Count));
  return Work(std::span<int32_t>(FWords.get(), Count));
}

TBoundary::~TBoundary() = default;

bool TBoundary::IsStrayPixel(TPoint) {
  return false;
}

int32_t TBoundary::CountPixels() const {
  if (FSearchedInk >= 0) return FSearchedInk;
  return WithCells([](auto Cells) {
    return static_cast<int32_t>(std::ranges::count_if(Cells, [](auto v) { return v != 0; }));
  });
}

int32_t TBoundary::CountComponents() {
  SearchPieces();
  return static_cast<int32_t>(FRects.size());
}

// Builds a row's links on first use. Cells are taken one by one only in built rows, so until
// then each run of the row is either all listed or, in a Taken group, all gone.
int32_t* TBoundary::RowLinks(int32_t Row) {
  if (FRowLinks[Row] == TRowLinks::Built)
    return FNext.get() + static_cast<size_t>(Row) * (FCols + 1);
  FRowLinks[Row] = TRowLinks::Built;
  // Allocated at the first row built and left unset: only built rows are ever read.
  if (!FNext) {
    FNext = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(FRows) * (FCols + 1));
    FRunOf = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(FRows) * FCols);
  }
  int32_t* Links = FNext.get() + static_cast<size_t>(Row) * (FCols + 1);
  int32_t* RunOf = FRunOf.get() + static_cast<size_t>(Row) * FCols;
  int32_t c = 0;
  for (int32_t k = FRowRuns[Row]; k < FRowRuns[Row + 1]; ++k) {
    const TRun& Run = FRuns[k];
    for (; c < Run.Begin; ++c) Links[c] = Run.Begin;
    const bool Listed = FGroupState[FGroup[k]] != TGroupState::Taken;
    for (; c < Run.End; ++c) {
      Links[c] = Listed ? c : Run.End;
      RunOf[c] = k;
    }
  }
  for (; c <= FCols; ++c) Links[c] = FCols;
  return Links;
}

// True when no cell of Row in [Left, Right) is still listed, told from the runs alone while
// the row is not built. Only the first look at a row is made this way, so reading runs
// costs each row at most once.
bool TBoundary::OnlyTakenRuns(int32_t Row, int32_t Left, int32_t Right) {
  if (FRowLinks[Row] != TRowLinks::Unbuilt) return false;
  FRowLinks[Row] = TRowLinks::Skimmed;
  for (int32_t k = FRowRuns[Row]; k < FRowRuns[Row + 1] && FRuns[k].Begin < Right; ++k) {
    if (FRuns[k].End > Left && FGroupState[FGroup[k]] != TGroupState::Taken) return false;
  }
  return true;
}

int32_t TBoundary::NextListed(int32_t Row, int32_t Col) {
  int32_t* Links = RowLinks(Row);
  while (Links[Col] != Col) {
    Links[Col] = Links[Links[Col]];  // path halving keeps later walks short
    Col = Links[Col];
  }
  return Col;
}

void TBoundary::Take(int32_t Row, int32_t Col) {
  RowLinks(Row)[Col] = Col + 1;
}

int32_t TBoundary::Group(int32_t Run) {
  while (FGroup[Run] != Run) {
    FGroup[Run] = FGroup[FGroup[Run]];
    Run = FGroup[Run];
  }
  return Run;
}

int32_t TBoundary::RunAt(int32_t Row, int32_t Col) const {
  return FRunOf[static_cast<size_t>(Row) * FCols + Col];
}

// Splits every row into runs of ink and joins each run with the runs of the row above that
// touch it, diagonals included. A group's root is always its lowest run index, so after the
// joins every run names its group's first run in row-major order.
void TBoundary::JoinRuns() {
  FRuns.clear();
  FRowRuns.resize(static_cast<size_t>(FRows) + 1);
  FGroup.clear();
  WithCells([this](auto Ink) {
    for (int32_t r = 0; r < FRows; ++r) {
      const auto Row = std::span<const typename decltype(Ink)::element_type>(
          Ink.subspan(static_cast<size_t>(r) * FCols, FCols));
      int32_t Up = r > 0 ? FRowRuns[r - 1] : 0;  // first run above that may touch the next one
      FRowRuns[r] = static_cast<int32_t>(FRuns.size());
      for (int32_t c = NextInk(Row, 0); c < FCols; c = NextInk(Row, c)) {
        const TRun Run{c, RunEnd(Row, c)};
        c = Run.End;
        const int32_t Index = static_cast<int32_t>(FRuns.size());
        FRuns.push_back(Run);
        FGroup.push_back(Index);
        while (Up < FRowRuns[r] && FRuns[Up].End < Run.Begin) ++Up;
        for (int32_t i = Up; i < FRowRuns[r] && FRuns[i].Begin <= Run.End; ++i) {
          const int32_t Mine = Group(Index);
          const int32_t Theirs = Group(i);
          FGroup[std::max(Mine, Theirs)] = std::min(Mine, Theirs);
        }
      }
    }
  });
  FRowRuns[FRows] = static_cast<int32_t>(FRuns.size());
  FSearchedInk = 0;

  const size_t Count = FRuns.size();
  FGroupBounds.resize(Count);
  for (int32_t r = 0; r < FRows; ++r) {
    for (int32_t k = FRowRuns[r]; k < FRowRuns[r + 1]; ++k) {
      const int32_t g = FGroup[k] = Group(k);
      const TRun& Run = FRuns[k];
      TRect& B = FGroupBounds[g];
      FSearchedInk += Run.End - Run.Begin;
      if (g == k) {
        B = {Run.Begin, r, Run.End - 1, r};
      } else {
        B.Left = std::min(B.Left, Run.Begin);
        B.Right = std::max(B.Right, Run.End - 1);
        B.Bottom = r;
      }
    }
  }
}

// Depth-first growth from Seed over listed cells, taking each as it is reached.
TRect TBoundary::GrowPiece(TPoint Seed) {
  TRect R{Seed.X, Seed.Y, Seed.X, Seed.Y};
  Take(Seed.Y, Seed.X);
  FStack.push_back(Seed);
  while (!FStack.empty()) {
    const TPoint P = FStack.back();
    FStack.pop_back();
    for (int32_t y = std::max(P.Y - 1, 0); y <= std::min(P.Y + 1, FRows - 1); ++y) {
      const int32_t* Links = RowLinks(y);
      for (int32_t x = std::max(P.X - 1, 0); x <= std::min(P.X + 1, FCols - 1); ++x) {
        if (Links[x] != x) continue;
        Take(y, x);
        R.Left = std::min(R.Left, x);
        R.Right = std::max(R.Right, x);
        R.Top = std::min(R.Top, y);
        R.Bottom = std::max(R.Bottom, y);
        FStack.push_back({x, y});
      }
    }
  }
  return R;
}

// Cells in the half-open interior (last row and last column excluded) belong to R's outline
// and are never searched again. A group that loses a cell here is searched cell by cell from
// then on; the links of a Taken group's run are passed over in one step.
void TBoundary::DropInterior(const TRect& R) {
  for (int32_t y = R.Top; y < R.Bottom; ++y) {
    if (OnlyTakenRuns(y, R.Left, R.Right)) continue;
    int32_t* Links = RowLinks(y);
    for (int32_t x = NextListed(y, R.Left); x < R.Right; x = NextListed(y, x)) {
      const int32_t Run = RunAt(y, x);
      const int32_t g = FGroup[Run];
      if (FGroupState[g] == TGroupState::Taken) {
        Links[x] = FRuns[Run].End;
      } else {
        FGroupState[g] = TGroupState::Cut;
        Take(y, x);
      }
    }
  }
}

// Cells once taken never come back, so the seeds are met in row-major order by one pass over
// the runs. A Whole group's first run holds its topmost-leftmost cell, and all its cells are
// still listed and joined: the group is the piece. A Cut group may fall apart into several
// pieces, so each of its still-listed cells seeds a cell-by-cell search. The runs and groups
// of the last search are used again while the private copy is unchanged since.
void TBoundary::SearchPieces() {
  FRects.clear();
  if (FRows == 0) return;
  FRowLinks.assign(FRows, TRowLinks::Unbuilt);
  if (FSearchedInk < 0) JoinRuns();
  FGroupState.assign(FRuns.size(), TGroupState::Whole);

  for (int32_t r = 0; r < FRows; ++r) {
    for (int32_t k = FRowRuns[r]; k < FRowRuns[r + 1]; ++k) {
      const int32_t g = FGroup[k];
      if (FGroupState[g] == TGroupState::Whole) {
        FGroupState[g] = TGroupState::Taken;
        DropInterior(FGroupBounds[g]);
        FRects.push_back(FGroupBounds[g]);
      } else if (FGroupState[g] == TGroupState::Cut) {
        for (int32_t c = NextListed(r, FRuns[k].Begin); c < FRuns[k].End; c = NextListed(r, c)) {
          const TRect R = GrowPiece({c, r});
          DropInterior(R);
          FRects.push_back(R);
        }
      }
    }
  }
}

namespace {

// Minimum over a range of columns with a search for the leftmost column at or under a bound.
class TMinTree {
 public:
  explicit TMinTree(int32_t Size) {
    while (FLeaves < Size) FLeaves *= 2;
    FMin.assign(2 * static_cast<size_t>(FLeaves), INT32_MAX);
  }
  void Set(int32_t Leaf, int32_t Value) {
    size_t i = static_cast<size_t>(Leaf) + FLeaves;
    FMin[i] = Value;
    for (i /= 2; i >= 1; i /= 2) FMin[i] = std::min(FMin[2 * i], FMin[2 * i + 1]);
  }
  // Leftmost leaf in [Lo, Hi] whose value is <= Bound, or -1.
  int32_t FindFirst(int32_t Lo, int32_t Hi, int32_t Bound) const {
    return Find(1, 0, FLeaves - 1, Lo, Hi, Bound);
  }

 private:
  int32_t Find(size_t Node, int32_t NodeLo, int32_t NodeHi, int32_t Lo, int32_t Hi,
               int32_t Bound) const {
    if (NodeHi < Lo || NodeLo > Hi || FMin[Node] > Bound) return -1;
    if (NodeLo == NodeHi) return NodeLo;
    const int32_t Mid = NodeLo + (NodeHi - NodeLo) / 2;
    const int32_t Left = Find(2 * Node, NodeLo, Mid, Lo, Hi, Bound);
    return Left >= 0 ? Left : Find(2 * Node + 1, Mid + 1, NodeHi, Lo, Hi, Bound);
  }
  int32_t FLeaves = 1;
  std::vector<int32_t> FMin;
};

bool IsOneCell(const TRect& R) {
  return R.Left == R.Right && R.Top == R.Bottom;
}

}  // namespace

// Each rectangle still present at its turn, in list order, absorbs every other present
// rectangle whose column span lies within its own: rows widen, columns stay. Rectangles are
// bucketed by Left and sorted by Right, so each absorption costs a logarithmic search.
void TBoundary::MergeWithinColumns() {
  const size_t Count = FRects.size();
  std::vector<std::vector<size_t>> ByLeft(FCols);
  for (size_t i = 0; i < Count; ++i) ByLeft[FRects[i].Left].push_back(i);
  std::vector<size_t> Head(FCols, 0);
  std::vector<uint8_t> Alive(Count, 1);
  TMinTree Rights(FCols);
  auto Refresh = [&](int32_t Left) {
    const auto& Bucket = ByLeft[Left];
    size_t& h = Head[Left];
    while (h < Bucket.size() && !Alive[Bucket[h]]) ++h;
    Rights.Set(Left, h < Bucket.size() ? FRects[Bucket[h]].Right : INT32_MAX);
  };
  auto Absorb = [&](TRect& Q, size_t k) {
    Q.Top = std::min(Q.Top, FRects[k].Top);
    Q.Bottom = std::max(Q.Bottom, FRects[k].Bottom);
    Alive[k] = 0;
  };
  for (int32_t Left = 0; Left < FCols; ++Left) {
    std::sort(ByLeft[Left].begin(), ByLeft[Left].end(),
              [&](size_t a, size_t b) { return FRects[a].Right < FRects[b].Right; });
    Refresh(Left);
  }
  for (size_t q = 0; q < Count; ++q) {
    if (!Alive[q]) continue;
    TRect& Q = FRects[q];
    const auto& Own = ByLeft[Q.Left];
    for (size_t h = Head[Q.Left]; h < Own.size() && FRects[Own[h]].Right <= Q.Right; ++h) {
      if (Own[h] != q && Alive[Own[h]]) Absorb(Q, Own[h]);
    }
    Refresh(Q.Left);
    for (int32_t Left; (Left = Rights.FindFirst(Q.Left + 1, Q.Right, Q.Right)) >= 0;) {
      const auto& Bucket = ByLeft[Left];
      for (size_t& h = Head[Left]; h < Bucket.size() && FRects[Bucket[h]].Right <= Q.Right; ++h) {
        if (Alive[Bucket[h]]) Absorb(Q, Bucket[h]);
      }
      Refresh(Left);
    }
  }
  size_t Kept = 0;
  for (size_t i = 0; i < Count; ++i) {
    if (Alive[i]) FRects[Kept++] = FRects[i];
  }
  FRects.resize(Kept);
}

void TBoundary::FindBoundary() {
  SearchPieces();
  std::erase_if(FRects, [this](const TRect& R) {
    return IsOneCell(R) && IsStrayPixel({R.Left, R.Top});
  });
  if (FRects.size() >= 2) MergeWithinColumns();
  if (FRects.empty()) return;
  // After the merge no two rectangles share a Left, so the leftmost one is unique.
  TRect Shape = *std::min_element(FRects.begin(), FRects.end(),
                                  [](const TRect& a, const TRect& b) { return a.Left < b.Left; });
  if (Shape.Left >= FLimit) Shape.Right = FLimit - 1;

  const int32_t Columns = std::max(Shape.Right - Shape.Left + 1, 0);
  const int32_t ClearFrom = std::min(std::max(Shape.Right + 1, 0), FCols);
  WithCells([&](auto Cells) {
    auto RowOf = [&](int32_t i) { return Cells.subspan(static_cast<size_t>(i) * FCols, FCols); };
    if (Shape.Top != 0 || Shape.Left != 0) {
      // Row-major and ascending, every target cell precedes its source, so no cell is
      // overwritten before it is read.
      for (int32_t i = Shape.Top; i <= Shape.Bottom; ++i) {
        const auto From = RowOf(i);
        const auto To = RowOf(i - Shape.Top);
        for (int32_t j = Shape.Left; j < Shape.Left + Columns; ++j) {
          To[j - Shape.Left] = From[j];
          From[j] = 0;
        }
      }
      FLastRow = Shape.Bottom - Shape.Top;
      FLastColumn = Columns - 1;
      FSearchedInk = -1;
    } else {
      FLastRow = Shape.Bottom;
      FLastColumn = Shape.Right;
    }
    // Erasing to the right of the shape changes the copy only where there is ink.
    for (int32_t i = 0; i < FRows; ++i) {
      const auto Right = RowOf(i).subspan(ClearFrom);
      if (std::ranges::any_of(Right, [](auto v) { return v != 0; })) {
        std::ranges::fill(Right, 0);
        FSearchedInk = -1;
      }
    }
    // The caller may have written to its array since the copy was taken, so every row is
    // compared, but only a row that differs is written.
    if (FSharedArea.Height() != FRows || FSharedArea.Width() != FCols) return;
    for (int32_t i = 0; i < FRows; ++i) {
      const auto From = RowOf(i);
      const auto To = FSharedArea[i];
      if (!SameRow<typename decltype(From)::element_type>(From, To))
        std::ranges::copy(From, To.begin());
    }
  });
}
