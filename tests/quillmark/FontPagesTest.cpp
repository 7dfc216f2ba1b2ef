// Pages drawn in the DejaVu fonts: what their owners say, lines kept apart on turned pages at
// the font's own line spacing, and the glyphs that hold one character each.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <set>

#include "GlyphPurity.h"

namespace {

TFontPageRecipe Prose(const char* File, int Size, double Turn = 0, bool Jpeg = false) {
  const QString Font = QString::fromLatin1(File);
  return {Font, Size, WrapText(ProseText(), Font, Size, 32 * Size), 0, Turn, Jpeg};
}

std::vector<TGlyph> PageGlyphs(const TFontPage& Page, const TInkRule& Rule) {
  const QImage Ink = InkRaster(ToWorkRaster(Page.Image), Rule);
  return FindGlyphs(RasterView(Ink));
}

// The characters whose ink, darker than Level, lies in Glyph's rectangle.
std::set<uint16_t> Held(const TFontPage& Page, const TGlyph& Glyph, int Level) {
  std::set<uint16_t> Out;
  for (int y = Glyph.Box.Top; y <= Glyph.Box.Bottom; ++y)
    for (int x = Glyph.Box.Left; x <= Glyph.Box.Right; ++x)
      if (Page.OwnerAt(x, y) && qGray(Page.Image.pixel(x, y)) < Level)
        Out.insert(Page.OwnerAt(x, y));
  return Out;
}

}  // namespace

TEST(FontPages, EveryCharacterOwnsInkAndEveryInkPixelHasAnOwner) {
  for (const double Turn : {0.0, 2.0}) {
    SCOPED_TRACE(Turn);
    const TFontPage Page = RenderFontPage(Prose("DejaVuSans.ttf", 12, Turn));
    ASSERT_EQ(Page.Owners.size(), static_cast<size_t>(Page.Image.width() * Page.Image.height()));
    ASSERT_EQ(Page.LineOf.size(), static_cast<size_t>(Page.Chars.size()));
    std::vector<int> Owned(static_cast<size_t>(Page.Chars.size()) + 1, 0);
    for (int y = 0; y < Page.Image.height(); ++y)
      for (int x = 0; x < Page.Image.width(); ++x) {
        ++Owned[Page.OwnerAt(x, y)];
        // Turned, a faint fringe may fall where no character reaches half a pixel.
        if (qGray(Page.Image.pixel(x, y)) < (Turn == 0 ? 255 : 200)) {
          EXPECT_NE(Page.OwnerAt(x, y), 0) << x << "," << y;
        }
      }
    for (size_t n = 1; n < Owned.size(); ++n)
      EXPECT_GT(Owned[n], 0) << "character " << n << " '" << Page.Chars[n - 1].toLatin1() << "'";
  }
}

// At 16 and 20 pixels no ink of one line touches the next, so every glyph holds characters of
// one line only, and the glyphs come line by line: the lines of the text, in order.
TEST(FontPages, LinesStayApartOnTurnedPagesAtTheFontsOwnSpacing) {
  struct {
    const char* File;
    int Size;
    double Turn;
  } const Cases[] = {
      {"DejaVuSans.ttf", 16, 0},   {"DejaVuSans.ttf", 16, 1},  {"DejaVuSans.ttf", 16, -1},
      {"DejaVuSans.ttf", 16, 2},   {"DejaVuSans.ttf", 16, -2}, {"DejaVuSerif.ttf", 16, 2},
      {"DejaVuSerif.ttf", 16, -2}, {"DejaVuSans.ttf", 20, 2},  {"DejaVuSerif.ttf", 20, -2},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.File << " " << Case.Size << " px, " << Case.Turn);
    const TFontPage Page = RenderFontPage(Prose(Case.File, Case.Size, Case.Turn));
    TInkRule Level;
    InkRaster(ToWorkRaster(Page.Image), {TInkKind::Automatic}, &Level);
    ASSERT_EQ(Level.Kind, TInkKind::DarkerThan);
    const std::vector<TGlyph> Glyphs = PageGlyphs(Page, {TInkKind::Automatic});
    int LastLine = 0;
    std::set<std::pair<int32_t, int32_t>> LineSpans;
    for (const TGlyph& Glyph : Glyphs) {
      std::set<int> Lines;
      for (const uint16_t Char : Held(Page, Glyph, Level.Level))
        Lines.insert(Page.LineOf[Char - 1]);
      ASSERT_EQ(Lines.size(), 1u) << "glyph at " << Glyph.Box.Left << "," << Glyph.Box.Top;
      EXPECT_GE(*Lines.begin(), LastLine) << "glyph at " << Glyph.Box.Left << "," << Glyph.Box.Top;
      LastLine = *Lines.begin();
      LineSpans.insert({Glyph.LineTop, Glyph.LineBottom});
    }
    EXPECT_EQ(LineSpans.size(), static_cast<size_t>(Page.LineOf.back() + 1));
  }
}

// Where no two characters touch under the automatic rule (DejaVu Sans at 16 and 20 pixels),
// nearly every glyph is one whole character, on the page as drawn, as JPEG and turned.
TEST(FontPages, AutomaticInkGivesGlyphsOfOneCharacterEach) {
  for (const TNamedRecipe& Named : PurityPageRecipes()) {
    if (!Named.Name.startsWith(QStringLiteral("sans_16")) &&
        !Named.Name.startsWith(QStringLiteral("sans_20")))
      continue;
    SCOPED_TRACE(Named.Name.toStdString());
    const TFontPage Page = RenderFontPage(Named.Recipe);
    const TGlyphPurity Auto = PagePurity(Page, {TInkKind::Automatic});
    EXPECT_GE(Auto.Share(), 0.97) << Auto.Pure << " of " << Auto.Glyphs;
    // "Not white" joins the grey fringes: far fewer, and on JPEG almost none.
    EXPECT_LT(PagePurity(Page, {}).Share(), Auto.Share());
  }
}

// The count itself, on a picture of three ink marks with owners written by hand.
TEST(FontPages, PurityCountsGlyphsOfExactlyOneWholeCharacter) {
  // Ink: A at column 0, B at columns 2 and 4 (two glyphs), C and D touching at 6-7, noise at 9.
  const char* const Rows[] = {"#.#.#.##.#", "#.#.#.##.."};
  const char* const Owners[] = {"1.2.2.34..", "1.2.2.34.."};
  QImage Ink(10, 2, QImage::Format_RGB32);
  std::vector<uint16_t> Numbers;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) {
      Ink.setPixel(x, y, Rows[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      Numbers.push_back(Owners[y][x] == '.' ? 0 : static_cast<uint16_t>(Owners[y][x] - '0'));
    }
  const TRasterView View = RasterView(Ink);
  const std::vector<TGlyph> Glyphs = FindGlyphs(View);
  ASSERT_EQ(Glyphs.size(), 5u);  // A, B's halves, CD, the noise
  const TGlyphPurity Purity = GlyphPurity(View, Glyphs, Numbers);
  EXPECT_EQ(Purity.Glyphs, 5u);
  EXPECT_EQ(Purity.Pure, 1u);  // A alone
}

// The files that scripts/make-samples --pages writes hold the same pages and owners.
TEST(FontPages, WrittenPagesReadBackAsDrawn) {
  QTemporaryDir Folder;
  QProcess Tool;
  Tool.start(QStringLiteral(QM_MAKE_FONT_PAGES), {Folder.path()});
  ASSERT_TRUE(Tool.waitForFinished(60000));
  ASSERT_EQ(Tool.exitCode(), 0) << Tool.readAllStandardError().toStdString();
  for (const TNamedRecipe& Named : PurityPageRecipes()) {
    if (!Named.Name.startsWith(QStringLiteral("serif_12"))) continue;
    SCOPED_TRACE(Named.Name.toStdString());
    const TFontPage Page = RenderFontPage(Named.Recipe);
    const QString Stem = Folder.filePath(Named.Name);
    const QImage Read =
        QImage(Stem + (Named.Recipe.Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png")))
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Read, Page.Image);
    const QImage Owners =
        QImage(Stem + QStringLiteral(".owners.png")).convertToFormat(QImage::Format_Grayscale16);
    ASSERT_EQ(Owners.size(), Page.Image.size());
    for (int y = 0; y < Owners.height(); ++y)
      for (int x = 0; x < Owners.width(); ++x)
        ASSERT_EQ(reinterpret_cast<const uint16_t*>(Owners.constScanLine(y))[x], Page.OwnerAt(x, y))
            << x << "," << y;
  }
}
