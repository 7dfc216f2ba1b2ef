#pragma once
// Pictures as the picture holder loads them and the working raster the grid paints from.

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "InkRule.h"
#include "Raster.h"

// The first frame of the picture file at Path. Throws std::runtime_error with the loader's
// message when the file cannot be read, and with the picture's size when it holds more pixels
// than PictureByteLimit allows.
QImage LoadPicture(const QString& Path);

// The most bytes a picture may take once decoded, at 4 bytes a pixel: a quarter of the
// machine's memory. The first call sets the image reader's allocation limit to it.
int64_t PictureByteLimit();

// The raster the grid, the glyphs and "Generate data" read of Picture: Picture itself, sharing
// its pixels, when RasterView reads its format (RGB32, ARGB32, Indexed8, Grayscale8, Mono,
// MonoLSB, RGB888: all the decoders give but 16-bit ones), else Picture converted to ARGB32.
// Null for a null picture. Throws std::runtime_error when it cannot convert.
QImage ToWorkRaster(const QImage& Picture);

// The pixels of Raster, which is null or what ToWorkRaster gives; a transparent pixel reads as
// the white under it.
TRasterView RasterView(const QImage& Raster);

// The working raster under Rule: Raster itself for "not white", else a picture of two colours,
// white and black for ink, of Raster's size. Resolved, when given, gets the rule as applied (the
// level that "automatic" chose). Throws std::runtime_error when there is no memory for it.
QImage InkRaster(const QImage& Raster, const TInkRule& Rule, TInkRule* Resolved = nullptr);

// The file-type filter of the open dialog: first "All (...)" with every pattern the picture
// loader reads, then one "description (*.ext)" entry per type.
QStringList PictureFilter();
