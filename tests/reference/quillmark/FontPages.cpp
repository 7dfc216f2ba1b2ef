#include "FontPages.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QFont PageFont(const QString& FontFile, int PixelSize) {
  static QHash<QString, QString> Families;
  if (!Families.contains(FontFile)) {
    const int Id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/") + FontFile);
    const QStringList Found = Id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(Id);
    if (Found.isEmpty())
      throw std::runtime_error(FontFile.toStdString() +
                               " cannot be read (scripts/setup installs fonts-dejavu-core)");
    Families.insert(FontFile, Found.first());
  }
  QFont Font(Families.value(FontFile));
  Font.setPixelSize(PixelSize);
  Font.setStyleStrategy(QFont::PreferAntialias);
  return Font;
}

// Coverage 0 (none) to 255 (full), W x H, row by row.
struct TCoverage {
  int Left = 0;  // where it lies on the page
  int Top = 0;
  int W = 0;
  int H = 0;
  std::vector<uint8_t> Values;
  uint8_t At(int X, int Y) const {
    return X < 0 || Y < 0 || X >= W || Y >= H ? 0 : Values[static_cast<size_t>(Y * W + X)];
  }
  // Bilinear between pixel centres, at page coordinates; none outside.
  double Sample(double X, double Y) const {
    const double U = X - Left - 0.5, V = Y - Top - 0.5;
    const int X0 = static_cast<int>(std::floor(U)), Y0 = static_cast<int>(std::floor(V));
    const double Fx = U - X0, Fy = V - Y0;
    return (At(X0, Y0) * (1 - Fx) + At(X0 + 1, Y0) * Fx) * (1 - Fy) +
           (At(X0, Y0 + 1) * (1 - Fx) + At(X0 + 1, Y0 + 1) * Fx) * Fy;
  }
};

// Ch drawn alone with its origin at (X, Baseline) on the page.
TCoverage DrawAlone(const QFont& Font, QChar Ch, double X, int Baseline) {
  const QFontMetricsF Metrics(Font);
  const QRectF Box = Metrics.boundingRect(QString(Ch));
  constexpr int kPad = 3;
  TCoverage Out;
  Out.Left = static_cast<int>(std::floor(X + Box.left())) - kPad;
  Out.Top = static_cast<int>(std::floor(Baseline + Box.top())) - kPad;
  Out.W = static_cast<int>(std::ceil(Box.width())) + 2 * kPad + 1;
  Out.H = static_cast<int>(std::ceil(Box.height())) + 2 * kPad + 1;
  QImage Image(Out.W, Out.H, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  {
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::TextAntialiasing);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(QPointF(X - Out.Left, Baseline - Out.Top), QString(Ch));
  }
  Out.Values.resize(static_cast<size_t>(Out.W * Out.H));
  for (int y = 0; y < Out.H; ++y)
    for (int x = 0; x < Out.W; ++x)
      Out.Values[static_cast<size_t>(y * Out.W + x)] =
          static_cast<uint8_t>(qAlpha(Image.pixel(x, y)));
  return Out;
}

}  // namespace

TFontPage RenderFontPage(const TFontPageRecipe& Recipe) {
  const QFont Font = PageFont(Recipe.FontFile, Recipe.PixelSize);
  const QFontMetricsF Metrics(Font);
  const int Margin = Recipe.PixelSize;
  const int Pitch = static_cast<int>(std::ceil(Metrics.height())) + Recipe.ExtraSpacing;
  const int Ascent = static_cast<int>(std::round(Metrics.ascent()));
  double Widest = 0;
  for (const QString& Line : Recipe.Lines)
    Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
  const int W = static_cast<int>(std::ceil(Widest)) + 2 * Margin;
  const int H = Pitch * static_cast<int>(Recipe.Lines.size()) + 2 * Margin;

  TFontPage Page;
  std::vector<TCoverage> Alone;
  for (int L = 0; L < Recipe.Lines.size(); ++L) {
    const QString& Line = Recipe.Lines[L];
    for (int i = 0; i < Line.size(); ++i) {
      if (Line[i].isSpace()) continue;
      Alone.push_back(DrawAlone(Font, Line[i], Margin + Metrics.horizontalAdvance(Line.left(i)),
                                Margin + L * Pitch + Ascent));
      Page.Chars += Line[i];
      Page.LineOf.push_back(L);
    }
  }

  // The page's coverage: the most of any character's, turned as the finish says.
  TCoverage Drawn{0, 0, W, H, std::vector<uint8_t>(static_cast<size_t>(W * H), 0)};
  for (const TCoverage& C : Alone)
    for (int y = 0; y < C.H; ++y)
      for (int x = 0; x < C.W; ++x) {
        const int Px = C.Left + x, Py = C.Top + y;
        if (Px < 0 || Py < 0 || Px >= W || Py >= H) continue;
        uint8_t& To = Drawn.Values[static_cast<size_t>(Py * W + Px)];
        To = std::max(To, C.At(x, y));
      }
  const double Angle = Recipe.TurnDegrees * M_PI / 180;
  const double Cos = std::cos(Angle), Sin = std::sin(Angle);
  const double Cx = W / 2.0, Cy = H / 2.0;
  // The point of the drawn page that lands on the centre of page pixel (X, Y): anticlockwise on
  // the screen, whose y axis points down.
  const auto Source = [&](int X, int Y, double& Sx, double& Sy) {
    const double Dx = X + 0.5 - Cx, Dy = Y + 0.5 - Cy;
    Sx = Cx + Dx * Cos - Dy * Sin;
    Sy = Cy + Dx * Sin + Dy * Cos;
  };
  const auto Turned = [&](const TCoverage& C, int X, int Y) {
    if (Angle == 0) return static_cast<double>(C.At(X - C.Left, Y - C.Top));
    double Sx, Sy;
    Source(X, Y, Sx, Sy);
    return C.Sample(Sx, Sy);
  };

  Page.Image = QImage(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y) {
    QRgb* Row = reinterpret_cast<QRgb*>(Page.Image.scanLine(y));
    for (int x = 0; x < W; ++x) {
      const int Grey = 255 - static_cast<int>(std::lround(Turned(Drawn, x, y)));
      Row[x] = qRgb(Grey, Grey, Grey);
    }
  }

  // Owners: for each character the page pixels its turned drawing can reach.
  Page.Owners.assign(static_cast<size_t>(W * H), 0);
  std::vector<double> Most(static_cast<size_t>(W * H), 0);
  for (size_t n = 0; n < Alone.size(); ++n) {
    const TCoverage& C = Alone[n];
    // The page pixels that the turned rectangle of the drawing covers.
    int X0 = C.Left, Y0 = C.Top, X1 = C.Left + C.W, Y1 = C.Top + C.H;
    if (Angle != 0) {
      X0 = Y0 = std::max(W, H);
      X1 = Y1 = 0;
      for (const int Px : {C.Left, C.Left + C.W})
        for (const int Py : {C.Top, C.Top + C.H}) {
          const double Dx = Px - Cx, Dy = Py - Cy;
          const double Tx = Cx + Dx * Cos + Dy * Sin, Ty = Cy - Dx * Sin + Dy * Cos;
          X0 = std::min(X0, static_cast<int>(std::floor(Tx)) - 1);
          Y0 = std::min(Y0, static_cast<int>(std::floor(Ty)) - 1);
          X1 = std::max(X1, static_cast<int>(std::ceil(Tx)) + 1);
          Y1 = std::max(Y1, static_cast<int>(std::ceil(Ty)) + 1);
        }
    }
    for (int y = std::max(0, Y0); y < std::min(H, Y1); ++y)
      for (int x = std::max(0, X0); x < std::min(W, X1); ++x) {
        const double V = Turned(C, x, y);
        double& Best = Most[static_cast<size_t>(y * W + x)];
        if (V > Best) {
          Best = V;
          Page.Owners[static_cast<size_t>(y * W + x)] = static_cast<uint16_t>(n + 1);
        }
      }
  }

  if (Recipe.Jpeg) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!Page.Image.save(&Buffer, "JPG", 90))
      throw std::runtime_error("the JPEG writer is missing");
    Page.Image = QImage::fromData(Bytes, "JPG").convertToFormat(QImage::Format_RGB32);
    Page.JpegFile = Bytes;
  }
  return Page;
}

QStringList WrapText(const QString& Text, const QString& FontFile, int PixelSize, int Width) {
  const QFontMetricsF Metrics(PageFont(FontFile, PixelSize));
  QStringList Lines;
  QString Line;
  for (const QString& Word : Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString Longer = Line.isEmpty() ? Word : Line + QLatin1Char(' ') + Word;
    if (!Line.isEmpty() && Metrics.horizontalAdvance(Longer) > Width) {
      Lines << Line;
      Line = Word;
    } else {
      Line = Longer;
    }
  }
  if (!Line.isEmpty()) Lines << Line;
  return Lines;
}

QString ProseText() {
  return QStringLiteral(
      "The quick brown fox jumps over the lazy dog; a jolly wizard quickly boxes five dozen "
      "jugs. Pack my box with 12 liquor jugs, 7 jars of jam: 3 = 1 + 2? Yes! In 1984, 56% of "
      "the vexed judges (all of them) waved goodbye. Sphinx of black quartz, judge my vow. How "
      "vexingly quick daft zebras jump! We will meet at 10:45 in room 3-B; bring the maps, "
      "pencils and 2 rulers. Six big juicy steaks sizzled in a pan as five workmen left the "
      "quarry at 6:30. It's a fine day, isn't it? Mr. Fox's garden, 40 km away, grew figs, "
      "plums and 98 kinds of roses [all red], which nobody expected.");
}

std::vector<TNamedRecipe> PurityPageRecipes() {
  struct TFace {
    const char* Name;
    const char* File;
  };
  const TFace Faces[] = {{"sans", "DejaVuSans.ttf"}, {"serif", "DejaVuSerif.ttf"}};
  struct TWay {
    const char* Name;
    double TurnDegrees;
    bool Jpeg;
  };
  const TWay Ways[] = {
      {"aa", 0, false}, {"jpeg", 0, true}, {"turn1", 1, false}, {"turn2", 2, false}};
  std::vector<TNamedRecipe> Recipes;
  for (const TFace& Face : Faces)
    for (const int Size : {12, 16, 20}) {
      const QString File = QString::fromLatin1(Face.File);
      const QStringList Lines = WrapText(ProseText(), File, Size, 32 * Size);
      for (const TWay& Way : Ways)
        Recipes.push_back({QStringLiteral("%1_%2_%3")
                               .arg(QLatin1String(Face.Name))
                               .arg(Size)
                               .arg(QLatin1String(Way.Name)),
                           {File, Size, Lines, 0, Way.TurnDegrees, Way.Jpeg}});
    }
  return Recipes;
}
