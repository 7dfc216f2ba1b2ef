#include "TextPages.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

QString DejaVuSans() {
  static const QString Family = [] {
    const int Id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
    if (Families.isEmpty())
      throw std::runtime_error("DejaVuSans.ttf not found (scripts/setup installs it)");
    return Families.front();
  }();
  return Family;
}

}  // namespace

QImage TextPage(bool Antialiased) {
  QImage Page(kWidth, kHeight, QImage::Format_RGB32);
  Page.fill(Qt::white);
  QFont Font(DejaVuSans());
  Font.setPixelSize(42);  // 10 points at 300 dpi
  if (!Antialiased) Font.setStyleStrategy(QFont::NoAntialias);
  QPainter Painter(&Page);
  Painter.setRenderHint(QPainter::TextAntialiasing, Antialiased);
  Painter.setFont(Font);
  Painter.setPen(Qt::black);
  // Words of letters, digits and marks, so that dots, bars and accents make pieces of their own.
  const std::string Letters =
      "abcdefghijklmnopqrstuvwxyzabcdeeeeinorstABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string Marks = ".,;:!?%=\"'()-";
  std::mt19937 Random(2480);
  for (int Baseline = 240; Baseline < kHeight - 200; Baseline += 58) {
    QString Line;
    while (Line.size() < 95) {
      const int Length = std::uniform_int_distribution<int>(1, 9)(Random);
      for (int i = 0; i < Length; ++i)
        Line +=
            QChar(Letters[std::uniform_int_distribution<size_t>(0, Letters.size() - 1)(Random)]);
      if (Random() % 4 == 0)
        Line += QChar(Marks[std::uniform_int_distribution<size_t>(0, Marks.size() - 1)(Random)]);
      Line += QLatin1Char(' ');
    }
    Painter.drawText(200, Baseline, Line);
  }
  return Page;
}

QImage WithSaltAndPepper(const QImage& Page, double Pepper, double Salt, uint32_t Seed) {
  QImage Out = Page.convertToFormat(QImage::Format_RGB32);
  std::mt19937 Random(Seed);
  std::bernoulli_distribution IsPepper(Pepper), IsSalt(Salt);
  for (int y = 0; y < Out.height(); ++y) {
    QRgb* Row = reinterpret_cast<QRgb*>(Out.scanLine(y));
    for (int x = 0; x < Out.width(); ++x) {
      if ((Row[x] & 0xFFFFFF) == 0xFFFFFF) {
        if (IsPepper(Random)) Row[x] = qRgb(0, 0, 0);
      } else if (IsSalt(Random)) {
        Row[x] = qRgb(255, 255, 255);
      }
    }
  }
  return Out;
}

QImage AsGreyIndexed8(const QImage& Page) {
  QList<QRgb> Greys;
  for (int i = 0; i < 256; ++i) Greys.push_back(qRgb(i, i, i));
  return FromValues(Page.width(), Page.height(), QImage::Format_Indexed8, Greys,
                    [&](int x, int y) { return qGray(Page.pixel(x, y)); });
}

QImage AsMono(const QImage& Page) {
  return FromValues(Page.width(), Page.height(), QImage::Format_Mono,
                    {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                    [&](int x, int y) { return (Page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; });
}
