#pragma once
// Pictures as the picture holder loads them and the working raster the grid paints from.

#include <QImage>
#include <QString>
#include <QStringList>

// The first frame of the picture file at Path. Throws std::runtime_error with the loader's
// message when the file cannot be read.
QImage LoadPicture(const QString& Path);

// Picture at 24 bits per pixel (QImage::Format_RGB888, rows from the top) over a white
// background, so transparent pixels are white. Throws std::runtime_error when it cannot.
QImage ToWorkRaster(const QImage& Picture);

// The file-type filter of the open dialog: first "All (...)" with every pattern the picture
// loader reads, then one "description (*.ext)" entry per type.
QStringList PictureFilter();
