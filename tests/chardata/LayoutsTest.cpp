#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Glyphs.h"
#include "PlainPieces.h"
#include "Raster.h"
#include "RowBits.h"

inline void PrintTo(const TPiece& Piece, std::ostream* Out) {
  *Out << "{" << Piece.Box.Left << "," << Piece.Box.Top << "," << Piece.Box.Right << ","
       << Piece.Box.Bottom << " cells " << Piece.Cells << "}";
}

namespace {

// A random picture in one layout: rows of long white stretches, ink runs and pixels at the
// edge of white, some rows the same as the row above, widths on both sides of 64-pixel words,
// rows padded by a few bytes, and for the indexed layouts a random choice of white colours
// (none, one, several or all).
struct TRandomPicture {
  TPixelFormat Format;
  int32_t Width;
  int32_t Height;
  ptrdiff_t Stride;
  std::vector<uint8_t> Bits;
  std::array<bool, 256> WhiteIndex{};

  TRandomPicture(TPixelFormat Layout, std::mt19937& Random) : Format(Layout) {
    auto Uniform = [&Random](int32_t Lo, int32_t Hi) {
      return std::uniform_int_distribution<int32_t>(Lo, Hi)(Random);
    };
    Width = Uniform(0, 3) == 0 ? Uniform(1, 8) : Uniform(1, 300);
    Height = Uniform(1, 24);
    using enum TPixelFormat;
    const bool OneBit = Format == Mono || Format == MonoLsb;
    const size_t PixelBytes = Format == Rgb24 ? 3 : Format == Indexed8 ? 1 : OneBit ? 0 : 4;
    const size_t RowBytes = OneBit ? (static_cast<size_t>(Width) + 7) / 8 : Width * PixelBytes;
    Stride = static_cast<ptrdiff_t>(RowBytes) + Uniform(0, 5);
    // Padding and bits past the width hold random bytes, which must never count.
    Bits.resize(static_cast<size_t>(Stride) * Height);
    for (uint8_t& Byte : Bits) Byte = static_cast<uint8_t>(Uniform(0, 255));

    const int Whites = std::array{0, 1, 1, 1, 2, 7, 255, 256}[Uniform(0, 7)];
    std::vector<int> Indexes(256);
    for (int i = 0; i < 256; ++i) Indexes[i] = i;
    std::shuffle(Indexes.begin(), Indexes.end(), Random);
    for (int i = 0; i < Whites; ++i) WhiteIndex[Indexes[i]] = true;
    if (OneBit) WhiteIndex = {Uniform(0, 1) == 1, Uniform(0, 3) == 0};
    const int WhiteValue = Whites > 0 ? Indexes[0] : 0;
    const int InkValue = Whites < 256 ? Indexes[255] : 0;

    const double Density = std::uniform_real_distribution<double>(0.0, 0.6)(Random);
    for (int32_t y = 0; y < Height; ++y) {
      uint8_t* Row = Bits.data() + y * Stride;
      if (y > 0 && Uniform(0, 3) == 0) {
        std::memcpy(Row, Row - Stride, RowBytes);
        continue;
      }
      for (int32_t x = 0; x < Width;) {
        const bool Ink = std::bernoulli_distribution(Density)(Random);
        const int32_t Run =
            std::min(Width - x, Uniform(0, 4) == 0 ? Uniform(1, 150) : Uniform(1, 6));
        for (int32_t i = x; i < x + Run; ++i) SetPixel(Row, i, Ink, WhiteValue, InkValue, Random);
        x += Run;
      }
    }
  }

  // A white or an ink pixel; ink now and then only just short of white.
  void SetPixel(uint8_t* Row, int32_t x, bool Ink, int WhiteValue, int InkValue,
                std::mt19937& Random) {
    auto Uniform = [&Random](int32_t Lo, int32_t Hi) {
      return std::uniform_int_distribution<int32_t>(Lo, Hi)(Random);
    };
    using enum TPixelFormat;
    switch (Format) {
      case Rgb24:
        std::memset(Row + 3 * x, 255, 3);
        if (Ink) Row[3 * x + Uniform(0, 2)] = static_cast<uint8_t>(Uniform(0, 1) ? 254 : 0);
        break;
      case Rgb32:
      case Argb32: {
        // White: the three colour bytes 255 (RGB32's top byte anything), or for ARGB32 any
        // colour under an alpha too low to show.
        uint8_t* P = Row + 4 * x;
        std::memset(P, 255, 3);
        P[3] = static_cast<uint8_t>(Format == Rgb32 ? Uniform(0, 255) : 255);
        if (Format == Argb32 && !Ink && Uniform(0, 5) == 0) {
          P[0] = static_cast<uint8_t>(Uniform(0, 255));
          P[3] = 0;
        }
        if (Ink) {
          P[Uniform(0, 2)] = static_cast<uint8_t>(Uniform(0, 1) ? 254 : 0);
          if (Format == Argb32) P[3] = static_cast<uint8_t>(Uniform(0, 1) ? 255 : 128);
        }
        break;
      }
      case Indexed8:
        Row[x] = static_cast<uint8_t>(Ink ? (Uniform(0, 1) ? InkValue : Uniform(0, 255))
                                          : (Uniform(0, 7) ? WhiteValue : Uniform(0, 255)));
        break;
      case Mono:
      case MonoLsb: {
        const int Bit = Format == Mono ? 7 - (x & 7) : x & 7;
        const int Value = Ink == WhiteIndex[1] ? 0 : 1;  // ink: a non-white index, when one is
        Row[x >> 3] = static_cast<uint8_t>((Row[x >> 3] & ~(1 << Bit)) | (Value << Bit));
        break;
      }
    }
  }

  TRasterView View() const { return {Bits.data(), Width, Height, Stride, Format, WhiteIndex}; }
};

constexpr TPixelFormat kLayouts[] = {TPixelFormat::Rgb24,  TPixelFormat::Rgb32,
                                     TPixelFormat::Argb32, TPixelFormat::Indexed8,
                                     TPixelFormat::Mono,   TPixelFormat::MonoLsb};

// Each row read as bits, by the AVX2 code and by the baseline code, holds exactly the pixels
// that the plain per-pixel rule calls ink, and no bit past the width.
TEST(RowBits, AreTheInkOfThePlainRuleInEveryLayout) {
  std::mt19937 Random(20261231);
  for (const TPixelFormat Layout : kLayouts) {
    for (int Round = 0; Round < 400; ++Round) {
      const TRandomPicture Picture(Layout, Random);
      const TRasterView View = Picture.View();
      for (const bool Avx2 : {false, true}) {
        const TRowBits Rows(View, Avx2);
        ASSERT_EQ(Rows.Words(), (static_cast<size_t>(View.Width) + 63) / 64);
        std::vector<uint64_t> Bits(Rows.Words());
        for (int32_t y = 0; y < View.Height; ++y) {
          Rows.Row(y, Bits.data());
          std::vector<uint64_t> Expected(Rows.Words());
          for (int32_t x = 0; x < View.Width; ++x)
            Expected[x / 64] |= static_cast<uint64_t>(!IsWhiteAt(View, x, y)) << (x % 64);
          ASSERT_EQ(Bits, Expected)
              << "layout " << static_cast<int>(Layout) << ", round " << Round << ", row " << y
              << ", width " << View.Width << (Avx2 ? ", AVX2" : "");
        }
      }
    }
  }
}

// The pieces of random pictures in every layout are the flood fill's, in the same order, with
// the processor's AVX2-era instructions and without.
TEST(FindingGlyphs, PiecesAgreeWithAFloodFillInEveryLayout) {
  std::mt19937 Random(20261230);
  for (const TPixelFormat Layout : kLayouts) {
    for (int Round = 0; Round < 600; ++Round) {
      const TRandomPicture Picture(Layout, Random);
      const TRasterView View = Picture.View();
      const std::vector<TPiece> Expected = FloodFillPieces(View);
      for (const bool Avx2 : {false, true})
        ASSERT_EQ(FindPieces(View, Avx2), Expected)
            << "layout " << static_cast<int>(Layout) << ", round " << Round << ", "
            << View.Width << " x " << View.Height << (Avx2 ? ", AVX2" : "");
    }
  }
}

}  // namespace
