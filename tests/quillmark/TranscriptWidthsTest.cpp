#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Glyphs.h"
#include "Picture.h"
#include "Transcript.h"

namespace {

// The first and last column of Char's ink as drawn at x = 0 in Font.
std::pair<int, int> InkColumns(const QFont& Font, QChar Char) {
  const int Size = QFontMetrics(Font).height();
  QImage Image(Size * 4, Size * 2, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter Painter(&Image);
  Painter.setFont(Font);
  Painter.setPen(Qt::black);
  Painter.drawText(Size, Size, QString(Char));
  Painter.end();
  int First = Image.width(), Last = -1;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (Image.pixel(x, y) != qRgb(255, 255, 255))
        First = std::min(First, x), Last = std::max(Last, x);
  return {First - Size, Last - Size};
}

// Draws Text in one line without antialiasing. Within a word each character stands Gap pixels
// beyond its advance, so each is one glyph unless its own pieces stand side by side ("); a
// negative Gap instead places a character's ink -Gap - 1 columns into its neighbour's, and
// ink in the same column makes one glyph, as of a pair printed too close. Blanks stand their
// advance and a third of the size apart.
QImage Line(const QFont& Font, const QString& Text, int Gap) {
  const QFontMetrics Metrics(Font);
  const int Size = Metrics.height();
  QImage Image(Metrics.horizontalAdvance(Text) + Size * (Text.size() + 2), Size * 2,
               QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter Painter(&Image);
  Painter.setFont(Font);
  Painter.setPen(Qt::black);
  int X = Size / 2, BeforeX = 0;
  QChar Before = QLatin1Char(' ');
  for (const QChar Char : Text) {
    if (Char == QLatin1Char(' ')) {
      X += Metrics.horizontalAdvance(Char) + Font.pixelSize() / 3;
    } else {
      if (Before != QLatin1Char(' ') && Gap < 0)
        X = BeforeX + InkColumns(Font, Before).second - InkColumns(Font, Char).first + 1 + Gap;
      else if (Before != QLatin1Char(' '))
        X += Gap;
      Painter.drawText(X, Metrics.ascent() + Size / 2, QString(Char));
      BeforeX = X;
      X += Metrics.horizontalAdvance(Char);
    }
    Before = Char;
  }
  return Image;
}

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
    for (const char* File : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
      const QString Path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + File;
      if (!QFile::exists(Path)) GTEST_SKIP() << "no " << File << " (fonts-dejavu-core)";
      const int Id = QFontDatabase::addApplicationFont(Path);
      ASSERT_GE(Id, 0) << File;
      Families << QFontDatabase::applicationFontFamilies(Id).first();
    }
  }
  QFont Font(const QString& Family, int Pixels) const {
    QFont Result(Family);
    Result.setPixelSize(Pixels);
    Result.setStyleStrategy(QFont::NoAntialias);
    return Result;
  }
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
