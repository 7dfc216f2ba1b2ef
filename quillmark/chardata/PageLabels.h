#pragma once
// Rules for the labels of a page (see BoxFile.h): the rectangle a label gets, which glyph a
// label belongs to, and the next glyph still without one.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "Area.h"
#include "BoxFile.h"
#include "Glyphs.h"
#include "Raster.h"

// The block that "Generate data" reads: Width x Height cells from Sel's top-left cell.
inline TRect BlockOf(const TRect& Sel, int32_t Width, int32_t Height) {
  return {Sel.Left, Sel.Top, Sel.Left + Width - 1, Sel.Top + Height - 1};
}

// The smallest rectangle that holds every ink pixel of Block, which lies inside Raster; Block
// itself when it holds no ink.
TRect InkBounds(const TRasterView& Raster, const TRect& Block);

// The label that stands for the glyph in Box: of those whose rectangles share at least half of
// the cells of Box and of their own with it, the one that shares the most (the first of equals).
// A label written by this program has its glyph's rectangle exactly; one from another tool may
// be a pixel wider or narrower and still belongs to its glyph.
std::optional<size_t> LabelOf(std::span<const TLabel> Labels, const TRect& Box);

// For each glyph, whether a label stands for it.
std::vector<bool> LabelledGlyphs(std::span<const TGlyph> Glyphs, std::span<const TLabel> Labels);

// The first glyph after the selection Sel in reading order (as NextGlyph goes forward) that no
// label stands for; none when every glyph after it has one.
std::optional<size_t> NextUnlabelledGlyph(std::span<const TGlyph> Glyphs,
                                          std::span<const TLabel> Labels, const TRect& Sel);
