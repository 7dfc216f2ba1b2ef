#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "FontLines.h"
#include "Glyphs.h"
#include "Picture.h"
#include "Transcript.h"

namespace {

// The width checks of Typed laid onto the glyphs of Image from the first on.
std::vector<TWidthCheck> Checks(const QImage& Image, const std::string& Typed) {
  const std::vector<TGlyph> Glyphs = FindGlyphs(RasterView(Image));
  const TTranscript Parsed = ParseTranscript(Typed);
  const TTranscriptMapping Mapping = MapTranscript(Parsed.Items, Glyphs, 0);
  std::vector<TWidthCheck> Result;
  for (const TPlacement& Placed : Mapping.Placed) Result.push_back(Placed.Width);
  return Result;
}

class WidthMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    Families = DejaVuFamilies();
    if (Families.isEmpty()) GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core)";
  }
  QFont Font(const QString& Family, int Pixels) const { return PlainFont(Family, Pixels); }
  QStringList Families;
};

// Lines typed right, one character per glyph, get no mark in a proportional face or a
// typewriter one at any size: not the narrow letters of a line full of i, l and m (where the
// plain median width of the line's glyphs is under half an m), not capitals, digits or marks.
TEST_F(WidthMarks, ALineTypedRightIsNotMarked) {
  const char* Lines[] = {
      "The quick brown fox jumps over the lazy dog.",
      "WHEN ZEPHYRS BLOW, VEXING JIM QUAKED 1234567890",
      "minimum willow iiii lll mm jjj",
      "Pack my box (with) five dozen; 50% off! a@b.com? {y} #1 $2 &3 *+-=/<>",
  };
  for (const QString& Family : Families)
    for (const int Pixels : {12, 16, 20, 28})
      for (const char* Text : Lines) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 px: %3").arg(Family).arg(Pixels).arg(Text).toStdString());
        const QImage Image = Line(Font(Family, Pixels), QLatin1String(Text), Pixels / 3);
        std::string Typed(Text);
        const std::vector<TWidthCheck> Marks = Checks(Image, Typed);
        ASSERT_EQ(Marks.size(), FindGlyphs(RasterView(Image)).size());
        for (size_t K = 0; K < Marks.size(); ++K)
          EXPECT_EQ(Marks[K], TWidthCheck::Ok) << "glyph " << K;
      }
}

// A " is two glyphs: typed as one character, the line shifts by one from its left tick on, and
// the tick or the glyph after it is marked as likely a part. Two letters that touch are one
// glyph: typed as the first letter it is marked as likely two, typed in brackets it is not.
TEST_F(WidthMarks, AShiftedLineAndAJoinedPairAreMarked) {
  for (const QString& Family : Families)
    for (const int Pixels : {12, 16, 20, 28}) {
      SCOPED_TRACE(QStringLiteral("%1 %2 px").arg(Family).arg(Pixels).toStdString());
      const QFont At = Font(Family, Pixels);
      const std::vector<TWidthCheck> Quoted =
          Checks(Line(At, QStringLiteral("He said \"Hello!\" to me."), Pixels / 3),
                 "He said \"Hello!\" to me.");
      ASSERT_GE(Quoted.size(), 8u);
      EXPECT_TRUE(Quoted[6] == TWidthCheck::LikelyPart || Quoted[7] == TWidthCheck::LikelyPart);
      for (size_t K = 0; K < 6; ++K) EXPECT_EQ(Quoted[K], TWidthCheck::Ok) << "glyph " << K;

      // n and o drawn so that their ink overlaps are one glyph.
      const QImage Joined = Line(At, QStringLiteral("o a no a o"), -1);
      ASSERT_EQ(FindGlyphs(RasterView(Joined)).size(), 5u);
      const std::vector<TWidthCheck> AsOne = Checks(Joined, "oanao");
      ASSERT_EQ(AsOne.size(), 5u);
      EXPECT_EQ(AsOne[2], TWidthCheck::LikelyTwo);
      EXPECT_EQ(Checks(Joined, "oa[no]ao"), std::vector<TWidthCheck>(5, TWidthCheck::Ok));
    }
}

}  // namespace
