#include "Boundary.h"

#include <algorithm>
#include <climits>

TBoundary::TBoundary(const TArea& Area, int32_t Limit)
    : FSharedArea(Area), FLimit(Limit), FRows(Area.Height()), FCols(Area.Width()) {
  if (FCols == 0) FRows = 0;
  FArea = Area.Clone();
}

TBoundary::~TBoundary() = default;

bool TBoundary::IsStrayPixel(TPoint) {
  return false;
}

int32_t TBoundary::CountPixels() const {
  const auto Cells = FArea.Cells();
  return static_cast<int32_t>(
      std::count_if(Cells.begin(), Cells.end(), [](int32_t v) { return v != 0; }));
}

int32_t TBoundary::CountComponents() {
  SearchPieces();
  return static_cast<int32_t>(FRects.size());
}

int32_t TBoundary::NextListed(int32_t Row, int32_t Col) {
  int32_t* Links = FNext.data() + static_cast<size_t>(Row) * (FCols + 1);
  while (Links[Col] != Col) {
    Links[Col] = Links[Links[Col]];  // path halving keeps later walks short
    Col = Links[Col];
  }
  return Col;
}

void TBoundary::Take(int32_t Row, int32_t Col) {
  FListed[static_cast<size_t>(Row) * FCols + Col] = 0;
  FNext[static_cast<size_t>(Row) * (FCols + 1) + Col] = Col + 1;
  --FPointCount;
}

void TBoundary::SearchPieces() {
  FRects.clear();
  FPointCount = 0;
  if (FRows == 0) return;
  const size_t Cells = static_cast<size_t>(FRows) * FCols;
  const int32_t* Ink = FArea.Cells().data();
  FListed.assign(Cells, 0);
  FNext.resize(static_cast<size_t>(FRows) * (FCols + 1));
  for (int32_t r = 0; r < FRows; ++r) {
    int32_t* Links = FNext.data() + static_cast<size_t>(r) * (FCols + 1);
    for (int32_t c = 0; c < FCols; ++c) {
      const size_t i = static_cast<size_t>(r) * FCols + c;
      const bool IsInk = Ink[i] != 0;
      FListed[i] = IsInk;
      Links[c] = IsInk ? c : c + 1;
      FPointCount += IsInk;
    }
    Links[FCols] = FCols;
  }

  std::vector<TPoint> Stack;
  size_t Seed = 0;  // no listed cell lies before it: cells once taken never come back
  while (FPointCount > 0) {
    while (!FListed[Seed]) ++Seed;
    const TPoint S{static_cast<int32_t>(Seed % FCols), static_cast<int32_t>(Seed / FCols)};
    TRect R{S.X, S.Y, S.X, S.Y};
    Take(S.Y, S.X);
    Stack.push_back(S);
    while (!Stack.empty()) {
      const TPoint P = Stack.back();
      Stack.pop_back();
      for (int32_t y = std::max(P.Y - 1, 0); y <= std::min(P.Y + 1, FRows - 1); ++y) {
        for (int32_t x = std::max(P.X - 1, 0); x <= std::min(P.X + 1, FCols - 1); ++x) {
          if (!FListed[static_cast<size_t>(y) * FCols + x]) continue;
          Take(y, x);
          R.Left = std::min(R.Left, x);
          R.Right = std::max(R.Right, x);
          R.Top = std::min(R.Top, y);
          R.Bottom = std::max(R.Bottom, y);
          Stack.push_back({x, y});
        }
      }
    }
    // Cells in the half-open interior (last row and last column excluded) belong to this
    // piece's outline and are never searched again.
    for (int32_t y = R.Top; y < R.Bottom; ++y) {
      for (int32_t x = NextListed(y, R.Left); x < R.Right; x = NextListed(y, x + 1)) Take(y, x);
    }
    FRects.push_back(R);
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
  if (Shape.Top != 0 || Shape.Left != 0) {
    // Row-major and ascending, every target cell precedes its source, so no cell is
    // overwritten before it is read.
    for (int32_t i = Shape.Top; i <= Shape.Bottom; ++i) {
      const auto From = FArea[i];
      const auto To = FArea[i - Shape.Top];
      for (int32_t j = Shape.Left; j < Shape.Left + Columns; ++j) {
        To[j - Shape.Left] = From[j];
        From[j] = 0;
      }
    }
    FLastRow = Shape.Bottom - Shape.Top;
    FLastColumn = Columns - 1;
  } else {
    FLastRow = Shape.Bottom;
    FLastColumn = Shape.Right;
  }
  const int32_t ClearFrom = std::max(Shape.Right + 1, 0);
  for (int32_t i = 0; i < FRows; ++i) {
    const auto Row = FArea[i];
    std::fill(Row.begin() + std::min(ClearFrom, FCols), Row.end(), 0);
  }
  if (FSharedArea.Height() == FArea.Height() && FSharedArea.Width() == FArea.Width()) {
    std::ranges::copy(FArea.Cells(), FSharedArea.Cells().begin());
  }
}
