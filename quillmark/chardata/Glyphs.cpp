#include "Glyphs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <map>
#include <unordered_map>

#include "Raster.h"
#include "RowBits.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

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

// The columns of the edges in Edges[0 .. Words - 1], word by word; Before[w] gets the count of
// edges before word w.
uint32_t EdgeColumns(const uint64_t* Edges, size_t Words, uint32_t* Before, int32_t* Out) {
  uint32_t Count = 0;
  for (size_t w = 0; w < Words; ++w) {
    Before[w] = Count;
    const auto Base = static_cast<int32_t>(w * 64);
    for (uint64_t E = Edges[w]; E != 0; E &= E - 1) Out[Count++] = Base + std::countr_zero(E);
  }
  return Count;
}

#ifdef __x86_64__
// Byte value -> the positions of its set bits, one byte each, lowest first.
constexpr std::array<uint64_t, 256> kBitPositions = [] {
  std::array<uint64_t, 256> Table{};
  for (unsigned Byte = 0; Byte < 256; ++Byte)
    for (unsigned Bit = 0, k = 0; Bit < 8; ++Bit)
      if ((Byte >> Bit) & 1) Table[Byte] |= uint64_t{Bit} << (8 * k++);
  return Table;
}();

// The same eight bits at a time: each byte's positions come from the table, widened and stored
// eight at once, and Out moves on by the byte's bit count, so no branch depends on how many
// edges a word holds, as the scan loop's end does; this reads the edges of text and of noisy
// scans in half the time. Out needs room for seven columns past the last edge.
__attribute__((target("avx2,popcnt,bmi"))) uint32_t EdgeColumnsAvx2(const uint64_t* Edges,
                                                                    size_t Words, uint32_t* Before,
                                                                    int32_t* Out) {
  uint32_t Count = 0;
  for (size_t w = 0; w < Words; ++w) {
    Before[w] = Count;
    uint64_t E = Edges[w];
    if (E == 0) continue;
    __m256i Base = _mm256_set1_epi32(static_cast<int32_t>(w * 64));
    for (int Byte = 0; Byte < 8; ++Byte, E >>= 8) {
      const auto* Packed = reinterpret_cast<const __m128i*>(&kBitPositions[E & 0xFF]);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + Count),
                          _mm256_add_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(Packed)), Base));
      Count += static_cast<uint32_t>(std::popcount(E & 0xFF));
      Base = _mm256_add_epi32(Base, _mm256_set1_epi32(8));
    }
  }
  return Count;
}
#endif

// The runs of one row of ink from its bits (the bits past the width clear), as their edges: the
// column where each run begins and the column after its end, in turn, so that run k lies from
// Columns[2k] to Columns[2k + 1] - 1. A bit differs from the one before it exactly at an edge,
// so each word's edges are one exclusive or, whose columns are read out by bit scans or a
// table. The edge words are kept with the count of edges before each, so that the row below can
// count edges left of any column.
class TRowRuns {
 public:
  // Room for an edge in every column and the one after the last, and the AVX2 reader's spare.
  TRowRuns(size_t Words, int32_t Width)
      : FEdges(Words + 1), FBefore(Words + 1), FColumns(static_cast<size_t>(Width) + 12) {}

  // Avx2: whether the edges may be read with AVX2 and the bit instructions.
  void Read(const uint64_t* Bits, size_t Words, bool Avx2) {
    uint64_t Carry = 0;  // the last bit of the word before
    for (size_t w = 0; w < Words; ++w) {
      FEdges[w] = Bits[w] ^ ((Bits[w] << 1) | Carry);
      Carry = Bits[w] >> 63;
    }
    FEdges[Words] = Carry;  // a run that reaches the last bit of the last word ends after it
#ifdef __x86_64__
    uint32_t Count = (Avx2 ? EdgeColumnsAvx2 : EdgeColumns)(FEdges.data(), Words, FBefore.data(),
                                                            FColumns.data());
#else
    uint32_t Count = EdgeColumns(FEdges.data(), Words, FBefore.data(), FColumns.data());
#endif
    FBefore[Words] = Count;
    if (Carry != 0) FColumns[Count++] = static_cast<int32_t>(Words * 64);
    FCount = Count / 2;
  }
  // The row's runs, and the first and last column of one of them.
  uint32_t Count() const {
    return FCount;
  }
  int32_t Start(uint32_t Run) const {
    return FColumns[2 * Run];
  }
  int32_t End(uint32_t Run) const {
    return FColumns[2 * Run + 1] - 1;
  }
  // The runs of this row that touch a run from Left to Right of the row below, diagonally
  // included (those reaching column Left - 1 .. Right + 1): runs First .. Last - 1. Run k's
  // edges are edges 2k and 2k + 1, so the runs that end before Left - 1 are half the edges left
  // of Left, rounded down, and the runs that begin by Right + 1 half the edges left of
  // Right + 2, rounded up.
  std::pair<uint32_t, uint32_t> Touching(int32_t Left, int32_t Right) const {
    return {EdgesBefore(static_cast<uint32_t>(Left)) / 2,
            (EdgesBefore(static_cast<uint32_t>(Right) + 2) + 1) / 2};
  }

 private:
  uint32_t EdgesBefore(uint32_t Column) const {
    const uint64_t Below = (uint64_t{1} << (Column % 64)) - 1;
    return FBefore[Column / 64] + static_cast<uint32_t>(std::popcount(FEdges[Column / 64] & Below));
  }
  std::vector<uint64_t> FEdges;
  std::vector<uint32_t> FBefore;
  std::vector<int32_t> FColumns;
  uint32_t FCount = 0;
};

// Each row is read as bits (RowBits.h) and its runs found from them by bit scans; the runs above
// that touch a run are counted out of the edges above, with no search. A row equal to the one
// above it has the same runs, each touching only its own twin above, so such rows are counted
// and added to their sets at once. Inlined into the builds below for each kind of processor;
// Avx2 only where the processor has AVX2 and the bit instructions.
[[gnu::always_inline]] inline std::vector<TPiece> Pieces(const TRasterView& Raster, bool Avx2) {
  const int32_t W = Raster.Width;
  const int32_t H = Raster.Height;
  if (W <= 0 || H <= 0) return {};
  // A row holds at most one run in two pixels, and one more for an odd width; room is kept for
  // one set in 64 pixels, which covers text and noisy scans, beyond which the sets grow.
  const size_t RunRoom = static_cast<size_t>(W) / 2 + 1;
  TPieceSets Sets(std::min(RunRoom * static_cast<size_t>(H),
                           static_cast<size_t>(W) * static_cast<size_t>(H) / 64 + 64));
  const TRowBits Rows(Raster, Avx2);
  const size_t Words = Rows.Words();
  std::vector<uint64_t> Bits(Words), Before(Words);
  TRowRuns Above(Words, W), Here(Words, W);
  std::vector<uint32_t> AboveSets(RunRoom), HereSets(RunRoom);  // each run's set
  int32_t Repeats = 0;  // rows just passed that equal the row of the runs above
  auto AddRepeats = [&](int32_t Bottom) {
    for (uint32_t k = 0; k < Above.Count(); ++k) {
      AboveSets[k] = Sets.Find(AboveSets[k]);
      Sets.Repeat(AboveSets[k], Above.Start(k), Above.End(k), Repeats, Bottom);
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
    Here.Read(Bits.data(), Words, Avx2);
    for (uint32_t r = 0; r < Here.Count(); ++r) {
      const int32_t x = Here.Start(r);
      const int32_t End = Here.End(r);
      const auto [First, Last] = Above.Touching(x, End);
      uint32_t Set;
      if (First < Last) {
        Set = Sets.Find(AboveSets[First]);
        for (uint32_t k = First + 1; k < Last; ++k) Set = Sets.Union(Set, AboveSets[k]);
        Sets.Extend(Set, x, End, y);
      } else {
        Set = Sets.Add(x, End, y);
      }
      HereSets[r] = Set;
    }
    std::swap(Above, Here);
    std::swap(AboveSets, HereSets);
    std::swap(Bits, Before);
  }
  if (Repeats > 0) AddRepeats(H - 1);
  return std::move(Sets).Roots();
}

#ifdef __x86_64__
// The same with the processor's bit counts, which the plain x86-64 build lacks (without them a
// count is a dozen instructions, and text takes half as long again), and with AVX2 as well.
__attribute__((target("popcnt"))) std::vector<TPiece> PiecesPopcnt(const TRasterView& Raster) {
  return Pieces(Raster, false);
}
__attribute__((target("avx2,popcnt,bmi"))) std::vector<TPiece> PiecesAvx2(
    const TRasterView& Raster) {
  return Pieces(Raster, true);
}
#endif

}  // namespace

std::vector<TPiece> FindPieces(const TRasterView& Raster, bool Avx2) {
#ifdef __x86_64__
  static const bool HasPopcnt = __builtin_cpu_supports("popcnt");
  static const bool HasAvx2 = HasPopcnt && TRowBits::CpuHasAvx2() && __builtin_cpu_supports("bmi");
  if (Avx2 && HasAvx2) return PiecesAvx2(Raster);
  if (HasPopcnt) return PiecesPopcnt(Raster);
#endif
  return Pieces(Raster, false);
}

namespace {

// A row span, Top to Bottom inclusive; empty while Top > Bottom.
struct TRows {
  int32_t Top = std::numeric_limits<int32_t>::max();
  int32_t Bottom = std::numeric_limits<int32_t>::min();
  void Add(const TRect& Box) {
    Top = std::min(Top, Box.Top);
    Bottom = std::max(Bottom, Box.Bottom);
  }
  // Centres are doubled, so that a half row needs no fraction.
  bool HoldsCentre(int64_t Centre2) const {
    return 2 * int64_t{Top} <= Centre2 && Centre2 <= 2 * int64_t{Bottom};
  }
  int64_t Shared(const TRect& Box) const {
    return std::max<int64_t>(0, int64_t{std::min(Bottom, Box.Bottom)} - std::max(Top, Box.Top) + 1);
  }
  int64_t CentreDistance(int64_t Centre2) const {
    const int64_t Mine = int64_t{Top} + Bottom;
    return Mine > Centre2 ? Mine - Centre2 : Centre2 - Mine;
  }
};

int64_t Centre2(const TRect& Box) {
  return int64_t{Box.Top} + Box.Bottom;
}

struct TLine {
  std::vector<size_t> Members;                          // boxes, in order of their left column
  int32_t Tallest = 0;                                  // the height of its tallest box
  int32_t Right = std::numeric_limits<int32_t>::min();  // its rightmost column
};

// The lines of some pieces (see Glyphs.h), each a list of the pieces' numbers in order of their
// left column, the lines in reading order.
class TLineFinder {
 public:
  explicit TLineFinder(std::span<const TPiece> Pieces) {
    for (const TPiece& Piece : Pieces) FBoxes.push_back(Piece.Box);
    FLineOf.assign(FBoxes.size(), 0);
    // The usual piece height: that of the piece holding the middle ink pixel, so that specks of
    // noise, however many, do not set it.
    std::vector<std::pair<int32_t, int64_t>> Heights;  // height, ink pixels
    int64_t Cells = 0;
    for (const TPiece& Piece : Pieces) {
      Heights.push_back({Piece.Box.Bottom - Piece.Box.Top + 1, Piece.Cells});
      Cells += Piece.Cells;
    }
    std::sort(Heights.begin(), Heights.end());
    int64_t Typical = 1;
    for (int64_t Seen = 0; const auto& [Height, Count] : Heights)
      if ((Seen += Count) * 2 >= Cells) {
        Typical = Height;
        break;
      }
    FNear = 3 * Typical;
    FTall = 5 * Typical / 2;
    FResume = 12 * Typical;
    FResumeHeight = 4 * Typical;
    FSmall = Typical;
  }

  std::vector<std::vector<size_t>> Lines() {
    std::vector<size_t> Order, Loose;
    for (size_t i = 0; i < FBoxes.size(); ++i) (IsSmall(FBoxes[i]) ? Loose : Order).push_back(i);
    const auto ByLeft = [this](size_t A, size_t B) {
      return FBoxes[A].Left != FBoxes[B].Left ? FBoxes[A].Left < FBoxes[B].Left
                                              : FBoxes[A].Top < FBoxes[B].Top;
    };
    std::sort(Order.begin(), Order.end(), ByLeft);
    for (const size_t Box : Order) Add(Box, LineFor(FBoxes[Box]));
    SettleMarks(std::move(Loose));
    return InReadingOrder();
  }

 private:
  // The rows of Line's boxes near Box: those that end within FNear columns left of it, and
  // always its last box (boxes come in order of their left column, so none begins right of
  // Box). For a box of usual height, boxes far taller than usual (ink that joins two lines, a
  // rule down the page) are left out, so that one of them does not join the lines after it.
  TRows RowsNear(const TLine& Line, const TRect& Box) const {
    const bool TallBox = IsTall(Box);
    TRows Rows;
    for (size_t k = Line.Members.size(); k-- > 0;) {
      const TRect& Member = FBoxes[Line.Members[k]];
      if (k + 1 < Line.Members.size() && Member.Right < Box.Left - FNear) break;
      if (TallBox || !IsTall(Member)) Rows.Add(Member);
    }
    return Rows;
  }
  bool IsTall(const TRect& Box) const { return int64_t{Box.Bottom} - Box.Top + 1 > FTall; }
  bool IsSmall(const TRect& Box) const { return 3 * (int64_t{Box.Bottom} - Box.Top + 1) < FSmall; }

  // The rows of Line at its right end.
  TRows RowsAtEnd(const TLine& Line) const { return RowsNear(Line, FBoxes[Line.Members.back()]); }

  // The line that Box joins (see Glyphs.h), a new one when none takes it.
  size_t LineFor(const TRect& Box) {
    const int64_t Centre = Centre2(Box);
    std::optional<size_t> Best, Mark;
    std::pair<int64_t, int64_t> BestFit, MarkFit;
    // Lines with a box near Box; the others retire, and may be taken up again after a gap.
    for (size_t k = 0; k < FActive.size();) {
      TLine& Line = FLines[FActive[k]];
      if (Line.Right < Box.Left - FNear) {
        const TRows End = RowsAtEnd(Line);
        FRetired.emplace(End.Top, TRetired{FActive[k], End});
        FActive[k] = FActive.back();
        FActive.pop_back();
        continue;
      }
      const TRows Rows = RowsNear(Line, Box);
      // Of the lines that hold its centre, the one that shares most rows with Box, then the
      // one whose rows are centred closest: so a line of marks does not take a letter beside
      // them from the line of text around it.
      const std::pair<int64_t, int64_t> Fit{-Rows.Shared(Box), Rows.CentreDistance(Centre)};
      if (Rows.HoldsCentre(Centre) &&
          (!Best || Fit < BestFit || (Fit == BestFit && FActive[k] < *Best))) {
        Best = FActive[k];
        BestFit = Fit;
      }
      // Else the one that shares at least half of Box's rows, for a centre just outside them:
      // a comma under a word without descenders, the bar of ! beside letters without ascenders.
      if (2 * Rows.Shared(Box) >= int64_t{Box.Bottom} - Box.Top + 1 &&
          (!Mark || Fit < MarkFit || (Fit == MarkFit && FActive[k] < *Mark))) {
        Mark = FActive[k];
        MarkFit = Fit;
      }
      ++k;
    }
    if (Best) return *Best;
    if (Mark) return *Mark;
    // A line that stopped short of Box on its rows, the word after a wide gap.
    auto Resumed = FRetired.end();
    for (auto It = FRetired.lower_bound(static_cast<int32_t>(
             std::max<int64_t>(std::numeric_limits<int32_t>::min(), Centre / 2 - FResumeHeight)));
         It != FRetired.end() && 2 * int64_t{It->first} <= Centre; ++It) {
      const TRetired& Candidate = It->second;
      if (!Candidate.End.HoldsCentre(Centre) ||
          Box.Left - int64_t{FLines[Candidate.Line].Right} > FResume)
        continue;
      if (Resumed == FRetired.end() ||
          Candidate.End.CentreDistance(Centre) < Resumed->second.End.CentreDistance(Centre))
        Resumed = It;
    }
    if (Resumed != FRetired.end()) {
      const size_t Line = Resumed->second.Line;
      FRetired.erase(Resumed);
      FActive.push_back(Line);
      return Line;
    }
    FLines.emplace_back();
    FActive.push_back(FLines.size() - 1);
    return FLines.size() - 1;
  }

  void Add(size_t Box, size_t Line) {
    TLine& To = FLines[Line];
    const TRect& Rect = FBoxes[Box];
    const auto At =
        std::upper_bound(To.Members.begin(), To.Members.end(), Box,
                         [this](size_t A, size_t B) { return FBoxes[A].Left < FBoxes[B].Left; });
    To.Members.insert(At, Box);
    FLineOf[Box] = Line;
    To.Tallest = std::max(To.Tallest, Rect.Bottom - Rect.Top + 1);
    To.Right = std::max(To.Right, Rect.Right);
  }

  // Pieces under a third of the usual height (dots, the bars of =, a hyphen, specks) and lines
  // of marks alone (their tallest piece under two fifths of a line's usual tallest: quotes)
  // join the nearest line at most half a usual line height above or below each; the others
  // make a line each. Lines of one or two pieces are looked at again first (see Glyphs.h).
  void SettleMarks(std::vector<size_t> Loose) {
    // The usual tallest piece of a line, counted over pieces so that lines of a few marks do
    // not outweigh lines of text.
    std::vector<int32_t> Tallest;
    for (const TLine& Line : FLines)
      Tallest.insert(Tallest.end(), Line.Members.size(), Line.Tallest);
    const auto Middle = Tallest.begin() + static_cast<ptrdiff_t>(Tallest.size() / 2);
    std::nth_element(Tallest.begin(), Middle, Tallest.end());
    const int64_t Typical = Tallest.empty() ? 1 : std::max(*Middle, 1);
    for (TLine& Line : FLines)
      if (5 * int64_t{Line.Tallest} < 2 * Typical) {
        Loose.insert(Loose.end(), Line.Members.begin(), Line.Members.end());
        Line.Members.clear();
      }
    // The lines' pieces by the cells of a grid, so that each piece to place looks at its
    // neighbourhood only.
    const int64_t Cell = std::max<int64_t>(FNear, Typical);
    std::unordered_map<uint64_t, std::vector<uint32_t>> Grid;  // pieces
    const auto Key = [](int64_t Col, int64_t Row) {
      return (static_cast<uint64_t>(Col) << 32) ^ static_cast<uint32_t>(Row);
    };
    for (size_t Line = 0; Line < FLines.size(); ++Line)
      for (const size_t Box : FLines[Line].Members) {
        const TRect& B = FBoxes[Box];
        for (int64_t Col = B.Left / Cell; Col <= B.Right / Cell; ++Col)
          for (int64_t Row = B.Top / Cell; Row <= B.Bottom / Cell; ++Row)
            Grid[Key(Col, Row)].push_back(static_cast<uint32_t>(Box));
      }
    std::unordered_map<uint32_t, TRows> Near;
    // The rows near B, on both sides, of each line with a piece there (Few: of more than two).
    const auto FindNear = [&](const TRect& B, bool Few) {
      Near.clear();
      for (int64_t Col = (B.Left - FNear) / Cell; Col <= (B.Right + FNear) / Cell; ++Col)
        for (int64_t Row = (B.Top - Typical) / Cell; Row <= (B.Bottom + Typical) / Cell; ++Row) {
          const auto It = Grid.find(Key(Col, Row));
          if (It == Grid.end()) continue;
          for (const uint32_t Member : It->second) {
            const TRect& M = FBoxes[Member];
            const size_t Line = FLineOf[Member];  // where the piece is now
            if (M.Right >= B.Left - FNear && M.Left <= B.Right + FNear && !IsTall(M) &&
                (!Few || FLines[Line].Members.size() > 2))
              Near[static_cast<uint32_t>(Line)].Add(M);
          }
        }
    };
    // A line of one or two pieces that the sweep started for want of the pieces right of them
    // (an apostrophe before the t of "isn't"): a piece joins the line whose rows near it on
    // both sides take it as the sweep's rule has it.
    for (size_t Line = 0; Line < FLines.size(); ++Line) {
      std::vector<size_t>& Members = FLines[Line].Members;
      if (Members.empty() || Members.size() > 2) continue;
      std::vector<size_t> Staying;
      for (const size_t Box : Members) {
        const TRect& B = FBoxes[Box];
        FindNear(B, true);
        std::optional<uint32_t> Held, Shares;
        std::pair<int64_t, int64_t> HeldFit, SharesFit;
        for (const auto& [Other, Rows] : Near) {
          const std::pair<int64_t, int64_t> Fit{-Rows.Shared(B), Rows.CentreDistance(Centre2(B))};
          if (Rows.HoldsCentre(Centre2(B)) && (!Held || Fit < HeldFit)) {
            Held = Other;
            HeldFit = Fit;
          }
          if (2 * Rows.Shared(B) >= int64_t{B.Bottom} - B.Top + 1 && (!Shares || Fit < SharesFit)) {
            Shares = Other;
            SharesFit = Fit;
          }
        }
        if (Held || Shares)
          Add(Box, Held ? *Held : *Shares);
        else
          Staying.push_back(Box);
      }
      FLines[Line].Members = std::move(Staying);
    }
    std::vector<std::pair<size_t, size_t>> Moves;  // loose piece, line
    for (const size_t Box : Loose) {
      const TRect& B = FBoxes[Box];
      FindNear(B, false);
      // Of the lines at most half a usual line height away, the one whose rows there are
      // centred closest to the mark: where lines lie close, the dot of a j nearer the
      // descenders above than the stem below still goes with its stem. Marks stand over their
      // line more often than under it: on a tie, the line below.
      std::optional<uint32_t> Best;
      int64_t BestDistance = 0;
      int32_t BestTop = 0;
      for (const auto& [Line, Rows] : Near) {
        const int64_t Gap = std::max<int64_t>(
            {0, int64_t{Rows.Top} - B.Bottom - 1, int64_t{B.Top} - Rows.Bottom - 1});
        if (2 * Gap > Typical) continue;
        const int64_t Distance = Rows.CentreDistance(Centre2(B));
        if (!Best || Distance < BestDistance ||
            (Distance == BestDistance &&
             (Rows.Top > BestTop || (Rows.Top == BestTop && Line < *Best)))) {
          Best = Line;
          BestDistance = Distance;
          BestTop = Rows.Top;
        }
      }
      if (Best)
        Moves.push_back({Box, *Best});
      else
        Moves.push_back({Box, FLines.size() + Moves.size()});  // a line of its own
    }
    for (const auto& [Box, Line] : Moves) {
      if (Line >= FLines.size()) FLines.resize(Line + 1);
      Add(Box, Line);
    }
  }

  // Lines from the top down by the rows at their start, then from the left.
  std::vector<std::vector<size_t>> InReadingOrder() {
    struct TKey {
      int64_t Centre;
      int32_t Left;
      size_t Line;
    };
    std::vector<TKey> Keys;
    for (size_t i = 0; i < FLines.size(); ++i) {
      const std::vector<size_t>& Members = FLines[i].Members;
      if (Members.empty()) continue;
      const TRect& First = FBoxes[Members.front()];
      TRows Start;
      for (const size_t Box : Members) {
        if (FBoxes[Box].Left > First.Left + FNear) break;
        Start.Add(FBoxes[Box]);
      }
      Keys.push_back({int64_t{Start.Top} + Start.Bottom, First.Left, i});
    }
    std::sort(Keys.begin(), Keys.end(), [](const TKey& A, const TKey& B) {
      return A.Centre != B.Centre ? A.Centre < B.Centre : A.Left < B.Left;
    });
    std::vector<std::vector<size_t>> Out;
    for (const TKey& Key : Keys) Out.push_back(std::move(FLines[Key.Line].Members));
    return Out;
  }

  struct TRetired {
    size_t Line;
    TRows End;
  };
  std::vector<TRect> FBoxes;
  std::vector<size_t> FLineOf;  // per box, the line it was last added to
  int64_t FNear = 3;            // columns within which a box counts as near another
  int64_t FTall = 2;            // rows of a box far taller than usual
  int64_t FSmall = 1;           // the usual piece height
  int64_t FResume = 12;         // the widest gap after which a line is taken up again
  int64_t FResumeHeight = 4;    // the tallest end of a line that is taken up again
  std::vector<TLine> FLines;
  std::vector<size_t> FActive;                // lines with a box near the last one placed
  std::multimap<int32_t, TRetired> FRetired;  // the others, by the top of their end
};

}  // namespace

std::vector<TGlyph> GroupGlyphs(std::span<const TPiece> Pieces) {
  std::vector<TRect> Boxes;
  for (const TPiece& Piece : Pieces) Boxes.push_back(Piece.Box);
  std::vector<TGlyph> Glyphs;
  for (const std::vector<size_t>& Line : TLineFinder(Pieces).Lines()) {
    TRows Rows;
    for (const size_t Box : Line) Rows.Add(Boxes[Box]);
    // Members come in order of their left column.
    for (size_t i = 0; i < Line.size();) {
      TRect Glyph = Boxes[Line[i]];
      // A piece joins when it shares a column with the glyph so far, or when it begins in the
      // very next column within the glyph's rows and is at most half as tall: the serif at the
      // top of a v, y or w that a thin stroke, gone under a dark ink level, parted from it.
      const auto Joins = [&Glyph](const TRect& Box) {
        if (Box.Left <= Glyph.Right) return true;
        return Box.Left - 1 == Glyph.Right && Box.Top >= Glyph.Top && Box.Bottom <= Glyph.Bottom &&
               2 * (int64_t{Box.Bottom} - Box.Top + 1) <= int64_t{Glyph.Bottom} - Glyph.Top + 1;
      };
      for (++i; i < Line.size() && Joins(Boxes[Line[i]]); ++i) {
        const TRect& Box = Boxes[Line[i]];
        Glyph.Top = std::min(Glyph.Top, Box.Top);
        Glyph.Right = std::max(Glyph.Right, Box.Right);
        Glyph.Bottom = std::max(Glyph.Bottom, Box.Bottom);
      }
      Glyphs.push_back({Glyph, Rows.Top, Rows.Bottom});
    }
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
    // Lines of a turned page share rows, so the first such glyph is looked for from the start.
    After =
        static_cast<size_t>(std::find_if(Glyphs.begin(), Glyphs.end(), AtOrAfter) - Glyphs.begin());
    Before = After;
  }
  if (Forward) return After < Glyphs.size() ? std::optional(After) : std::nullopt;
  return Before > 0 ? std::optional(Before - 1) : std::nullopt;
}
