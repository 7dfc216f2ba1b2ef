#pragma once
// Pictures that look like users' pages, made the same way on every run: an A4 page at 300 dpi
// of text in DejaVu Sans, that page with salt-and-pepper noise, and the same pictures in the
// 8-bit and 1-bit layouts. Needs a QGuiApplication for the fonts.

#include <QImage>
#include <cstdint>

// 2480 x 3508, RGB32, black text on white; Antialiased gives grey edges, else only black.
QImage TextPage(bool Antialiased);

// Page with one pixel in Pepper turned black and one ink pixel in Salt turned white, at random
// from Seed.
QImage WithSaltAndPepper(const QImage& Page, double Pepper, double Salt, uint32_t Seed);

// The same picture in Indexed8 with a table of 256 greys (only index 255 is white, as in a
// scan), and in Mono with index 0 white and 1 black: every pixel that is not white becomes
// black, so all three layouts hold the same ink. Page is RGB32 of greys.
QImage AsGreyIndexed8(const QImage& Page);
QImage AsMono(const QImage& Page);

// A W x H picture of Indexed8 or Mono values Value(x, y) (0 or 1 for Mono) with Table as
// colours, rows padded as the layout pads them.
QImage FromValues(int W, int H, QImage::Format Format, const QList<QRgb>& Table,
                  const auto& Value) {
  QImage Out(W, H, Format);
  Out.setColorTable(Table);
  for (int y = 0; y < H; ++y) {
    uchar* Row = Out.scanLine(y);
    for (int x = 0; x < W; ++x) {
      if (Format == QImage::Format_Indexed8) {
        Row[x] = static_cast<uchar>(Value(x, y));
      } else {
        const int Bit = Format == QImage::Format_Mono ? 7 - (x & 7) : x & 7;
        Row[x >> 3] = static_cast<uchar>((Row[x >> 3] & ~(1 << Bit)) | ((Value(x, y) & 1) << Bit));
      }
    }
  }
  return Out;
}
