#include "Glyphs.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Raster.h"

namespace {

// Pieces as they grow: a union-find whose roots hold their piece's box and count. Sets are
// numbered in the order they begin, which is the reading order of their first pixels.
class TPieceSets {
 public:
  uint32_t Add(int32_t Start, int32_t End, int32_t Row) {
    FParent.push_back(static_cast<uint32_t>(FPieces.size()));
    FPieces.push_back({{Start, Row, End, Row}, End - Start + 1});
    return FParent.back();
  }
  uint32_t Find(uint32_t Set) {
    while (FParent[Set] != Set) {
      FParent[Set] = FParent[FParent[Set]];
      Set = FParent[Set];
    }
    return Set;
  }
  // Joins the sets of two roots-or-members; the earlier one stays the root.
  uint32_t Union(uint32_t A, uint32_t B) {
    A = Find(A);
    B = Find(B);
    if (A == B) return A;
    if (B < A) std::swap(A, B);
    FParent[B] = A;
    TPiece& Into = FPieces[A];
    const TPiece& From = FPieces[B];
    Into.Box.Left = std::min(Into.Box.Left, From.Box.Left);
    Into.Box.Top = std::min(Into.Box.Top, From.Box.Top);
    Into.Box.Right = std::max(Into.Box.Right, From.Box.Right);
    Into.Box.Bottom = std::max(Into.Box.Bottom, From.Box.Bottom);
    Into.Cells += From.Cells;
    return A;
  }
  // Adds the run Start..End of Row to the set whose root is Root.
  void Extend(uint32_t Root, int32_t Start, int32_t End, int32_t Row) {
    TPiece& Piece = FPieces[Root];
    Piece.Box.Left = std::min(Piece.Box.Left, Start);
    Piece.Box.Right = std::max(Piece.Box.Right, End);
    Piece.Box.Bottom = Row;
    Piece.Cells += End - Start + 1;
  }
  std::vector<TPiece> Roots() const {
    std::vector<TPiece> Out;
    for (size_t i = 0; i < FPieces.size(); ++i)
      if (FParent[i] == i) Out.push_back(FPieces[i]);
    return Out;
  }

 private:
  std::vector<uint32_t> FParent;
  std::vector<TPiece> FPieces;
};

// One row's run of ink, Start..End inclusive, and the set it went into.
struct TRun {
  int32_t Start;
  int32_t End;
  uint32_t Set;
};

// The first ink pixel of Row, a row of Raster in Format, at or after column X, or the width. In
// the 24-bit and 32-bit layouts every byte of a white pixel is 255 (RGB32's unread top byte
// aside), so long white stretches are passed 16 bytes, then 8 bytes at a time.
template <TPixelFormat Format>
int32_t SkipWhite(const TRasterView& Raster, const uint8_t* Row, int32_t X) {
  constexpr bool kWords = Format == TPixelFormat::Rgb32 || Format == TPixelFormat::Argb32;
  constexpr size_t kSize = Format == TPixelFormat::Rgb24 ? 3 : kWords ? 4 : 0;  // bytes a pixel
  if constexpr (kSize > 0) {
    constexpr uint64_t kUnread = Format == TPixelFormat::Rgb32 ? 0xFF000000FF000000 : 0;
    size_t Byte = static_cast<size_t>(X) * kSize;
    const size_t End = static_cast<size_t>(Raster.Width) * kSize;
    for (uint64_t Words[2]; Byte + 16 <= End; Byte += 16) {
      std::memcpy(Words, Row + Byte, 16);
      if (((Words[0] & Words[1]) | kUnread) != ~uint64_t{0}) break;
    }
    for (uint64_t Word; Byte + 8 <= End; Byte += 8) {
      std::memcpy(&Word, Row + Byte, 8);
      if ((Word | kUnread) != ~uint64_t{0}) break;
    }
    X = static_cast<int32_t>(Byte / kSize);
  }
  while (X < Raster.Width && IsWhiteIn<Format>(Raster, Row, X)) ++X;
  return X;
}

template <TPixelFormat Format>
int32_t SkipInk(const TRasterView& Raster, const uint8_t* Row, int32_t X) {
  while (X < Raster.Width && !IsWhiteIn<Format>(Raster, Row, X)) ++X;
  return X;
}

template <TPixelFormat Format>
std::vector<TPiece> FindPiecesIn(const TRasterView& Raster) {
  constexpr uint32_t kNoSet = std::numeric_limits<uint32_t>::max();
  TPieceSets Sets;
  // A row holds at most one run in two pixels, and one more for an odd width.
  std::vector<TRun> Above(static_cast<size_t>(Raster.Width) / 2 + 1);
  std::vector<TRun> Here(Above.size());
  size_t AboveCount = 0;
  for (int32_t y = 0; y < Raster.Height; ++y) {
    const uint8_t* Row = Raster.Bits + y * Raster.Stride;
    size_t HereCount = 0;
    size_t First = 0;  // the first run above that can still touch a run of this row
    for (int32_t x = SkipWhite<Format>(Raster, Row, 0); x < Raster.Width;
         x = SkipWhite<Format>(Raster, Row, x)) {
      const int32_t End = SkipInk<Format>(Raster, Row, x) - 1;
      // A run above touches this one, diagonally included, when it reaches x - 1 .. End + 1.
      while (First < AboveCount && Above[First].End < x - 1) ++First;
      uint32_t Set = kNoSet;
      for (size_t k = First; k < AboveCount && Above[k].Start <= End + 1; ++k)
        Set = Set == kNoSet ? Sets.Find(Above[k].Set) : Sets.Union(Set, Above[k].Set);
      if (Set == kNoSet)
        Set = Sets.Add(x, End, y);
      else
        Sets.Extend(Set, x, End, y);
      Here[HereCount++] = {x, End, Set};
      x = End + 1;
    }
    std::swap(Above, Here);
    AboveCount = HereCount;
  }
  return Sets.Roots();
}

}  // namespace

std::vector<TPiece> FindPieces(const TRasterView& Raster) {
  // One loop per layout, each reading the pixels as they lie.
  return WithPixelFormat(Raster.Format, [&](auto Format) {
    return FindPiecesIn<decltype(Format)::value>(Raster);
  });
}

std::vector<TGlyph> GroupGlyphs(std::span<const TPiece> Pieces) {
  std::vector<TRect> Boxes;
  for (const TPiece& Piece : Pieces) Boxes.push_back(Piece.Box);
  std::stable_sort(Boxes.begin(), Boxes.end(),
                   [](const TRect& A, const TRect& B) { return A.Top < B.Top; });
  std::vector<TGlyph> Glyphs;
  for (size_t Begin = 0; Begin < Boxes.size();) {
    // The line: every following box that starts within the rows reached so far.
    int32_t LineBottom = Boxes[Begin].Bottom;
    size_t End = Begin + 1;
    for (; End < Boxes.size() && Boxes[End].Top <= LineBottom; ++End)
      LineBottom = std::max(LineBottom, Boxes[End].Bottom);
    const int32_t LineTop = Boxes[Begin].Top;
    std::sort(Boxes.begin() + static_cast<ptrdiff_t>(Begin),
              Boxes.begin() + static_cast<ptrdiff_t>(End),
              [](const TRect& A, const TRect& B) { return A.Left < B.Left; });
    for (size_t i = Begin; i < End;) {
      TRect Glyph = Boxes[i];
      for (++i; i < End && Boxes[i].Left <= Glyph.Right; ++i) {
        Glyph.Top = std::min(Glyph.Top, Boxes[i].Top);
        Glyph.Right = std::max(Glyph.Right, Boxes[i].Right);
        Glyph.Bottom = std::max(Glyph.Bottom, Boxes[i].Bottom);
      }
      Glyphs.push_back({Glyph, LineTop, LineBottom});
    }
    Begin = End;
  }
  return Glyphs;
}

std::optional<size_t> GlyphAt(std::span<const TGlyph> Glyphs, TPoint Cell) {
  for (size_t i = 0; i < Glyphs.size(); ++i) {
    const TRect& Box = Glyphs[i].Box;
    if (Box.Left <= Cell.X && Cell.X <= Box.Right && Box.Top <= Cell.Y && Cell.Y <= Box.Bottom)
      return i;
  }
  return std::nullopt;
}

std::optional<size_t> NextGlyph(std::span<const TGlyph> Glyphs, const TRect& Sel, bool Forward) {
  size_t After;   // the first glyph after the selection's place in reading order
  size_t Before;  // one past the last glyph before it
  const auto Covered = std::find_if(Glyphs.begin(), Glyphs.end(),
                                    [&Sel](const TGlyph& Glyph) { return Glyph.Box == Sel; });
  if (Covered != Glyphs.end()) {
    Before = static_cast<size_t>(Covered - Glyphs.begin());
    After = Before + 1;
  } else {
    const auto AtOrAfter = [&Sel](const TGlyph& Glyph) {
      return Glyph.LineTop > Sel.Top || (Glyph.LineBottom >= Sel.Top && Glyph.Box.Left >= Sel.Left);
    };
    After = static_cast<size_t>(
        std::partition_point(Glyphs.begin(), Glyphs.end(),
                             [&](const TGlyph& Glyph) { return !AtOrAfter(Glyph); }) -
        Glyphs.begin());
    Before = After;
  }
  if (Forward) return After < Glyphs.size() ? std::optional(After) : std::nullopt;
  return Before > 0 ? std::optional(Before - 1) : std::nullopt;
}
