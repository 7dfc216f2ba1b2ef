#pragma once
// How many glyphs hold exactly one character, counted against a page's owners: for every
// pixel, the character whose own drawing covers it most (0 for none; see FontPages.h).
//
// A glyph holds exactly one character C when the ink pixels in its rectangle that some
// character owns are all C's, and every ink pixel that C owns lies in it. Ink that no
// character owns (JPEG noise, say) is left out of the count; a glyph of such ink alone holds
// no character. A character with no ink under the rule has no glyph and does not count.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "FontPages.h"
#include "Glyphs.h"
#include "Picture.h"
#include "Raster.h"

struct TGlyphPurity {
  size_t Glyphs = 0;
  size_t Pure = 0;
  double Share() const { return Glyphs ? static_cast<double>(Pure) / Glyphs : 1.0; }
};

// Owners: Ink.Width x Ink.Height numbers, row by row.
inline TGlyphPurity GlyphPurity(const TRasterView& Ink, std::span<const TGlyph> Glyphs,
                                std::span<const uint16_t> Owners) {
  const auto OwnerAt = [&](int32_t x, int32_t y) {
    return Owners[static_cast<size_t>(y) * static_cast<size_t>(Ink.Width) + static_cast<size_t>(x)];
  };
  std::unordered_map<uint16_t, size_t> InkOf;  // each character's ink pixels
  for (int32_t y = 0; y < Ink.Height; ++y)
    for (int32_t x = 0; x < Ink.Width; ++x)
      if (OwnerAt(x, y) != 0 && !IsWhiteAt(Ink, x, y)) ++InkOf[OwnerAt(x, y)];
  TGlyphPurity Purity;
  for (const TGlyph& Glyph : Glyphs) {
    ++Purity.Glyphs;
    std::unordered_map<uint16_t, size_t> Held;
    for (int32_t y = Glyph.Box.Top; y <= Glyph.Box.Bottom; ++y)
      for (int32_t x = Glyph.Box.Left; x <= Glyph.Box.Right; ++x)
        if (OwnerAt(x, y) != 0 && !IsWhiteAt(Ink, x, y)) ++Held[OwnerAt(x, y)];
    if (Held.size() == 1 && Held.begin()->second == InkOf[Held.begin()->first]) ++Purity.Pure;
  }
  return Purity;
}

// Page read as the window reads a picture under Rule: its working raster, the ink, the glyphs.
inline TGlyphPurity PagePurity(const TFontPage& Page, const TInkRule& Rule) {
  const QImage Ink = InkRaster(ToWorkRaster(Page.Image), Rule);
  const TRasterView View = RasterView(Ink);
  return GlyphPurity(View, FindGlyphs(View), Page.Owners);
}
