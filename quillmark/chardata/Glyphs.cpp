#include "Glyphs.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "Raster.h"
#include "RowBits.h"

namespace {

// Pieces as they grow: a union-find whose roots hold their piece's box and count. Sets are
// numbered in the order they begin, which is the reading order of their first pixels. The sets
// live in the vector that is handed out at the end: a set joined into an earlier one keeps that
// one's index i in its box's Left, as -1 - i, where a root keeps its column (never negative),
// so the roots are moved down in place and no second vector is made.
class TPieceSets {
 public:
  // Room: sets to reserve. Reserved pages that are never written cost no memory.
  explicit TPieceSets(size_t Room) { FPieces.reserve(Room); }
  uint32_t Add(int32_t Start, int32_t End, int32_t Row) {
    FPieces.push_back({{Start, Row, End, Row}, End - Start + 1});
    return static_cast<uint32_t>(FPieces.size() - 1);
  }
  uint32_t Find(uint32_t Set) {
    for (;;) {
      const int32_t Left = FPieces[Set].Box.Left;
      if (Left >= 0) return Set;
      const uint32_t Up = Above(Left);
      const int32_t UpLeft = FPieces[Up].Box.Left;
      if (UpLeft >= 0) return Up;
      FPieces[Set].Box.Left = UpLeft;  // path halving keeps later finds short
      Set = Above(UpLeft);
    }
  }
  // Joins the sets of two roots-or-members; the earlier one stays the root.
  uint32_t Union(uint32_t A, uint32_t B) {
    A = Find(A);
    B = Find(B);
    if (A == B) return A;
    if (B < A) std::swap(A, B);
    TPiece& Into = FPieces[A];
    TPiece& From = FPieces[B];
    Into.Box.Left = std::min(Into.Box.Left, From.Box.Left);
    Into.Box.Top = std::min(Into.Box.Top, From.Box.Top);
    Into.Box.Right = std::max(Into.Box.Right, From.Box.Right);
    Into.Box.Bottom = std::max(Into.Box.Bottom, From.Box.Bottom);
    Into.Cells += From.Cells;
    From.Box.Left = -1 - static_cast<int32_t>(A);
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
  // Adds Rows more rows of the run Start..End, down to row Bottom, to the set whose root is
  // Root, which holds the run's row above them.
  void Repeat(uint32_t Root, int32_t Start, int32_t End, int32_t Rows, int32_t Bottom) {
    TPiece& Piece = FPieces[Root];
    Piece.Box.Bottom = Bottom;
    Piece.Cells += static_cast<int64_t>(End - Start + 1) * Rows;
  }
  std::vector<TPiece> Roots() && {
    size_t Kept = 0;
    for (const TPiece& Piece : FPieces)
      if (Piece.Box.Left >= 0) FPieces[Kept++] = Piece;
    FPieces.resize(Kept);
    if (FPieces.capacity() / 4 > Kept) FPieces.shrink_to_fit();
    return std::move(FPieces);
  }

 private:
  static uint32_t Above(int32_t Left) { return static_cast<uint32_t>(-1 - Left); }
  std::vector<TPiece> FPieces;
};

// One row's run of ink, Start..End inclusive, and the set it went into.
struct TRun {
  int32_t Start;
  int32_t End;
  uint32_t Set;
};

// The edges of a row's runs of ink, from its bits (the bits past the width clear): the column
// where each run begins and the column after its end, in turn. A bit differs from the one
// before it exactly at an edge, so each word's edges are one exclusive or, read by bit scans;
// a word without edges costs one test. Out needs room for one edge a column and four more.
size_t RowEdges(const uint64_t* Bits, size_t Words, int32_t* Out) {
  size_t Count = 0;
  uint64_t Carry = 0;  // the last bit of the word before
  for (size_t w = 0; w < Words; ++w) {
    const uint64_t Word = Bits[w];
    uint64_t Edges = Word ^ ((Word << 1) | Carry);
    Carry = Word >> 63;
    const auto Base = static_cast<int32_t>(w * 64);
    for (; Edges != 0; Edges &= Edges - 1) Out[Count++] = Base + std::countr_zero(Edges);
  }
  if (Carry != 0) Out[Count++] = static_cast<int32_t>(Words * 64);
  return Count;
}

}  // namespace

// Each row is read as bits (RowBits.h) and its runs found from them by bit scans. A row equal to
// the one above it has the same runs, each touching only its own twin above, so such rows are
// counted and added to their sets at once.
std::vector<TPiece> FindPieces(const TRasterView& Raster) {
  const int32_t W = Raster.Width;
  const int32_t H = Raster.Height;
  if (W <= 0 || H <= 0) return {};
  // A row holds at most one run in two pixels, and one more for an odd width; room is kept for
  // one set in 64 pixels, which covers text and noisy scans, beyond which the sets grow.
  const size_t RunRoom = static_cast<size_t>(W) / 2 + 1;
  TPieceSets Sets(std::min(RunRoom * static_cast<size_t>(H),
                           static_cast<size_t>(W) * static_cast<size_t>(H) / 64 + 64));
  const TRowBits Rows(Raster);
  const size_t Words = Rows.Words();
  std::vector<uint64_t> Bits(Words), Before(Words);
  // The runs of the row above and of this row, each list closed by one that touches nothing.
  constexpr TRun kClosing{INT32_MAX, INT32_MAX, 0};
  std::vector<TRun> Above(RunRoom + 1, kClosing), Here(RunRoom + 1, kClosing);
  std::vector<int32_t> Edges(static_cast<size_t>(W) + 4);
  size_t AboveCount = 0;
  int32_t Repeats = 0;  // rows just passed that equal the row of the runs above
  auto AddRepeats = [&](int32_t Bottom) {
    for (size_t k = 0; k < AboveCount; ++k) {
      TRun& Run = Above[k];
      Run.Set = Sets.Find(Run.Set);
      Sets.Repeat(Run.Set, Run.Start, Run.End, Repeats, Bottom);
    }
    Repeats = 0;
  };
  for (int32_t y = 0; y < H; ++y) {
    Rows.Row(y, Bits.data());
    if (y > 0 && Bits == Before) {
      ++Repeats;
      continue;
    }
    if (Repeats > 0) AddRepeats(y - 1);
    const size_t EdgeCount = RowEdges(Bits.data(), Words, Edges.data());
    size_t First = 0;  // the first run above that can still touch a run of this row
    for (size_t e = 0; e < EdgeCount; e += 2) {
      const int32_t x = Edges[e];
      const int32_t End = Edges[e + 1] - 1;
      // A run above touches this one, diagonally included, when it reaches x - 1 .. End + 1.
      while (Above[First].End < x - 1) ++First;
      uint32_t Set;
      size_t k = First;
      if (Above[k].Start <= End + 1) {
        Set = Sets.Find(Above[k].Set);
        for (++k; Above[k].Start <= End + 1; ++k) Set = Sets.Union(Set, Above[k].Set);
        Sets.Extend(Set, x, End, y);
      } else {
        Set = Sets.Add(x, End, y);
      }
      Here[e / 2] = {x, End, Set};
    }
    AboveCount = EdgeCount / 2;
    Here[AboveCount] = kClosing;
    std::swap(Above, Here);
    std::swap(Bits, Before);
  }
  if (Repeats > 0) AddRepeats(H - 1);
  return std::move(Sets).Roots();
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
