#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Glyphs.h"
#include "PlainPieces.h"

// Failures show pieces and glyphs by their rectangles.
inline void PrintTo(const TPiece& Piece, std::ostream* Out) {
  *Out << "{" << Piece.Box.Left << "," << Piece.Box.Top << "," << Piece.Box.Right << ","
       << Piece.Box.Bottom << " cells " << Piece.Cells << "}";
}

inline void PrintTo(const TGlyph& Glyph, std::ostream* Out) {
  *Out << "{" << Glyph.Box.Left << "," << Glyph.Box.Top << "," << Glyph.Box.Right << ","
       << Glyph.Box.Bottom << " line " << Glyph.LineTop << ".." << Glyph.LineBottom << "}";
}

namespace {

// A picture written as text rows, '/' between rows: '#' black, 'g' the almost-white
// (254, 255, 255), anything else white. Padding bytes after each row stand for a wider stride.
struct TTextPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  ptrdiff_t Stride = 0;
  std::vector<uint8_t> Bits;

  explicit TTextPicture(const std::string& Text, int32_t Padding = 0) {
    std::vector<std::string> Rows(1);
    for (char C : Text) {
      if (C == '/')
        Rows.emplace_back();
      else if (C != ' ')
        Rows.back() += C;
    }
    Width = static_cast<int32_t>(Rows[0].size());
    Height = static_cast<int32_t>(Rows.size());
    Stride = Width * 3 + Padding;
    Bits.assign(static_cast<size_t>(Stride) * Height, 255);
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) {
        uint8_t* P = &Bits[static_cast<size_t>(y * Stride + x * 3)];
        if (Rows[y].at(x) == '#') P[0] = P[1] = P[2] = 0;
        if (Rows[y].at(x) == 'g') P[0] = 254;
      }
  }
  TRasterView View() const { return {Bits.data(), Width, Height, Stride}; }
};

TEST(FindingGlyphs, PiecesAreInkConnectedThroughTheirEightNeighbours) {
  struct {
    const char* Name;
    const char* Picture;
    std::vector<TPiece> Pieces;
  } const Cases[] = {
      {"all white", "..../....", {}},
      {"one pixel", "..../.#..", {{{1, 1, 1, 1}, 1}}},
      {"the almost-white pixel is ink", "...g", {{{3, 0, 3, 0}, 1}}},
      {"diagonal down", "#./.#", {{{0, 0, 1, 1}, 2}}},
      {"diagonal up", ".#/#.", {{{0, 0, 1, 1}, 2}}},
      {"a white column parts them", "#.#/#.#", {{{0, 0, 0, 1}, 2}, {{2, 0, 2, 1}, 2}}},
      // Two runs begin apart and meet in the last row: one piece, counted once.
      {"U", "#.#/#.#/###", {{{0, 0, 2, 2}, 7}}},
      {"W joins three tops", "#.#.#/#.#.#/.#.#.", {{{0, 0, 4, 2}, 8}}},
      {"ring with a dot inside",
       "#####/#...#/#.#.#/#...#/#####",
       {{{0, 0, 4, 4}, 16}, {{2, 2, 2, 2}, 1}}},
      // Wider than a skipped word of white, ink in the last column.
      {"long white then the edge", "..........#/...........", {{{10, 0, 10, 0}, 1}}},
      {"rows touching only at the corner",
       "##....../..###.../.......#",
       {{{0, 0, 4, 1}, 5}, {{7, 2, 7, 2}, 1}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const int32_t Padding : {0, 5}) {
      const TTextPicture Picture(Case.Picture, Padding);
      EXPECT_EQ(FindPieces(Picture.View()), Case.Pieces);
    }
  }
}

// Random pictures of every density, with and without row padding and in grey levels, agree
// with the flood fill piece for piece, in the same order.
TEST(FindingGlyphs, PiecesAgreeWithAFloodFillOnRandomPictures) {
  std::mt19937 Random(20261216);
  for (int Round = 0; Round < 3000; ++Round) {
    const int32_t W = std::uniform_int_distribution<int32_t>(1, 40)(Random);
    const int32_t H = std::uniform_int_distribution<int32_t>(1, 30)(Random);
    const int32_t Padding = Round % 3;
    const double Density = std::uniform_real_distribution<double>(0.02, 0.9)(Random);
    std::bernoulli_distribution IsInk(Density);
    std::uniform_int_distribution<int> Byte(0, 255);
    std::vector<uint8_t> Bits(static_cast<size_t>(W * 3 + Padding) * H, 255);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        if (IsInk(Random)) {
          uint8_t* P = &Bits[static_cast<size_t>(y * (W * 3 + Padding) + x * 3)];
          P[Byte(Random) % 3] = static_cast<uint8_t>(Byte(Random) % 255);  // never 255
        }
    const TRasterView View{Bits.data(), W, H, W * 3 + Padding};
    const std::vector<TPiece> Expected = FloodFillPieces(View);
    ASSERT_EQ(FindPieces(View), Expected) << "round " << Round << ", " << W << " x " << H;
  }
}

// Line 1 (rows 0 to 6): i, j, =, :, %, a tall bracket, then two short letters beside it.
// Line 2 (rows 7 to 9) begins in the row below line 1 and touches none of its ink.
const char* const kPage =
    "#...#............##...........;"
    ".................#............;"
    "#...#.###.#.#..#.#............;"
    "#...#.........#..#............;"
    "#...#.###....#...#............;"
    "#...#.....#.#..#.#..##.##.....;"
    "#.###............##.##.##.....;"
    "......##..................##..;"
    "......##..................##..;"
    "......##......................";

std::string Rows(const char* Text) {
  std::string Out(Text);
  for (char& C : Out)
    if (C == ';') C = '/';
  return Out;
}

TEST(FindingGlyphs, GlyphsGroupPiecesByLineAndColumnsInReadingOrder) {
  struct {
    const char* Name;
    std::string Picture;
    std::vector<TGlyph> Glyphs;
  } const Cases[] = {
      {"page",
       Rows(kPage),
       {
           {{0, 0, 0, 6}, 0, 6},    // i: dot and stem
           {{2, 0, 4, 6}, 0, 6},    // j: dot and hooked stem
           {{6, 2, 8, 4}, 0, 6},    // =: two bars
           {{10, 2, 10, 5}, 0, 6},  // :
           {{12, 2, 15, 5}, 0, 6},  // %: two dots and a stroke
           {{17, 0, 18, 6}, 0, 6},  // [: taller than the letters beside it
           {{20, 5, 21, 6}, 0, 6},  // two short letters
           {{23, 5, 24, 6}, 0, 6},
           {{6, 7, 7, 9}, 7, 9},  // line 2, touching line 1
           {{26, 7, 27, 8}, 7, 9},
       }},
      // A bracket reaching over two lines joins them into one; inside it the letters stacked
      // in the same columns make one glyph each.
      {"bracket over two lines",
       "#.##.##/#.##.##/#....../#.##.##/#.##.##",
       {{{0, 0, 0, 4}, 0, 4}, {{2, 0, 3, 4}, 0, 4}, {{5, 0, 6, 4}, 0, 4}}},
      {"the same two lines without it",
       "..##.##/..##.##/......./..##.##/..##.##",
       {{{2, 0, 3, 1}, 0, 1}, {{5, 0, 6, 1}, 0, 1}, {{2, 3, 3, 4}, 3, 4}, {{5, 3, 6, 4}, 3, 4}}},
      // Column spans that overlap only through a third piece still make one glyph.
      {"chained overlap",
       "#.##...../#..###.../#....##..",
       {{{0, 0, 0, 2}, 0, 2}, {{2, 0, 6, 2}, 0, 2}}},
      // A serif parted from its v in the very next column joins it; a piece there that is
      // more than half as tall, or that reaches below the glyph's rows (a comma), does not.
      {"parted serif",
       "#...#.##..##./#...#.#...#../#.....#.#.#../.#.#..#.#.#../..#...#.#.#.#/............#",
       {{{0, 0, 4, 4}, 0, 5},
        {{6, 0, 7, 4}, 0, 5},
        {{8, 2, 8, 4}, 0, 5},
        {{10, 0, 11, 4}, 0, 5},
        {{12, 4, 12, 5}, 0, 5}}},
      {"dots on two lines",
       "#.#./..../.#.#",
       {{{0, 0, 0, 0}, 0, 0}, {{2, 0, 2, 0}, 0, 0}, {{1, 2, 1, 2}, 2, 2}, {{3, 2, 3, 2}, 2, 2}}},
      {"no ink", "..../....", {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TTextPicture Picture(Case.Picture);
    EXPECT_EQ(FindGlyphs(Picture.View()), Case.Glyphs);
  }
}

// A piece joins the line whose rows near it hold its centre, so lines of a turned page keep
// apart although their whole row spans overlap; marks whose centre lies outside every line
// join the line beside them.
TEST(FindingGlyphs, LinesFollowTheirRowsNearEachPieceAndMarksJoinTheirLine) {
  struct {
    const char* Name;
    std::string Picture;
    std::vector<TGlyph> Glyphs;
  } const Cases[] = {
      // Each line rises a row every two letters; the first line's rows 0 to 4 reach the
      // second's top row.
      {"two lines rising to the right",
       "............##.##/"
       "......##.##.##.##/"
       "##.##.##.##.##.##/"
       "##.##.##.##....../"
       "##.##.......##.##/"
       "......##.##.##.##/"
       "##.##.##.##.##.##/"
       "##.##.##.##....../"
       "##.##............",
       {{{0, 2, 1, 4}, 0, 4},
        {{3, 2, 4, 4}, 0, 4},
        {{6, 1, 7, 3}, 0, 4},
        {{9, 1, 10, 3}, 0, 4},
        {{12, 0, 13, 2}, 0, 4},
        {{15, 0, 16, 2}, 0, 4},
        {{0, 6, 1, 8}, 4, 8},
        {{3, 6, 4, 8}, 4, 8},
        {{6, 5, 7, 7}, 4, 8},
        {{9, 5, 10, 7}, 4, 8},
        {{12, 4, 13, 6}, 4, 8},
        {{15, 4, 16, 6}, 4, 8}}},
      {"two lines falling to the right",
       "##.##............/"
       "##.##.##.##....../"
       "##.##.##.##.##.##/"
       "......##.##.##.##/"
       "##.##.......##.##/"
       "##.##.##.##....../"
       "##.##.##.##.##.##/"
       "......##.##.##.##/"
       "............##.##",
       {{{0, 0, 1, 2}, 0, 4},
        {{3, 0, 4, 2}, 0, 4},
        {{6, 1, 7, 3}, 0, 4},
        {{9, 1, 10, 3}, 0, 4},
        {{12, 2, 13, 4}, 0, 4},
        {{15, 2, 16, 4}, 0, 4},
        {{0, 4, 1, 6}, 4, 8},
        {{3, 4, 4, 6}, 4, 8},
        {{6, 5, 7, 7}, 4, 8},
        {{9, 5, 10, 7}, 4, 8},
        {{12, 6, 13, 8}, 4, 8},
        {{15, 6, 16, 8}, 4, 8}}},
      // The dot lies a row above a word without tall letters: it joins the word's line and
      // the stem under it.
      {"the dot of an i over a word without tall letters",
       "...#....../"
       ".........../"
       "##.#.##.##/"
       "##.#.##.##/"
       "##.#.##.##",
       {{{0, 2, 1, 4}, 0, 4}, {{3, 0, 3, 4}, 0, 4}, {{5, 2, 6, 4}, 0, 4}, {{8, 2, 9, 4}, 0, 4}}},
      {"a comma under a word without descenders",
       "##.##.../##.##.../##.##.../##.##.../......#.",
       {{{0, 0, 1, 3}, 0, 4}, {{3, 0, 4, 3}, 0, 4}, {{6, 4, 6, 4}, 0, 4}}},
      // Its centre lies above the letters' rows, but half of its rows are theirs.
      {"the bar of ! beside letters without tall ones",
       "......#/......#/##.##.#/##.##.#/##.##../##.##.#",
       {{{0, 2, 1, 5}, 0, 5}, {{3, 2, 4, 5}, 0, 5}, {{6, 0, 6, 5}, 0, 5}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TTextPicture Picture(Case.Picture);
    EXPECT_EQ(FindGlyphs(Picture.View()), Case.Glyphs);
  }
}

// Every ink cell of the page lies in exactly one glyph, the one GlyphAt finds.
TEST(FindingGlyphs, EveryInkCellLiesInExactlyOneGlyph) {
  const TTextPicture Picture(Rows(kPage));
  const std::vector<TGlyph> Glyphs = FindGlyphs(Picture.View());
  const std::string Text = Rows(kPage);
  for (int32_t y = 0; y < Picture.Height; ++y)
    for (int32_t x = 0; x < Picture.Width; ++x) {
      if (Text[static_cast<size_t>(y * (Picture.Width + 1) + x)] != '#') continue;
      int Holders = 0;
      std::optional<size_t> Holder;
      for (size_t i = 0; i < Glyphs.size(); ++i) {
        const TRect& Box = Glyphs[i].Box;
        if (Box.Left <= x && x <= Box.Right && Box.Top <= y && y <= Box.Bottom) {
          ++Holders;
          Holder = i;
        }
      }
      EXPECT_EQ(Holders, 1) << x << "," << y;
      EXPECT_EQ(GlyphAt(Glyphs, {x, y}), Holder) << x << "," << y;
    }
  EXPECT_EQ(GlyphAt(Glyphs, {3, 2}), 1u);  // white, but inside j's rectangle
  EXPECT_EQ(GlyphAt(Glyphs, {1, 3}), std::nullopt);
}

TEST(FindingGlyphs, NextGlyphGoesInReadingOrderFromTheSelection) {
  const std::vector<TGlyph> Glyphs = FindGlyphs(TTextPicture(Rows(kPage)).View());
  ASSERT_EQ(Glyphs.size(), 10u);
  constexpr std::optional<size_t> kNone;
  struct {
    const char* Name;
    TRect Sel;
    std::optional<size_t> Next, Previous;
  } const Cases[] = {
      {"covers the first", {0, 0, 0, 6}, 1, kNone},
      {"covers the %", {12, 2, 15, 5}, 5, 3},
      {"covers the last of line 1", {23, 5, 24, 6}, 8, 6},
      {"covers the last", {26, 7, 27, 8}, kNone, 8},
      {"the fresh grid's cell", {0, 0, 0, 0}, 0, kNone},
      {"a drag over i and j", {0, 0, 4, 6}, 0, kNone},
      {"a cell inside %", {13, 3, 13, 3}, 5, 4},
      {"a cell between = and :", {9, 6, 9, 6}, 3, 2},
      {"a cell left in line 2", {0, 8, 0, 8}, 8, 7},
      {"a cell past everything", {29, 9, 29, 9}, kNone, 9},
      {"a cell in line 2's row after its glyphs", {28, 7, 29, 9}, kNone, 9},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(NextGlyph(Glyphs, Case.Sel, true), Case.Next);
    EXPECT_EQ(NextGlyph(Glyphs, Case.Sel, false), Case.Previous);
  }
  EXPECT_EQ(NextGlyph({}, {0, 0, 0, 0}, true), kNone);
  EXPECT_EQ(NextGlyph({}, {0, 0, 0, 0}, false), kNone);
}

}  // namespace
