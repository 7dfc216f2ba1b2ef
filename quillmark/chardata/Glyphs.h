#pragma once
// The ink pieces of a picture and the glyphs they make: what a reader sees as one character.
//
// A piece is a set of ink pixels (not white, see Raster.h) connected through their 8 neighbours.
// Glyphs group the pieces in two steps:
// 1. Lines. The usual piece height H is that of the piece holding the middle ink pixel. Pieces
//    of at least H / 3 rows are taken from left to right: a piece joins the line whose rows near
//    it (the row span of that line's pieces that end at most 3 H columns left of it) hold its
//    vertical centre; of several, the one sharing most rows with it. So the lines of a page
//    turned by a few degrees keep apart although their whole row spans overlap, as do lines
//    that merely touch. A piece whose centre no line holds joins the line that shares at least
//    half of its rows (a comma under a word without descenders), else a line that stopped on
//    its rows at most 12 H columns before it (the word after a wide gap), else it starts a line.
//    Pieces taller than 2.5 H (ink that joins two lines, a rule down the page) count for no
//    line's rows but their own kind's, so one of them does not join the lines after it.
//    Then a line of one or two pieces that the sweep started for want of the pieces right of
//    them (an apostrophe before the t of "isn't") gives each piece to a line whose rows near
//    it, on both sides now, take it by the same rule. Last, the smaller pieces (dots, the bars
//    of =, a hyphen, specks) and the pieces of lines of marks alone (their tallest piece under
//    two fifths of a line's usual tallest: quotes) join the line nearest each, by the centre of
//    its rows there, of those at most half a usual line height above or below it; or else make
//    a line each.
// 2. Glyphs. Inside a line, pieces whose column spans overlap, directly or through other
//    pieces of the line, make one glyph: the dot of an i or j, the two bars of =, the dots of :
//    and ", the parts of %. A piece that begins in the column right after a glyph, lies within
//    its rows and is at most half its height joins it too: the serif that a thin stroke, lost
//    under a dark ink level, parted from its v or w.
// A glyph is the bounding rectangle of its pieces. Glyphs come in reading order: lines from the
// top down by the rows where they begin, in a line from left to right. The glyphs of a line have
// disjoint column spans; on an upright page with lines apart, no two glyphs share a cell and
// every ink pixel lies in exactly one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Area.h"
#include "Generate.h"
#include "RowBits.h"

struct TPiece {
  TRect Box;          // inclusive bounding rectangle
  int64_t Cells = 0;  // ink pixels
  friend bool operator==(const TPiece&, const TPiece&) = default;
};

// Every piece of Raster, in order of its first pixel in reading order. One pass over the rows as
// runs of ink, joined by a union-find over the runs; nothing is kept per pixel. Avx2: whether
// the processor's AVX2-era instructions may be used where it has them; the tests try both ways.
std::vector<TPiece> FindPieces(const TRasterView& Raster, bool Avx2 = TRowBits::CpuHasAvx2());

struct TGlyph {
  TRect Box;  // the bounding rectangle of its pieces
  // The row span of its whole line, which places a cell between glyphs in reading order.
  int32_t LineTop = 0;
  int32_t LineBottom = 0;
  friend bool operator==(const TGlyph&, const TGlyph&) = default;
};

// The glyphs that Pieces make, in reading order (see above).
std::vector<TGlyph> GroupGlyphs(std::span<const TPiece> Pieces);

inline std::vector<TGlyph> FindGlyphs(const TRasterView& Raster) {
  return GroupGlyphs(FindPieces(Raster));
}

// The first glyph whose rectangle holds Cell, if any (for an ink cell there always is one).
std::optional<size_t> GlyphAt(std::span<const TGlyph> Glyphs, TPoint Cell);

// The glyph after (Forward) or before the selection Sel in reading order: the neighbour of the
// glyph whose rectangle Sel equals, or else the first glyph in the list at or after Sel's
// top-left cell (the one before it). A glyph is at or after a cell when its line lies below the
// cell's row, or its line holds that row and the glyph begins in the cell's column or right of
// it. None at the end of the list.
std::optional<size_t> NextGlyph(std::span<const TGlyph> Glyphs, const TRect& Sel, bool Forward);
