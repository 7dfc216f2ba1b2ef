#include "PageLabels.h"

#include <algorithm>
#include <cstdint>

namespace {

int64_t Cells(const TRect& Box) {
  return int64_t{Box.Right - Box.Left + 1} * (Box.Bottom - Box.Top + 1);
}

int64_t Shared(const TRect& A, const TRect& B) {
  const int64_t Width = int64_t{std::min(A.Right, B.Right)} - std::max(A.Left, B.Left) + 1;
  const int64_t Height = int64_t{std::min(A.Bottom, B.Bottom)} - std::max(A.Top, B.Top) + 1;
  return Width > 0 && Height > 0 ? Width * Height : 0;
}

}  // namespace

TRect InkBounds(const TRasterView& Raster, const TRect& Block) {
  TRect Ink{Block.Right + 1, Block.Bottom + 1, Block.Left - 1, Block.Top - 1};
  for (int32_t Y = Block.Top; Y <= Block.Bottom; ++Y)
    for (int32_t X = Block.Left; X <= Block.Right; ++X) {
      if (IsWhiteAt(Raster, X, Y)) continue;
      Ink.Left = std::min(Ink.Left, X);
      Ink.Right = std::max(Ink.Right, X);
      Ink.Top = std::min(Ink.Top, Y);
      Ink.Bottom = std::max(Ink.Bottom, Y);
    }
  return Ink.Left > Ink.Right ? Block : Ink;
}

std::optional<size_t> LabelOf(std::span<const TLabel> Labels, const TRect& Box) {
  std::optional<size_t> Best;
  int64_t BestShared = 0;
  const int64_t BoxCells = Cells(Box);
  for (size_t I = 0; I < Labels.size(); ++I) {
    const int64_t Common = Shared(Labels[I].Box, Box);
    if (Common * 2 < BoxCells || Common * 2 < Cells(Labels[I].Box) || Common <= BestShared)
      continue;
    Best = I;
    BestShared = Common;
  }
  return Best;
}

std::vector<bool> LabelledGlyphs(std::span<const TGlyph> Glyphs, std::span<const TLabel> Labels) {
  std::vector<bool> Out(Glyphs.size());
  for (size_t I = 0; I < Glyphs.size(); ++I) Out[I] = LabelOf(Labels, Glyphs[I].Box).has_value();
  return Out;
}

std::optional<size_t> NextUnlabelledGlyph(std::span<const TGlyph> Glyphs,
                                          std::span<const TLabel> Labels, const TRect& Sel) {
  const std::optional<size_t> Next = NextGlyph(Glyphs, Sel, true);
  if (!Next) return std::nullopt;
  for (size_t I = *Next; I < Glyphs.size(); ++I)
    if (!LabelOf(Labels, Glyphs[I].Box)) return I;
  return std::nullopt;
}
