#include "RowBits.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define QM_X86 1
#endif

namespace {

// Bits for the pixels from column Begin (a multiple of 64) to the width, by the plain rule. In
// the 24-bit and 32-bit layouts every byte of a white pixel is 255, so a block of 64 white
// pixels is told by its bytes alone.
template <TPixelFormat Format>
void PlainBits(const TRasterView& Raster, const uint8_t* Row, int32_t Begin, uint64_t* Out) {
  constexpr size_t kSize = Format == TPixelFormat::Rgb24    ? 3
                           : Format == TPixelFormat::Argb32 ? 4
                                                            : 0;  // bytes a pixel
  for (int32_t x0 = Begin; x0 < Raster.Width; x0 += 64) {
    const int32_t Count = std::min(64, Raster.Width - x0);
    if constexpr (kSize > 0) {
      const uint8_t* P = Row + static_cast<size_t>(x0) * kSize;
      const size_t Bytes = static_cast<size_t>(Count) * kSize;
      uint64_t All = ~uint64_t{0};
      size_t i = 0;
      for (uint64_t Word; i + 8 <= Bytes; i += 8) {
        std::memcpy(&Word, P + i, 8);
        All &= Word;
      }
      for (; i < Bytes; ++i) All &= P[i] | ~uint64_t{0xFF};
      if (All == ~uint64_t{0}) {
        Out[x0 / 64] = 0;
        continue;
      }
    }
    uint64_t Bits = 0;
    for (int32_t i = 0; i < Count; ++i)
      Bits |= static_cast<uint64_t>(!IsWhiteIn<Format>(Raster, Row, x0 + i)) << i;
    Out[x0 / 64] = Bits;
  }
}

template <TPixelFormat Format>
void PlainRow(const TRasterView& Raster, const uint8_t* Row, uint64_t* Out) {
  PlainBits<Format>(Raster, Row, 0, Out);
}

// Every pixel ink, or none: the indexed layouts whose colours are all white or none.
void NoInk(const TRasterView& Raster, const uint8_t*, uint64_t* Out) {
  std::fill_n(Out, (static_cast<size_t>(Raster.Width) + 63) / 64, 0);
}
void AllInk(const TRasterView& Raster, const uint8_t*, uint64_t* Out) {
  const size_t Words = (static_cast<size_t>(Raster.Width) + 63) / 64;
  std::fill_n(Out, Words, ~uint64_t{0});
  if (Raster.Width % 64) Out[Words - 1] = (uint64_t{1} << (Raster.Width % 64)) - 1;
}

// One-bit rows are their own bits once each byte's order is turned (Mono keeps a byte's first
// pixel in its highest bit) and, when 1 is the white index, the bits are flipped.
template <bool kMsbFirst, bool kInkIsZero>
void MonoRow(const TRasterView& Raster, const uint8_t* Row, uint64_t* Out) {
  const int32_t Full = Raster.Width / 64;
  auto Turn = [](uint64_t Word) {
    if constexpr (kMsbFirst) {
      Word = ((Word >> 1) & 0x5555555555555555) | ((Word & 0x5555555555555555) << 1);
      Word = ((Word >> 2) & 0x3333333333333333) | ((Word & 0x3333333333333333) << 2);
      Word = ((Word >> 4) & 0x0F0F0F0F0F0F0F0F) | ((Word & 0x0F0F0F0F0F0F0F0F) << 4);
    }
    return kInkIsZero ? ~Word : Word;
  };
  for (int32_t w = 0; w < Full; ++w) {
    uint64_t Word;
    std::memcpy(&Word, Row + static_cast<size_t>(w) * 8, 8);
    Out[w] = Turn(Word);
  }
  if (const int32_t Rest = Raster.Width % 64) {
    uint64_t Word = 0;
    std::memcpy(&Word, Row + static_cast<size_t>(Full) * 8, (static_cast<size_t>(Rest) + 7) / 8);
    Out[Full] = Turn(Word) & ((uint64_t{1} << Rest) - 1);
  }
}

#ifdef QM_X86
// RGB32 pixels are white when their three low bytes are 255; 4 (8 with AVX2) are compared at a
// time and their results gathered by a move mask.
void Rgb32RowSse2(const TRasterView& Raster, const uint8_t* Row, uint64_t* Out) {
  const int32_t Full = Raster.Width / 64;
  const __m128i Colour = _mm_set1_epi32(0xFFFFFF);
  for (int32_t w = 0; w < Full; ++w) {
    const uint8_t* P = Row + static_cast<size_t>(w) * 256;
    uint64_t White = 0;
    for (int i = 0; i < 16; ++i) {
      __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * i));
      V = _mm_cmpeq_epi32(_mm_and_si128(V, Colour), Colour);
      White |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(V))) << (4 * i);
    }
    Out[w] = ~White;
  }
  PlainBits<TPixelFormat::Rgb32>(Raster, Row, Full * 64, Out);
}

__attribute__((target("avx2"))) void Rgb32RowAvx2(const TRasterView& Raster, const uint8_t* Row,
                                                  uint64_t* Out) {
  const int32_t Full = Raster.Width / 64;
  const __m256i Colour = _mm256_set1_epi32(0xFFFFFF);
  for (int32_t w = 0; w < Full; ++w) {
    const uint8_t* P = Row + static_cast<size_t>(w) * 256;
    uint64_t White = 0;
    for (int i = 0; i < 8; ++i) {
      __m256i V = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32 * i));
      V = _mm256_cmpeq_epi32(_mm256_and_si256(V, Colour), Colour);
      White |= static_cast<uint64_t>(_mm256_movemask_ps(_mm256_castsi256_ps(V))) << (8 * i);
    }
    Out[w] = ~White;
  }
  PlainBits<TPixelFormat::Rgb32>(Raster, Row, Full * 64, Out);
}

// Indexed8 rows where exactly one index is white, as in a grey scan: 16 (32 with AVX2) bytes
// compared with it at a time.
void Indexed8OneWhiteSse2(const TRasterView& Raster, const uint8_t* Row, uint64_t* Out) {
  const int32_t Full = Raster.Width / 64;
  const auto White =
      static_cast<char>(std::find(Raster.WhiteIndex.begin(), Raster.WhiteIndex.end(), true) -
                        Raster.WhiteIndex.begin());
  const __m128i Value = _mm_set1_epi8(White);
  for (int32_t w = 0; w < Full; ++w) {
    const uint8_t* P = Row + static_cast<size_t>(w) * 64;
    uint64_t Bits = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * i));
      Bits |=
          static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, Value))))
          << (16 * i);
    }
    Out[w] = ~Bits;
  }
  PlainBits<TPixelFormat::Indexed8>(Raster, Row, Full * 64, Out);
}

__attribute__((target("avx2"))) void Indexed8OneWhiteAvx2(const TRasterView& Raster,
                                                          const uint8_t* Row, uint64_t* Out) {
  const int32_t Full = Raster.Width / 64;
  const auto White =
      static_cast<char>(std::find(Raster.WhiteIndex.begin(), Raster.WhiteIndex.end(), true) -
                        Raster.WhiteIndex.begin());
  const __m256i Value = _mm256_set1_epi8(White);
  for (int32_t w = 0; w < Full; ++w) {
    const uint8_t* P = Row + static_cast<size_t>(w) * 64;
    const __m256i Low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
    const __m256i High = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32));
    const uint64_t Bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Low, Value))) |
        static_cast<uint64_t>(
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(High, Value))))
            << 32;
    Out[w] = ~Bits;
  }
  PlainBits<TPixelFormat::Indexed8>(Raster, Row, Full * 64, Out);
}
#endif

TRowBits::TRowFunction ChooseRow(const TRasterView& Raster, [[maybe_unused]] bool Avx2) {
  using enum TPixelFormat;
  const bool White0 = Raster.WhiteIndex[0], White1 = Raster.WhiteIndex[1];
  switch (Raster.Format) {
    case Rgb24:
      return PlainRow<Rgb24>;
    case Argb32:
      return PlainRow<Argb32>;
    case Rgb32:
#ifdef QM_X86
      return Avx2 ? Rgb32RowAvx2 : Rgb32RowSse2;
#else
      return PlainRow<Rgb32>;
#endif
    case Indexed8: {
      const auto Whites = std::count(Raster.WhiteIndex.begin(), Raster.WhiteIndex.end(), true);
      if (Whites == 0) return AllInk;
      if (Whites == 256) return NoInk;
#ifdef QM_X86
      if (Whites == 1) return Avx2 ? Indexed8OneWhiteAvx2 : Indexed8OneWhiteSse2;
#endif
      return PlainRow<Indexed8>;
    }
    case Mono:
    case MonoLsb:
      if (White0 && White1) return NoInk;
      if (!White0 && !White1) return AllInk;
      if (Raster.Format == Mono) return White0 ? MonoRow<true, false> : MonoRow<true, true>;
      return White0 ? MonoRow<false, false> : MonoRow<false, true>;
  }
  return PlainRow<Rgb24>;
}

}  // namespace

bool TRowBits::CpuHasAvx2() {
#ifdef QM_X86
  static const bool Has = __builtin_cpu_supports("avx2");
  return Has;
#else
  return false;
#endif
}

TRowBits::TRowBits(const TRasterView& Raster, bool Avx2)
    : FRaster(Raster), FRow(ChooseRow(Raster, Avx2 && CpuHasAvx2())) {}
