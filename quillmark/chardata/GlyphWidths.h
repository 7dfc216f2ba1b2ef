#pragma once
// Whether a glyph is as wide as the characters typed for it: the width check of a transcript.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// How a glyph's width compares with the characters typed for it.
enum class TWidthCheck {
  Ok,          // as wide as those characters are, or not judged
  LikelyTwo,   // far wider: probably two characters joined, or the wrong glyph
  LikelyPart,  // far narrower: probably a part of one character (a tick of ")
};

struct TTypedGlyph {
  int32_t Width = 0;      // the glyph's ink width in pixels
  std::string_view Text;  // the characters typed for it, UTF-8; empty: not judged
};

// The width check of each glyph of one text line. The line's scale is the median of its
// single-character glyphs' widths, each divided by its character's usual width (a table
// measured on rendered fonts, in units of a lowercase letter). A glyph is LikelyTwo when it is
// more than kLikelyTwo times the widest its characters come (never less than a lowercase
// letter: in a typewriter face every character is that wide), LikelyPart when it is less
// than kLikelyPart times the narrowest. Characters without a usual width (those outside
// Windows-1252) are not judged, and a line with fewer than three single characters that have
// one is not judged at all.
std::vector<TWidthCheck> CheckWidths(std::span<const TTypedGlyph> Line);
// On lines drawn in DejaVu Sans, Serif and Sans Mono at 12 to 28 pixels, a glyph typed right
// comes to at most 1.38 times its widest and at least 0.63 times its narrowest; two touching
// letters typed as one come to 1.5 and more, a tick of " typed as " to 0.33 to 0.88, and the
// glyph after it, typed one character late, far below.
inline constexpr double kLikelyTwo = 1.45;
inline constexpr double kLikelyPart = 0.5;
