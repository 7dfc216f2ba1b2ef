#pragma once
// The rows of a raster as bits, one per pixel: bit x % 64 of word x / 64 is set when pixel x is
// not white (see Raster.h), and the bits past the width are clear. The piece finder reads its
// runs of ink from these words by bit scans instead of pixel by pixel.

#include <cstddef>
#include <cstdint>

#include "Raster.h"

class TRowBits {
 public:
  // Avx2: whether the rows may be read with AVX2 instructions where the processor has them;
  // the tests try both ways.
  explicit TRowBits(const TRasterView& Raster, bool Avx2 = CpuHasAvx2());
  static bool CpuHasAvx2();

  // Words a row takes.
  size_t Words() const { return (static_cast<size_t>(FRaster.Width) + 63) / 64; }
  // Writes Words() words of row Y into Out.
  void Row(int32_t Y, uint64_t* Out) const {
    FRow(FRaster, FRaster.Bits + Y * FRaster.Stride, Out);
  }

  using TRowFunction = void (*)(const TRasterView&, const uint8_t*, uint64_t*);

 private:
  TRasterView FRaster;
  TRowFunction FRow;
};
