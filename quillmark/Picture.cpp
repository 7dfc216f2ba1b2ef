#include "Picture.h"

#include <unistd.h>

#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>

namespace {

// Bytes a decoder may take for one picture: a quarter of the machine's memory, which leaves
// room for the working raster, the glyphs and the grid beside it. Without a figure from the
// system, the reader's own limit stays.
int64_t MachinePictureBytes() {
  const long Pages = ::sysconf(_SC_PHYS_PAGES);
  const long PageSize = ::sysconf(_SC_PAGE_SIZE);
  if (Pages <= 0 || PageSize <= 0) return int64_t{QImageReader::allocationLimit()} << 20;
  return int64_t{Pages} * PageSize / 4;
}

}  // namespace

int64_t PictureByteLimit() {
  static const int64_t Limit = [] {
    const int64_t Bytes = MachinePictureBytes();
    // The reader counts its limit in whole megabytes.
    QImageReader::setAllocationLimit(static_cast<int>(std::min<int64_t>(Bytes >> 20, INT_MAX)));
    return int64_t{QImageReader::allocationLimit()} << 20;
  }();
  return Limit;
}

QImage LoadPicture(const QString& Path) {
  QImageReader Reader(Path);
  // Decoders hold 4 bytes a pixel at most for the pictures read here (8-bit colour channels).
  const int64_t Limit = PictureByteLimit();
  const QSize Size = Reader.size();
  if (Size.isValid() && int64_t{Size.width()} * Size.height() * 4 > Limit) {
    throw std::runtime_error(
        QStringLiteral("Cannot load %1: the picture is too large: %2 x %3 pixels, %4 million; "
                       "this machine allows up to %5 million pixels")
            .arg(Path)
            .arg(Size.width())
            .arg(Size.height())
            .arg(QString::number(double(Size.width()) * Size.height() / 1e6, 'f', 1))
            .arg(QString::number(double(Limit) / 4 / 1e6, 'f', 0))
            .toStdString());
  }
  QImage Picture = Reader.read();
  if (Picture.isNull()) {
    throw std::runtime_error(
        QStringLiteral("Cannot load %1: %2").arg(Path, Reader.errorString()).toStdString());
  }
  return Picture;
}

namespace {

// The pixel layouts a TRasterView reads as they are.
std::optional<TPixelFormat> ViewFormat(QImage::Format Format) {
  switch (Format) {
    case QImage::Format_RGB888:
      return TPixelFormat::Rgb24;
    case QImage::Format_RGB32:
      return TPixelFormat::Rgb32;
    case QImage::Format_ARGB32:
      return TPixelFormat::Argb32;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
      return TPixelFormat::Indexed8;
    case QImage::Format_Mono:
      return TPixelFormat::Mono;
    case QImage::Format_MonoLSB:
      return TPixelFormat::MonoLsb;
    default:
      return std::nullopt;
  }
}

// Colour laid over white, opaque: white over white exactly when Colour is, and of its grey.
QRgb OverWhite(QRgb Colour) {
  const int A = qAlpha(Colour);
  auto Channel = [A](int V) { return (V * A + 255 * (255 - A) + 127) / 255; };
  return qRgb(Channel(qRed(Colour)), Channel(qGreen(Colour)), Channel(qBlue(Colour)));
}

// The colours of Raster's pixel values, at 8 or 1 bits per pixel: a line holding every value,
// with Raster's colours, converted by the library as the whole picture would be, so values past
// the end of a short colour table, or of none, read as the library reads them. An Indexed8
// picture's table is laid over white first and the line converted to 24 bits, where such values
// are black; the others are converted to ARGB32, where they are transparent.
TPalette IndexColours(const QImage& Raster) {
  const int Count = Raster.depth() == 8 ? 256 : 2;
  const bool Indexed = Raster.format() == QImage::Format_Indexed8;
  QImage Line(Count, 1, Raster.format());
  QList<QRgb> Table = Raster.colorTable();
  if (Indexed)
    for (QRgb& C : Table) C = OverWhite(C);
  Line.setColorTable(Table);
  uchar* Values = Line.scanLine(0);
  if (Count == 256)
    for (int i = 0; i < 256; ++i) Values[i] = static_cast<uchar>(i);
  else
    Values[0] = Raster.format() == QImage::Format_Mono ? 0x40 : 0x02;  // 0, then 1
  const QImage Colours =
      Line.convertToFormat(Indexed ? QImage::Format_RGB888 : QImage::Format_ARGB32);
  TPalette Palette{};
  for (int i = 0; i < Count; ++i) Palette[i] = Colours.pixel(i, 0);
  return Palette;
}

}  // namespace

QImage ToWorkRaster(const QImage& Picture) {
  if (Picture.isNull() || ViewFormat(Picture.format())) return Picture;
  const QImage Raster = Picture.convertToFormat(QImage::Format_ARGB32);
  if (Raster.isNull()) {
    throw std::runtime_error(QStringLiteral("Cannot convert a %1 x %2 picture to 32 bits")
                                 .arg(Picture.width())
                                 .arg(Picture.height())
                                 .toStdString());
  }
  return Raster;
}

TRasterView RasterView(const QImage& Raster) {
  const std::optional<TPixelFormat> Format = ViewFormat(Raster.format());
  if (Raster.isNull() || !Format) return {};
  TRasterView View{Raster.constBits(), Raster.width(), Raster.height(), Raster.bytesPerLine(),
                   *Format};
  if (Raster.depth() <= 8) {
    const TPalette Colours = IndexColours(Raster);
    for (size_t i = 0; i < Colours.size(); ++i) View.WhiteIndex[i] = IsWhiteOverWhite(Colours[i]);
  }
  return View;
}

QImage InkRaster(const QImage& Raster, const TInkRule& Rule, TInkRule* Resolved) {
  if (Resolved) *Resolved = Rule;
  if (Rule.Kind == TInkKind::NotWhite || Raster.isNull()) return Raster;
  const TRasterView View = RasterView(Raster);
  const TPalette Colours = Raster.depth() <= 8 ? IndexColours(Raster) : TPalette{};
  const TInkRule Applied = ResolveInkRule(Rule, View, Colours);
  if (Resolved) *Resolved = Applied;
  QImage Ink(Raster.size(), QImage::Format_Indexed8);
  if (Ink.isNull()) {
    throw std::runtime_error(QStringLiteral("Not enough memory for the ink of a %1 x %2 picture")
                                 .arg(Raster.width())
                                 .arg(Raster.height())
                                 .toStdString());
  }
  Ink.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  WriteInk(View, Colours, Applied, Ink.bits(), Ink.bytesPerLine());
  return Ink;
}

QStringList PictureFilter() {
  QMimeDatabase Mimes;
  QStringList Patterns, Entries;
  for (const QByteArray& Format : QImageReader::supportedImageFormats()) {
    const QString Ext = QString::fromLatin1(Format).toLower();
    const QString Pattern = QStringLiteral("*.") + Ext;
    const QMimeType Type =
        Mimes.mimeTypeForFile(QStringLiteral("x.") + Ext, QMimeDatabase::MatchExtension);
    QString Description = Type.isDefault() ? QString() : Type.comment();
    if (Description.isEmpty()) Description = Ext.toUpper() + QStringLiteral(" image");
    Patterns << Pattern;
    Entries << QStringLiteral("%1 (%2)").arg(Description, Pattern);
  }
  Entries.prepend(QStringLiteral("All (%1)").arg(Patterns.join(QLatin1Char(' '))));
  return Entries;
}
