#pragma once
// Lines of text drawn in a real font, for the transcript's tests.

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <utility>

// The first and last column of Char's ink as drawn at x = 0 in Font.
inline std::pair<int, int> InkColumns(const QFont& Font, QChar Char) {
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
inline QImage Line(const QFont& Font, const QString& Text, int Gap) {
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

// The DejaVu faces of fonts-dejavu-core, added to the application: Sans, Serif, Sans Mono.
// Empty when a file is missing.
inline QStringList DejaVuFamilies() {
  QStringList Families;
  for (const char* File : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
    const QString Path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + File;
    const int Id = QFile::exists(Path) ? QFontDatabase::addApplicationFont(Path) : -1;
    if (Id < 0) return {};
    Families << QFontDatabase::applicationFontFamilies(Id).first();
  }
  return Families;
}

// Family at Pixels, drawn without antialiasing, so that every pixel not white is ink.
inline QFont PlainFont(const QString& Family, int Pixels) {
  QFont Result(Family);
  Result.setPixelSize(Pixels);
  Result.setStyleStrategy(QFont::NoAntialias);
  return Result;
}
