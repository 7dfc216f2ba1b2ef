#pragma once
// Which pixels of a picture count as ink. Three rules:
// - not white: every pixel that is not pure white over a white background (Raster.h); any
//   colour, however light, is ink. The default.
// - darker than N: a pixel is ink when its grey (below) is less than N, 0 to 254.
// - automatic: darker than a level chosen from the picture's grey histogram by Otsu's method,
//   the split into two classes with the largest variance between them. The paper's grey (the
//   most common one) and those within 32 of it count at most 8 times the most common grey
//   away from it: counted in full, the paper outweighs the ink so far that the split falls
//   among the light edge greys, which then join letters to their neighbours and turned lines
//   to each other; held down, the split falls nearer the middle of the edges (measured on
//   pages of 12 to 20 pixel text, bench_quillmark_glyphs). A picture of a single grey has no
//   such split, and is read by "not white".
//
// The grey of a pixel: each channel laid over white as in Raster.h (V * A + 255 * (255 - A),
// divided by 255 and rounded), then the luma (299 R + 587 G + 114 B) / 1000, rounded. White is
// 255, black 0. A 24-bit view's bytes are taken as R, G, B.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Raster.h"

enum class TInkKind : uint8_t { NotWhite, DarkerThan, Automatic };

struct TInkRule {
  TInkKind Kind = TInkKind::NotWhite;
  int32_t Level = 128;  // darker than: a pixel is ink when its grey is below Level
  friend bool operator==(const TInkRule&, const TInkRule&) = default;
};

constexpr int32_t kMaxDarkerThan = 254;

// "not-white", "darker:N" with N from 0 to 254, or "auto"; none for anything else.
std::optional<TInkRule> ParseInkRule(std::string_view Text);
// The rule as ParseInkRule reads it.
std::string InkRuleText(const TInkRule& Rule);

// The grey of a colour 0xAARRGGBB, not premultiplied, over white.
uint8_t GreyOverWhite(uint32_t Argb);

// The colours (0xAARRGGBB) of the index values of a picture in an indexed format; unused for
// the others.
using TPalette = std::array<uint32_t, 256>;

using TGreyHistogram = std::array<uint64_t, 256>;  // pixels of each grey
TGreyHistogram GreyHistogram(const TRasterView& Raster, const TPalette& Palette);

// Histogram with the paper's peak held down as "automatic" holds it (above): every count at
// most kPaperWeight times the largest count of the greys more than kPaperNear from the most
// common grey. Unchanged when there are no such greys.
constexpr uint64_t kPaperWeight = 8;
constexpr int32_t kPaperNear = 32;
TGreyHistogram PaperHeldDown(const TGreyHistogram& Histogram);

// The level L with the largest variance between the pixels below L and the others, the lowest
// one of equals; none when the histogram holds fewer than two greys.
std::optional<int32_t> OtsuLevel(const TGreyHistogram& Histogram);

// Rule as it applies to Raster: "not white", or "darker than" with its level (for "automatic"
// the picture's own, which may be 255).
TInkRule ResolveInkRule(const TInkRule& Rule, const TRasterView& Raster, const TPalette& Palette);

// Raster's pixels under a resolved rule, 1 for ink and 0 for white, one byte each: row y at
// Out + y * Stride.
void WriteInk(const TRasterView& Raster, const TPalette& Palette, const TInkRule& Resolved,
              uint8_t* Out, ptrdiff_t Stride);
