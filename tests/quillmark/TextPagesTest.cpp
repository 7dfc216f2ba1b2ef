#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "Area.h"
#include "Boundary.h"
#include "Glyphs.h"
#include "Picture.h"
#include "PlainBoundary.h"
#include "PlainPieces.h"
#include "TextPages.h"

namespace {

// The benchmark's rendered pages, antialiased, monochrome and with salt-and-pepper noise, in
// the three layouts the decoders give: the glyph finder finds the flood fill's pieces, in the
// same order, with the processor's AVX2-era instructions and without.
TEST(RenderedPages, PiecesAgreeWithAFloodFillInEveryLayout) {
  const QImage Text = TextPage(true);
  const struct {
    const char* Name;
    QImage Page;
  } Pages[] = {
      {"text", Text},
      {"monochrome text", TextPage(false)},
      {"noisy text", WithSaltAndPepper(Text, 0.014, 0.05, 7)},
  };
  for (const auto& [Name, Page] : Pages) {
    for (const QImage& Raster : {Page, AsGreyIndexed8(Page), AsMono(Page)}) {
      SCOPED_TRACE(::testing::Message() << Name << ", format " << Raster.format());
      const TRasterView View = RasterView(Raster);
      const std::vector<TPiece> Expected = FloodFillPieces(View);
      EXPECT_GT(Expected.size(), 4000u);
      EXPECT_EQ(FindPieces(View, false), Expected);
      EXPECT_EQ(FindPieces(View, true), Expected);
    }
  }
}

// Crops of the text page, plain and noisy, two lines high: the tracer finds the plain tracer's
// pieces and leaves the same shape.
TEST(RenderedPages, TracerAgreesWithThePlainTracerOnText) {
  const QImage Text = TextPage(true);
  for (const QImage& Page : {Text, WithSaltAndPepper(Text, 0.014, 0.05, 7)}) {
    constexpr int kWidth = 700;
    constexpr int kHeight = 120;
    TArea Pattern(kHeight, kWidth);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        Pattern[y][x] = (Page.pixel(x + 180, y + 200) & 0xFFFFFF) != 0xFFFFFF;
    TArea Caller = Pattern.Clone();
    TBoundary Tracer(Caller, kWidth + 1);
    TArea PlainCaller = Pattern.Clone();
    TPlainBoundary Plain(PlainCaller, kWidth + 1);
    ASSERT_GT(Tracer.CountComponents(), 20);
    ASSERT_EQ(Tracer.CountComponents(), Plain.CountComponents());
    ASSERT_EQ(Tracer.Rects(), Plain.FRects);
    Tracer.FindBoundary();
    Plain.FindBoundary();
    ASSERT_TRUE(Caller.SameCells(PlainCaller));
    ASSERT_EQ(Tracer.LastRow(), Plain.LastRow);
    ASSERT_EQ(Tracer.LastColumn(), Plain.LastColumn);
  }
}

}  // namespace
