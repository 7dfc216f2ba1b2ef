#include "RenderedPage.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "Picture.h"

QString DejaVuFamily(const QString& FileName) {
  const int Id = QFontDatabase::addApplicationFont(
      QStringLiteral("/usr/share/fonts/truetype/dejavu/") + FileName);
  if (Id < 0) return {};
  const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
  return Families.isEmpty() ? QString() : Families.first();
}

namespace {

QFont PageFont(const QString& Family, int PixelSize, bool Antialias) {
  QFont Font(Family);
  Font.setPixelSize(PixelSize);
  Font.setStyleStrategy(Antialias ? QFont::PreferAntialias : QFont::NoAntialias);
  // Unhinted antialiased text falls on fractional positions, so that each copy of a character
  // comes out a little different, as on a scan.
  Font.setHintingPreference(Antialias ? QFont::PreferNoHinting : QFont::PreferFullHinting);
  return Font;
}

// Image in black and white: black where its grey is below Level.
void TwoColours(QImage& Image, int Level) {
  if (Level <= 0) return;
  for (int y = 0; y < Image.height(); ++y) {
    QRgb* Row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x)
      Row[x] = qGray(Row[x]) < Level ? 0xFF000000 : 0xFFFFFFFF;
  }
}

}  // namespace

TRenderedPage RenderPage(const QStringList& Lines, const QString& Family, int PixelSize,
                         bool Antialias, int LineGap, int InkLevel) {
  const QFont Font = PageFont(Family, PixelSize, Antialias);
  const QFontMetricsF Metrics(Font);
  const int Margin = PixelSize;
  const int Pitch = static_cast<int>(std::ceil(Metrics.height())) + LineGap;
  int Width = 0;
  for (const QString& Line : Lines)
    Width = std::max(Width, static_cast<int>(std::ceil(Metrics.horizontalAdvance(Line))));
  TRenderedPage Page;
  Page.Lines = Lines;
  Page.Image = QImage(Width + 2 * Margin, Pitch * static_cast<int>(Lines.size()) + 2 * Margin,
                      QImage::Format_RGB32);
  Page.Image.fill(Qt::white);
  // Where each character stands, and its ink alone.
  struct TPlaced {
    QChar Char;
    int Line;
    QPointF At;
  };
  std::vector<TPlaced> Placed;
  for (int L = 0; L < Lines.size(); ++L)
    for (int i = 0; i < Lines[L].size(); ++i)
      if (!Lines[L][i].isSpace())
        Placed.push_back({Lines[L][i], L,
                          QPointF(Margin + Metrics.horizontalAdvance(Lines[L].left(i)),
                                  Margin + L * Pitch + Metrics.ascent())});
  auto Draw = [&](QImage& Image, const TPlaced& P) {
    QPainter Painter(&Image);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(P.At, QString(P.Char));
  };
  for (const TPlaced& P : Placed) Draw(Page.Image, P);
  if (InkLevel == kAutomaticInk) {
    TInkRule Applied;
    InkRaster(Page.Image, {TInkKind::Automatic, 128}, &Applied);
    InkLevel = Applied.Kind == TInkKind::DarkerThan ? Applied.Level : 0;
  }
  TwoColours(Page.Image, InkLevel);
  Page.Glyphs = FindGlyphs(RasterView(Page.Image));
  const size_t Count = Page.Glyphs.size();
  Page.Truth.assign(Count, QString());
  Page.Whole.assign(Count, false);
  Page.Line.assign(Count, -1);
  std::vector<int> Chars(Count, 0);
  QImage Alone(Page.Image.size(), QImage::Format_RGB32);
  for (const TPlaced& P : Placed) {
    Alone.fill(Qt::white);
    Draw(Alone, P);
    TwoColours(Alone, InkLevel);
    std::vector<size_t> In;
    for (int y = 0; y < Alone.height(); ++y) {
      const QRgb* Row = reinterpret_cast<const QRgb*>(Alone.constScanLine(y));
      for (int x = 0; x < Alone.width(); ++x) {
        if ((Row[x] & 0xFFFFFF) == 0xFFFFFF) continue;
        if (const auto G = GlyphAt(Page.Glyphs, {x, y}); G && !std::ranges::count(In, *G))
          In.push_back(*G);
      }
    }
    for (const size_t G : In) {
      Page.Truth[G] += P.Char;
      ++Chars[G];
      if (Page.Line[G] < 0) Page.Line[G] = P.Line;
    }
    if (In.size() == 1) Page.Whole[In[0]] = true;
  }
  for (size_t G = 0; G < Count; ++G) Page.Whole[G] = Page.Whole[G] && Chars[G] == 1;
  return Page;
}

QStringList SampleText() {
  return {
      QStringLiteral("The quick brown fox jumps over the lazy dog; 2 or 3 times."),
      QStringLiteral("Pack my box with five dozen liquor jugs, said Mrs. Vale (1984)."),
      QStringLiteral("A wizard's job is to vex chumps quickly in fog: 5 of 6 agree."),
      QStringLiteral("Sphinx of black quartz, judge my vow! How vexingly quick daft"),
      QStringLiteral("zebras jump; the five boxing wizards jump quickly at 7 or 8."),
      QStringLiteral("Jackdaws love my big sphinx of quartz, and we sold 40 of them."),
      QStringLiteral("Grumpy wizards make toxic brew for the evil Queen and Jack."),
      QStringLiteral("Bright vixens jump; dozy fowl quack. Waltz, bad nymph, for"),
      QStringLiteral("quick jigs vex! Few black taxis drive up major roads at night."),
      QStringLiteral("My girl wove six dozen plaid jackets before she quit, in 1999."),
  };
}
