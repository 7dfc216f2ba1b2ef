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
  if (!Picture.hasAlphaChannel()) {
    Raster = Picture.convertToFormat(QImage::Format_RGB888);
  } else if (Picture.format() == QImage::Format_Indexed8) {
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
    // Premultiplied channels over white: c + (255 - alpha), exact for alpha 0 and 255.
    const QImage Source = Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!Source.isNull()) {
      Raster = QImage(Source.width(), Source.height(), QImage::Format_RGB888);
      for (int y = 0; !Raster.isNull() && y < Source.height(); ++y) {
        const auto* In = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
        uchar* Out = Raster.scanLine(y);
        for (int x = 0; x < Source.width(); ++x, Out += 3) {
          const int White = 255 - qAlpha(In[x]);
          Out[0] = static_cast<uchar>(qRed(In[x]) + White);
          Out[1] = static_cast<uchar>(qGreen(In[x]) + White);
          Out[2] = static_cast<uchar>(qBlue(In[x]) + White);
        }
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
