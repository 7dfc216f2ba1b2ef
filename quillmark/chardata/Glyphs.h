#pragma once
// The ink pieces of a picture and the glyphs they make: what a reader sees as one character.
//
// A piece is a set of ink pixels (not white, see Raster.h) connected through their 8 neighbours.
// Glyphs group the pieces in two steps:
// 1. Lines. Pieces are taken in order of their top row; a piece whose row span overlaps the
//    span of the line being built joins it and widens the span, otherwise it starts a new line.
//    So a line is a maximal run of overlapping row spans: a piece that reaches into the rows of
//    the next line (a tall bracket, a long descender) joins the two lines into one. Lines that
//    merely touch, the next beginning in the row below the last one, stay apart.
// 2. Glyphs. Inside a line, pieces whose column spans overlap, directly or through other
//    pieces of the line, make one glyph: the dot of an i or j, the two bars of =, the dots of :
//    and ", the parts of %.
// A glyph is the bounding rectangle of its pieces. Glyphs come in reading order: lines from the
// top down, in a line from left to right. Lines have disjoint row spans and the glyphs of a line
// disjoint column spans, so no two glyphs share a cell and every ink pixel lies in exactly one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Area.h"
#include "Generate.h"

struct TPiece {
  TRect Box;          // inclusive bounding rectangle
  int64_t Cells = 0;  // ink pixels
  friend bool operator==(const TPiece&, const TPiece&) = default;
};

// Every piece of Raster, in order of its first pixel in reading order. One pass over the rows as
// runs of ink, joined by a union-find over the runs; nothing is kept per pixel.
std::vector<TPiece> FindPieces(const TRasterView& Raster);

struct TGlyph {
  TRect Box;  // the bounding rectangle of its pieces
  // The row span of its line, which places a cell between glyphs in reading order.
  int32_t LineTop = 0;
  int32_t LineBottom = 0;
  friend bool operator==(const TGlyph&, const TGlyph&) = default;
};

// The glyphs that Pieces make, in reading order (see above).
std::vector<TGlyph> GroupGlyphs(std::span<const TPiece> Pieces);

inline std::vector<TGlyph> FindGlyphs(const TRasterView& Raster) {
  return GroupGlyphs(FindPieces(Raster));
}

// The glyph whose rectangle holds Cell, if any (for an ink cell there always is one).
std::optional<size_t> GlyphAt(std::span<const TGlyph> Glyphs, TPoint Cell);

// The glyph after (Forward) or before the selection Sel in reading order: the neighbour of the
// glyph whose rectangle Sel equals, or else the first glyph at or after (the last before) Sel's
// top-left cell. A glyph is at or after a cell when its line lies below the cell's row, or its
// line holds that row and the glyph begins in the cell's column or right of it. None at the end
// of the list.
std::optional<size_t> NextGlyph(std::span<const TGlyph> Glyphs, const TRect& Sel, bool Forward);
