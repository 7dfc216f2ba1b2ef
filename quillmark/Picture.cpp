#include "Picture.h"

#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <stdexcept>

QImage LoadPicture(const QString& Path) {
  QImageReader Reader(Path);
  QImage Picture = Reader.read();
  if (Picture.isNull()) {
    throw std::runtime_error(
        QStringLiteral("Cannot load %1: %2").arg(Path, Reader.errorString()).toStdString());
  }
  return Picture;
}

QImage ToWorkRaster(const QImage& Picture) {
  if (Picture.isNull()) return QImage(0, 0, QImage::Format_RGB888);
  QImage Raster;
  if (Picture.format() == QImage::Format_Indexed8) {
    // Whiten the colour table instead of every pixel.
    QImage Opaque = Picture;
    QList<QRgb> Table = Opaque.colorTable();
    for (QRgb& C : Table) {
      const int A = qAlpha(C);
      auto Over = [A](int V) { return (V * A + 255 * (255 - A) + 127) / 255; };
      C = qRgb(Over(qRed(C)), Over(qGreen(C)), Over(qBlue(C)));
    }
    Opaque.setColorTable(Table);
    Raster = Opaque.convertToFormat(QImage::Format_RGB888);
  } else {
    // 32-bit pixels over white, by hand: the decoders give RGB32 or ARGB32, and this loop
    // is several times faster than the library's general conversion.
    const QImage::Format Format = Picture.format();
    const QImage Source = Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32
                              ? Picture
                              : Picture.convertToFormat(QImage::Format_ARGB32);
    const bool Opaque = Source.format() == QImage::Format_RGB32;
    if (!Source.isNull()) Raster = QImage(Source.size(), QImage::Format_RGB888);
    for (int y = 0; !Raster.isNull() && y < Source.height(); ++y) {
      const auto* In = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
      uchar* Out = Raster.scanLine(y);
      const int Width = Source.width();
      if (Opaque) {
        for (int x = 0; x < Width; ++x, Out += 3) {
          const QRgb P = In[x];
          Out[0] = static_cast<uchar>(P >> 16);
          Out[1] = static_cast<uchar>(P >> 8);
          Out[2] = static_cast<uchar>(P);
        }
        continue;
      }
      for (int x = 0; x < Width; ++x, Out += 3) {
        const QRgb P = In[x];
        const int A = qAlpha(P);
        auto Over = [A](int V) {
          return static_cast<uchar>((V * A + 255 * (255 - A) + 127) / 255);
        };
        Out[0] = Over(qRed(P));
        Out[1] = Over(qGreen(P));
        Out[2] = Over(qBlue(P));
      }
    }
  }
  if (Raster.isNull()) {
    throw std::runtime_error(QStringLiteral("Cannot convert a %1 x %2 picture to 24 bits")
                                 .arg(Picture.width())
                                 .arg(Picture.height())
                                 .toStdString());
  }
  return Raster;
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
