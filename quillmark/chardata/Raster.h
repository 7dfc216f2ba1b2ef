#pragma once
// A read-only view of a picture's pixels in the layout its decoder gave them, and the one thing
// read from them: whether a pixel is white once laid over a white background.
//
// A pixel with channels R, G, B and alpha A (255 when the layout has none) becomes
// (V * A + 255 * (255 - A) + 127) / 255 per channel over white, and it is white when all three
// come out 255. That holds exactly when (255 - V) * A <= 127 for each channel V.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

enum class TPixelFormat : uint8_t {
  Rgb24,     // three bytes, in any channel order, opaque
  Rgb32,     // 32-bit words 0xffRRGGBB in the machine's byte order; the top byte is not read
  Argb32,    // 32-bit words 0xAARRGGBB, not premultiplied
  Indexed8,  // one byte, an index into WhiteIndex
  Mono,      // one bit, an index into WhiteIndex; a byte's first pixel in its highest bit
  MonoLsb,   // the same with a byte's first pixel in its lowest bit
};

// Rows from the top, Stride bytes apart.
struct TRasterView {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  ptrdiff_t Stride = 0;
  TPixelFormat Format = TPixelFormat::Rgb24;
  std::array<bool, 256> WhiteIndex{};  // the indexed formats: which colours are white over white
};

// Pixel: the three bytes of one 24-bit pixel, in any channel order.
inline bool IsWhite(const uint8_t* Pixel) {
  return Pixel[0] == 255 && Pixel[1] == 255 && Pixel[2] == 255;
}

inline bool IsWhiteOverWhite(uint32_t Argb) {
  const uint32_t A = Argb >> 24;
  return (255 - ((Argb >> 16) & 255)) * A <= 127 && (255 - ((Argb >> 8) & 255)) * A <= 127 &&
         (255 - (Argb & 255)) * A <= 127;
}

// Whether pixel X of Row, a row of Raster in Format, is white over white.
template <TPixelFormat Format>
bool IsWhiteIn(const TRasterView& Raster, const uint8_t* Row, int32_t X) {
  if constexpr (Format == TPixelFormat::Rgb24) {
    return IsWhite(Row + static_cast<size_t>(X) * 3);
  } else if constexpr (Format == TPixelFormat::Rgb32 || Format == TPixelFormat::Argb32) {
    uint32_t Word;
    std::memcpy(&Word, Row + static_cast<size_t>(X) * 4, 4);
    return Format == TPixelFormat::Rgb32 ? (Word & 0xFFFFFF) == 0xFFFFFF : IsWhiteOverWhite(Word);
  } else if constexpr (Format == TPixelFormat::Indexed8) {
    return Raster.WhiteIndex[Row[X]];
  } else {
    const int Shift = Format == TPixelFormat::Mono ? 7 - (X & 7) : X & 7;
    return Raster.WhiteIndex[(Row[X >> 3] >> Shift) & 1];
  }
}

// Calls Work with Format as a std::integral_constant, so that each layout gets code of its own.
template <typename TWork>
decltype(auto) WithPixelFormat(TPixelFormat Format, TWork&& Work) {
  using enum TPixelFormat;
  switch (Format) {
    case Rgb24:
      return Work(std::integral_constant<TPixelFormat, Rgb24>{});
    case Rgb32:
      return Work(std::integral_constant<TPixelFormat, Rgb32>{});
    case Argb32:
      return Work(std::integral_constant<TPixelFormat, Argb32>{});
    case Indexed8:
      return Work(std::integral_constant<TPixelFormat, Indexed8>{});
    case Mono:
      return Work(std::integral_constant<TPixelFormat, Mono>{});
    case MonoLsb:
      break;
  }
  return Work(std::integral_constant<TPixelFormat, MonoLsb>{});
}

inline bool IsWhiteAt(const TRasterView& Raster, int32_t X, int32_t Y) {
  const uint8_t* Row = Raster.Bits + Y * Raster.Stride;
  return WithPixelFormat(Raster.Format, [&](auto Format) {
    return IsWhiteIn<decltype(Format)::value>(Raster, Row, X);
  });
}
