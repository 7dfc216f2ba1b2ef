#include "Boundary.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <numeric>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A row's cells as bits, bit c % 64 of word c / 64 set when cell c is ink; the bits past the
// row's end are clear. A row of bytes is compared 16 cells at a time.
void InkBits(std::span<const int32_t> Row, uint64_t* Out) {
  const size_t Cols = Row.size();
  std::fill_n(Out, (Cols + 63) / 64, 0);
  for (size_t c = 0; c < Cols; ++c) Out[c / 64] |= static_cast<uint64_t>(Row[c] != 0) << (c % 64);
}
void InkBits(std::span<const int8_t> Row, uint64_t* Out) {
  const size_t Cols = Row.size();
  size_t c = 0;
#if defined(__SSE2__)
  const __m128i Zero = _mm_setzero_si128();
  for (; c + 64 <= Cols; c += 64) {
    uint64_t White = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row.data() + c + 16 * i));
      White |=
          static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, Zero))))
          << (16 * i);
    }
    Out[c / 64] = ~White;
  }
#endif
  if (c < Cols) {
    uint64_t Word = 0;
    for (size_t i = c; i < Cols; ++i) Word |= static_cast<uint64_t>(Row[i] != 0) << (i - c);
    Out[c / 64] = Word;
  }
}

// The first column from c on whose bit is set (or clear) in a row of Words words, or a column
// at or past the row's end.
int32_t NextSet(const uint64_t* Bits, size_t Words, int32_t c) {
  size_t w = static_cast<size_t>(c) / 64;
  if (w >= Words) return c;
  uint64_t Word = Bits[w] & (~uint64_t{0} << (c % 64));
  while (Word == 0) {
    if (++w == Words) return static_cast<int32_t>(w * 64);
    Word = Bits[w];
  }
  return static_cast<int32_t>(w * 64 + std::countr_zero(Word));
}
int32_t NextClear(const uint64_t* Bits, size_t Words, int32_t c) {
  size_t w = static_cast<size_t>(c) / 64;
  if (w >= Words) return c;
  uint64_t Word = ~Bits[w] & (~uint64_t{0} << (c % 64));
  while (Word == 0) {
    if (++w == Words) return static_cast<int32_t>(w * 64);
    Word = ~Bits[w];
  }
  return static_cast<int32_t>(w * 64 + std::countr_zero(Word));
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
// then each run of the row is either all listed or, in a Taken group, all gone. Each built row
// has an array of its own, so a search that builds few rows touches little memory.
int32_t* TBoundary::RowLinks(int32_t Row) {
  std::unique_ptr<int32_t[]>& Built = FLinks[Row];
  if (Built) return Built.get();
  Built = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(FCols) + 1);
  int32_t* Links = Built.get();
  int32_t c = 0;
  for (int32_t k = FRowRuns[Row]; k < FRowRuns[Row + 1]; ++k) {
    const int32_t Begin = FRuns[k].Begin;
    const int32_t End = FRuns[k].End;
    std::fill(Links + c, Links + Begin, Begin);
    if (FGroupState[FGroup[k]] != TGroupState::Taken)
      std::iota(Links + Begin, Links + End, Begin);
    else
      std::fill(Links + Begin, Links + End, End);
    c = End;
  }
  std::fill(Links + c, Links + FCols + 1, FCols);
  return Links;
}

// True when no cell of Row in [Left, Right) is still listed, told from the runs alone while
// the row is not built: the runs there all belong to Taken groups. The runs are found by a
// binary search, so the look costs the runs in range.
bool TBoundary::OnlyTakenRuns(int32_t Row, int32_t Left, int32_t Right) {
  if (FLinks[Row]) return false;
  const auto End = FRuns.begin() + FRowRuns[Row + 1];
  auto Run = std::partition_point(FRuns.begin() + FRowRuns[Row], End,
                                  [Left](const TRun& R) { return R.End <= Left; });
  for (; Run != End && Run->Begin < Right; ++Run) {
    if (FGroupState[FGroup[Run - FRuns.begin()]] != TGroupState::Taken) return false;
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

// The run of Row that holds ink cell Col, by a binary search of the row's runs.
int32_t TBoundary::RunAt(int32_t Row, int32_t Col) const {
  const auto Run =
      std::partition_point(FRuns.begin() + FRowRuns[Row], FRuns.begin() + FRowRuns[Row + 1],
                           [Col](const TRun& R) { return R.End <= Col; });
  return static_cast<int32_t>(Run - FRuns.begin());
}

// Splits every row into runs of ink and joins each run with the runs of the row above that
// touch it, diagonals included. A group's root is always its lowest run index, so after the
// joins every run names its group's first run in row-major order.
void TBoundary::JoinRuns() {
  FRuns.clear();
  FRowRuns.resize(static_cast<size_t>(FRows) + 1);
  FGroup.clear();
  const size_t Words = (static_cast<size_t>(FCols) + 63) / 64;
  std::vector<uint64_t> Bits(Words);
  WithCells([&](auto Ink) {
    for (int32_t r = 0; r < FRows; ++r) {
      InkBits(std::span<const typename decltype(Ink)::element_type>(
                  Ink.subspan(static_cast<size_t>(r) * FCols, FCols)),
              Bits.data());
      int32_t Up = r > 0 ? FRowRuns[r - 1] : 0;  // first run above that may touch the next one
      FRowRuns[r] = static_cast<int32_t>(FRuns.size());
      for (int32_t c = NextSet(Bits.data(), Words, 0); c < FCols;) {
        const TRun Run{c, std::min(NextClear(Bits.data(), Words, c), FCols)};
        c = NextSet(Bits.data(), Words, Run.End);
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
      // The run's cells from x on, within the interior, all go at once.
      const int32_t To =
          FGroupState[g] == TGroupState::Taken ? FRuns[Run].End : std::min(FRuns[Run].End, R.Right);
      if (FGroupState[g] != TGroupState::Taken) FGroupState[g] = TGroupState::Cut;
      std::fill(Links + x, Links + To, To);
      x = To;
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
  FLinks.clear();
  FLinks.resize(FRows);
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
