/*
 * Paints the icon in code, so no image file has to be found at run time; the disabled form is
 * computed from a second drawing of the same door.
 */
#include "Icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DoorPicture() {
  QPixmap Door(16, 16);
  Door.fill(Qt::transparent);
  QPainter P(&Door);
  P.fillRect(2, 1, 12, 14, QColor(96, 96, 96));  // frame
  P.fillRect(4, 2, 8, 13, QColor(150, 85, 30));  // leaf
  P.setPen(QColor(90, 45, 10));
  P.drawLine(4, 8, 11, 8);
  P.fillRect(9, 9, 2, 2, QColor(250, 210, 60));  // knob
  P.setPen(Qt::black);
  P.drawLine(0, 15, 15, 15);
  return Door;
}

QPixmap Greyed(const QPixmap& Picture) {
  // One unpremultiplied 32-bit QRgb per pixel is what the cast of scanLine below relies on.
  QImage Image = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < Image.height(); ++y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x) {
      // Maps greys into 128 to 255, so the frame's 96 becomes 128 + 48 = 176.
      const int Grey = 128 + qGray(Line[x]) / 2;
      Line[x] = qRgba(Grey, Grey, Grey, qAlpha(Line[x]));
    }
  }
  return QPixmap::fromImage(Image);
}

}  // namespace

QIcon DoorIcon() {
  QIcon Door(DoorPicture());
  Door.addPixmap(Greyed(DoorPicture()), QIcon::Disabled);
  return Door;
}
