#include "Samples.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

TInkPattern TrimToInk(const TInkPattern& Pattern) {
  int32_t Left = Pattern.Width, Right = -1, Top = Pattern.Height, Bottom = -1;
  for (int32_t y = 0; y < Pattern.Height; ++y)
    for (int32_t x = 0; x < Pattern.Width; ++x)
      if (Pattern.At(x, y)) {
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
      }
  TInkPattern Out;
  if (Right < 0) return Out;
  Out.Width = Right - Left + 1;
  Out.Height = Bottom - Top + 1;
  Out.Bits.reserve(static_cast<size_t>(Out.Width) * Out.Height);
  for (int32_t y = Top; y <= Bottom; ++y)
    for (int32_t x = Left; x <= Right; ++x) Out.Bits.push_back(Pattern.At(x, y));
  return Out;
}

TInkPattern InkIn(const TRasterView& Raster, const TRect& Box) {
  TInkPattern Pattern;
  Pattern.Width = Box.Right - Box.Left + 1;
  Pattern.Height = Box.Bottom - Box.Top + 1;
  Pattern.Bits.reserve(static_cast<size_t>(Pattern.Width) * Pattern.Height);
  WithPixelFormat(Raster.Format, [&](auto Format) {
    for (int32_t y = Box.Top; y <= Box.Bottom; ++y) {
      const uint8_t* Row = Raster.Bits + y * Raster.Stride;
      for (int32_t x = Box.Left; x <= Box.Right; ++x)
        Pattern.Bits.push_back(IsWhiteIn<decltype(Format)::value>(Raster, Row, x) ? 0 : 1);
    }
  });
  return TrimToInk(Pattern);
}

TInkPattern InkOf(const TArea& Pattern) {
  TInkPattern Out;
  Out.Width = Pattern.Width();
  Out.Height = Pattern.Height();
  for (const int32_t Cell : Pattern.Cells()) Out.Bits.push_back(Cell != 0 ? 1 : 0);
  if (Out.Width == 0) Out.Bits.clear();
  return TrimToInk(Out);
}

namespace {

// How much of output cell G (Source units wide) the source cell X (Out units wide) covers.
int64_t Overlap(int64_t X, int64_t G, int64_t Source, int64_t Out) {
  const int64_t Low = std::max(X * Out, G * Source);
  const int64_t High = std::min((X + 1) * Out, (G + 1) * Source);
  return std::max<int64_t>(0, High - Low);
}

}  // namespace

// Source cells are OutW x OutH units and output cells W x H units, so both cover the same
// W * OutW x H * OutH rectangle, and each output cell's ink is the sum of its overlaps with the
// ink cells, out of W * H. Rows are summed into output columns first, then into output rows.
std::vector<uint8_t> AreaAverage(const TInkPattern& Pattern, int32_t OutW, int32_t OutH) {
  const int64_t W = Pattern.Width, H = Pattern.Height;
  std::vector<int64_t> Sum(static_cast<size_t>(OutW) * OutH, 0);
  std::vector<int64_t> RowSum(static_cast<size_t>(OutW));
  for (int64_t y = 0; y < H; ++y) {
    std::fill(RowSum.begin(), RowSum.end(), 0);
    bool Any = false;
    for (int64_t x = 0; x < W; ++x) {
      if (!Pattern.At(static_cast<int32_t>(x), static_cast<int32_t>(y))) continue;
      Any = true;
      for (int64_t G = x * OutW / W; G < OutW && G * W < (x + 1) * OutW; ++G)
        RowSum[G] += Overlap(x, G, W, OutW);
    }
    if (!Any) continue;
    for (int64_t G = y * OutH / H; G < OutH && G * H < (y + 1) * OutH; ++G) {
      const int64_t Cover = Overlap(y, G, H, OutH);
      for (int64_t Col = 0; Col < OutW; ++Col) Sum[G * OutW + Col] += RowSum[Col] * Cover;
    }
  }
  std::vector<uint8_t> Out(Sum.size());
  const int64_t Whole = W * H;
  for (size_t i = 0; i < Sum.size(); ++i)
    Out[i] = static_cast<uint8_t>((Sum[i] * 255 + Whole / 2) / Whole);
  return Out;
}

TShape ShapeOf(const TInkPattern& Pattern) {
  TShape Shape;
  const std::vector<uint8_t> Grid = AreaAverage(Pattern, kShapeSide, kShapeSide);
  std::copy(Grid.begin(), Grid.end(), Shape.Grid.begin());
  Shape.LogAspect = std::log(static_cast<double>(Pattern.Width) / Pattern.Height);
  Shape.LogHeight = std::log(static_cast<double>(Pattern.Height));
  return Shape;
}

double ShapeDistance(const TShape& A, const TShape& B) {
  int32_t Sum = 0;
  for (int i = 0; i < kShapeCells; ++i) Sum += std::abs(int32_t{A.Grid[i]} - int32_t{B.Grid[i]});
  return Sum / (kShapeCells * 255.0) + kAspectWeight * std::fabs(A.LogAspect - B.LogAspect) +
         kHeightWeight * std::fabs(A.LogHeight - B.LogHeight);
}

bool TSampleIndex::Add(const TInkPattern& Pattern, std::string Text) {
  if (Pattern.Width <= 0 || Pattern.Height <= 0) return false;
  FShapes.push_back(ShapeOf(Pattern));
  FTexts.push_back(std::move(Text));
  return true;
}

void TSampleIndex::AddShape(const TShape& Shape, std::string Text) {
  FShapes.push_back(Shape);
  FTexts.push_back(std::move(Text));
}

void TSampleIndex::Clear() {
  FShapes.clear();
  FTexts.clear();
}

std::vector<TNeighbour> TSampleIndex::Nearest(const TShape& Shape, size_t Count,
                                              std::optional<size_t> Skip) const {
  std::vector<TNeighbour> Best;
  if (Count == 0) return Best;
  Best.reserve(Count + 1);
  for (size_t i = 0; i < FShapes.size(); ++i) {
    if (Skip && *Skip == i) continue;
    const double Distance = ShapeDistance(Shape, FShapes[i]);
    if (Best.size() == Count && Distance >= Best.back().Distance) continue;
    // Later samples go after earlier ones at the same distance.
    auto At = std::upper_bound(Best.begin(), Best.end(), Distance,
                               [](double D, const TNeighbour& N) { return D < N.Distance; });
    Best.insert(At, {i, Distance});
    if (Best.size() > Count) Best.pop_back();
  }
  return Best;
}

std::optional<TSuggestion> TSampleIndex::Suggest(const TInkPattern& Pattern) const {
  if (Pattern.Width <= 0 || Pattern.Height <= 0) return std::nullopt;
  return Suggest(ShapeOf(Pattern));
}

std::optional<TSuggestion> TSampleIndex::Suggest(const TShape& Shape) const {
  const std::vector<TNeighbour> Near = Nearest(Shape, 1);
  if (Near.empty() || Near[0].Distance > kSuggestDistance) return std::nullopt;
  return TSuggestion{FTexts[Near[0].Index], Near[0].Distance};
}

std::optional<std::string> TSampleIndex::LikelyMislabel(size_t Self) const {
  std::vector<TNeighbour> Near = Nearest(FShapes[Self], 3, Self);
  std::erase_if(Near, [](const TNeighbour& N) { return N.Distance > kSuggestDistance; });
  std::map<std::string, size_t> Votes;
  for (const TNeighbour& N : Near)
    if (FTexts[N.Index] != FTexts[Self]) ++Votes[FTexts[N.Index]];
  for (const auto& [Text, Count] : Votes)
    if (2 * Count > Near.size()) return Text;
  return std::nullopt;
}
