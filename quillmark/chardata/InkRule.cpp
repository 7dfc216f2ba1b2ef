#include "InkRule.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

uint32_t OverWhite(uint32_t Channel, uint32_t Alpha) {
  return (Channel * Alpha + 255 * (255 - Alpha) + 127) / 255;
}

uint8_t Luma(uint32_t R, uint32_t G, uint32_t B) {
  return static_cast<uint8_t>((299 * R + 587 * G + 114 * B + 500) / 1000);
}

std::array<uint8_t, 256> PaletteGreys(const TPalette& Palette) {
  std::array<uint8_t, 256> Greys{};
  for (size_t i = 0; i < Greys.size(); ++i) Greys[i] = GreyOverWhite(Palette[i]);
  return Greys;
}

template <TPixelFormat Format>
uint8_t GreyIn(const std::array<uint8_t, 256>& Greys, const uint8_t* Row, int32_t X) {
  if constexpr (Format == TPixelFormat::Rgb24) {
    const uint8_t* P = Row + static_cast<size_t>(X) * 3;
    return Luma(P[0], P[1], P[2]);
  } else if constexpr (Format == TPixelFormat::Rgb32 || Format == TPixelFormat::Argb32) {
    uint32_t Word;
    std::memcpy(&Word, Row + static_cast<size_t>(X) * 4, 4);
    return GreyOverWhite(Format == TPixelFormat::Rgb32 ? Word | 0xFF000000 : Word);
  } else if constexpr (Format == TPixelFormat::Indexed8) {
    return Greys[Row[X]];
  } else {
    const int Shift = Format == TPixelFormat::Mono ? 7 - (X & 7) : X & 7;
    return Greys[(Row[X >> 3] >> Shift) & 1];
  }
}

// Calls Each(x, y, grey) for every pixel of Raster, row by row.
template <typename TEach>
void ForEachGrey(const TRasterView& Raster, const TPalette& Palette, TEach&& Each) {
  const std::array<uint8_t, 256> Greys = PaletteGreys(Palette);
  WithPixelFormat(Raster.Format, [&](auto Format) {
    for (int32_t y = 0; y < Raster.Height; ++y) {
      const uint8_t* Row = Raster.Bits + y * Raster.Stride;
      for (int32_t x = 0; x < Raster.Width; ++x)
        Each(x, y, GreyIn<decltype(Format)::value>(Greys, Row, x));
    }
  });
}

}  // namespace

std::optional<TInkRule> ParseInkRule(std::string_view Text) {
  if (Text == "not-white") return TInkRule{};
  if (Text == "auto") return TInkRule{TInkKind::Automatic};
  constexpr std::string_view kDarker = "darker:";
  if (!Text.starts_with(kDarker)) return std::nullopt;
  const std::string_view Number = Text.substr(kDarker.size());
  int32_t Level = -1;
  const auto [Stop, Fault] = std::from_chars(Number.data(), Number.data() + Number.size(), Level);
  if (Number.empty() || Fault != std::errc() || Stop != Number.data() + Number.size() ||
      Level < 0 || Level > kMaxDarkerThan) {
    return std::nullopt;
  }
  return TInkRule{TInkKind::DarkerThan, Level};
}

std::string InkRuleText(const TInkRule& Rule) {
  switch (Rule.Kind) {
    case TInkKind::NotWhite:
      return "not-white";
    case TInkKind::DarkerThan:
      return "darker:" + std::to_string(Rule.Level);
    case TInkKind::Automatic:
      break;
  }
  return "auto";
}

uint8_t GreyOverWhite(uint32_t Argb) {
  const uint32_t A = Argb >> 24;
  return Luma(OverWhite((Argb >> 16) & 255, A), OverWhite((Argb >> 8) & 255, A),
              OverWhite(Argb & 255, A));
}

TGreyHistogram GreyHistogram(const TRasterView& Raster, const TPalette& Palette) {
  TGreyHistogram Histogram{};
  ForEachGrey(Raster, Palette, [&](int32_t, int32_t, uint8_t Grey) { ++Histogram[Grey]; });
  return Histogram;
}

TGreyHistogram PaperHeldDown(const TGreyHistogram& Histogram) {
  const int32_t Paper = static_cast<int32_t>(std::max_element(Histogram.begin(), Histogram.end()) -
                                             Histogram.begin());
  uint64_t Away = 0;
  for (int32_t g = 0; g < 256; ++g)
    if (g < Paper - kPaperNear || g > Paper + kPaperNear) Away = std::max(Away, Histogram[g]);
  if (Away == 0) return Histogram;
  TGreyHistogram Out = Histogram;
  for (uint64_t& Count : Out) Count = std::min(Count, kPaperWeight * Away);
  return Out;
}

std::optional<int32_t> OtsuLevel(const TGreyHistogram& Histogram) {
  double Total = 0;
  double Sum = 0;
  for (size_t g = 0; g < Histogram.size(); ++g) {
    Total += static_cast<double>(Histogram[g]);
    Sum += static_cast<double>(g) * static_cast<double>(Histogram[g]);
  }
  // The class below level L holds the greys 0 .. L - 1.
  std::optional<int32_t> Best;
  double BestVariance = 0;
  double Below = 0;
  double BelowSum = 0;
  for (int32_t L = 1; L < 256; ++L) {
    Below += static_cast<double>(Histogram[L - 1]);
    BelowSum += static_cast<double>(L - 1) * static_cast<double>(Histogram[L - 1]);
    const double Above = Total - Below;
    if (Below == 0 || Above == 0) continue;
    const double Difference = BelowSum / Below - (Sum - BelowSum) / Above;
    const double Variance = Below * Above * Difference * Difference;
    if (Variance > BestVariance) {
      BestVariance = Variance;
      Best = L;
    }
  }
  return Best;
}

TInkRule ResolveInkRule(const TInkRule& Rule, const TRasterView& Raster, const TPalette& Palette) {
  if (Rule.Kind != TInkKind::Automatic) return Rule;
  if (const std::optional<int32_t> Level = OtsuLevel(PaperHeldDown(GreyHistogram(Raster, Palette))))
    return {TInkKind::DarkerThan, *Level};
  return {};
}

void WriteInk(const TRasterView& Raster, const TPalette& Palette, const TInkRule& Resolved,
              uint8_t* Out, ptrdiff_t Stride) {
  if (Resolved.Kind == TInkKind::NotWhite) {
    for (int32_t y = 0; y < Raster.Height; ++y)
      for (int32_t x = 0; x < Raster.Width; ++x) Out[y * Stride + x] = !IsWhiteAt(Raster, x, y);
    return;
  }
  ForEachGrey(Raster, Palette, [&](int32_t x, int32_t y, uint8_t Grey) {
    Out[y * Stride + x] = Grey < Resolved.Level;
  });
}
