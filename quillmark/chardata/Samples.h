#pragma once
// Labelled samples and the nearest one to a glyph: what suggests a character for a selection,
// and what shows a sample whose neighbours say it carries the wrong one.
//
// A sample is a 0/1 pattern cut to its ink bounds, with its text. Patterns are compared by
// shape, whatever their size: each is stretched over a kShapeSide x kShapeSide grid, every
// grid cell holding the share of it that ink covers (area averaging, 0..255), and two shapes
// are as far apart as
//   sum |a - b| over the grid cells / (cells * 255)             (0 when alike, 1 when opposite)
//   + kAspectWeight * |ln(aspect a) - ln(aspect b)|             (aspect = width / height)
//   + kHeightWeight * |ln(height a) - ln(height b)|             (height in pixels)
// The stretch makes a dot, a dash and a bar all one full grid, so the aspect tells them apart;
// on one page letters differ from their capitals mostly in size, so the height does. Each
// sample's grid and logarithms are worked out once, when it is added.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Area.h"
#include "Raster.h"

// A 0/1 pattern, rows from the top.
struct TInkPattern {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bits;  // Width * Height cells, 1 for ink
  uint8_t At(int32_t X, int32_t Y) const { return Bits[static_cast<size_t>(Y) * Width + X]; }
  friend bool operator==(const TInkPattern&, const TInkPattern&) = default;
};

// Pattern cut to the rectangle of its ink; empty (0 x 0) when it has none.
TInkPattern TrimToInk(const TInkPattern& Pattern);
// The ink of Box (inclusive, inside Raster), cut to its ink bounds.
TInkPattern InkIn(const TRasterView& Raster, const TRect& Box);
// A table pattern's cells, any value but 0 being ink, cut to its ink bounds.
TInkPattern InkOf(const TArea& Pattern);

// Pattern, cut to its ink bounds and not empty, stretched over Width x Height cells by area
// averaging: each cell holds the share of it that ink covers, 0..255, rounded. Rows from the
// top.
std::vector<uint8_t> AreaAverage(const TInkPattern& Pattern, int32_t Width, int32_t Height);

inline constexpr int kShapeSide = 16;
inline constexpr int kShapeCells = kShapeSide * kShapeSide;
inline constexpr double kAspectWeight = 0.25;
inline constexpr double kHeightWeight = 0.2;

struct TShape {
  std::array<uint8_t, kShapeCells> Grid{};
  double LogAspect = 0;
  double LogHeight = 0;
};

// The shape of a pattern with ink; Pattern must be cut to its ink bounds and not empty.
TShape ShapeOf(const TInkPattern& Pattern);
double ShapeDistance(const TShape& A, const TShape& B);

// Two glyphs of one character on one page come out closer than this, and glyphs of two
// characters farther (measured on rendered pages; see the README).
inline constexpr double kSuggestDistance = 0.05;

struct TNeighbour {
  size_t Index = 0;
  double Distance = 0;
  friend bool operator==(const TNeighbour&, const TNeighbour&) = default;
};

struct TSuggestion {
  std::string Text;
  double Distance = 0;
};

class TSampleIndex {
 public:
  // Adds a sample; a pattern without ink is not added. Returns whether it was.
  bool Add(const TInkPattern& Pattern, std::string Text);
  // Adds a sample by its shape, as ShapeOf gave it.
  void AddShape(const TShape& Shape, std::string Text);
  size_t Size() const { return FTexts.size(); }
  const std::string& Text(size_t Index) const { return FTexts[Index]; }
  const TShape& Shape(size_t Index) const { return FShapes[Index]; }
  void Clear();

  // The Count samples nearest to Shape, nearest first (ties by index), Skip left out.
  std::vector<TNeighbour> Nearest(const TShape& Shape, size_t Count,
                                  std::optional<size_t> Skip = std::nullopt) const;
  // The nearest sample's text when it lies within kSuggestDistance of Pattern; none for a
  // pattern without ink or when no sample is that close.
  std::optional<TSuggestion> Suggest(const TInkPattern& Pattern) const;
  std::optional<TSuggestion> Suggest(const TShape& Shape) const;
  // Whether the sample Self (an index, left out of its own neighbours) is likely labelled
  // wrongly: of its three nearest neighbours within kSuggestDistance, more than half carry one
  // other text, which is returned. None when it has no such neighbours or they agree with it.
  // A table pattern's twin, the label it was generated from, counts as one neighbour that
  // agrees, so two others of one other text outvote it.
  std::optional<std::string> LikelyMislabel(size_t Self) const;

 private:
  std::vector<TShape> FShapes;
  std::vector<std::string> FTexts;
};
