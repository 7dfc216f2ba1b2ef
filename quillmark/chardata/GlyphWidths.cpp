#include "GlyphWidths.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "Utf8.h"

namespace {

// How wide a character's ink comes, in hundredths of a lowercase letter's width (the median of
// a to z in the same face and size), measured on DejaVu Sans, Sans Bold, Sans Condensed,
// Serif, Serif Bold and Serif Condensed at 12 to 32 pixels, antialiased, with either every
// non-white pixel or only those darker than mid-grey as ink: the narrowest, the median and the
// widest of those renderings.
struct TUsualWidth {
  char32_t Code;
  int16_t Narrowest;
  int16_t Median;
  int16_t Widest;
};

constexpr TUsualWidth kUsualWidths[] = {
#include "UsualWidths.inc"
};

const TUsualWidth* UsualWidth(char32_t Code) {
  const auto Found =
      std::lower_bound(std::begin(kUsualWidths), std::end(kUsualWidths), Code,
                       [](const TUsualWidth& Width, char32_t C) { return Width.Code < C; });
  return Found != std::end(kUsualWidths) && Found->Code == Code ? &*Found : nullptr;
}

// The widths of Text's characters added up, in lowercase letters; none when a character has
// no usual width.
struct TRange {
  double Narrowest = 0;
  double Median = 0;
  double Widest = 0;
};

std::optional<TRange> UsualRange(std::string_view Text) {
  if (Text.empty()) return std::nullopt;
  TRange Range;
  for (size_t At = 0; At < Text.size();) {
    const TDecoded Char = DecodeUtf8(Text.substr(At));
    if (!Char.Length) return std::nullopt;
    const TUsualWidth* Width = UsualWidth(Char.Code);
    if (!Width) return std::nullopt;
    Range.Narrowest += Width->Narrowest / 100.0;
    Range.Median += Width->Median / 100.0;
    Range.Widest += Width->Widest / 100.0;
    At += Char.Length;
  }
  return Range;
}

double Median(std::vector<double> Values) {
  const size_t Half = Values.size() / 2;
  std::nth_element(Values.begin(), Values.begin() + Half, Values.end());
  const double Upper = Values[Half];
  if (Values.size() % 2) return Upper;
  return (*std::max_element(Values.begin(), Values.begin() + Half) + Upper) / 2;
}

}  // namespace

std::vector<TWidthCheck> CheckWidths(std::span<const TTypedGlyph> Line) {
  std::vector<TWidthCheck> Checks(Line.size(), TWidthCheck::Ok);
  std::vector<std::optional<TRange>> Ranges(Line.size());
  std::vector<double> Letters;  // pixels per lowercase letter, one estimate per glyph
  for (size_t I = 0; I < Line.size(); ++I) {
    if (Line[I].Width <= 0) continue;
    Ranges[I] = UsualRange(Line[I].Text);
    if (Ranges[I] && CountCharacters(Line[I].Text) == 1)
      Letters.push_back(Line[I].Width / Ranges[I]->Median);
  }
  if (Letters.size() < 3) return Checks;
  const double Letter = Median(Letters);
  for (size_t I = 0; I < Line.size(); ++I) {
    if (!Ranges[I]) continue;
    const double Width = Line[I].Width;
    if (Width > kLikelyTwo * std::max(Ranges[I]->Widest, 1.0) * Letter)
      Checks[I] = TWidthCheck::LikelyTwo;
    else if (Width < kLikelyPart * Ranges[I]->Narrowest * Letter)
      Checks[I] = TWidthCheck::LikelyPart;
  }
  return Checks;
}
