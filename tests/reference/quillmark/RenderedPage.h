#pragma once
// Pages of text drawn in a real font, one character at a time, so that it is known which
// character inked which pixel: the truth that labelling and suggestions are measured against.

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "Glyphs.h"

struct TRenderedPage {
  QImage Image;  // RGB32, black text on white
  QStringList Lines;
  std::vector<TGlyph> Glyphs;  // as the program finds them
  // Per glyph: the characters with ink in it, in reading order, and whether that is exactly
  // one character all of whose ink lies in this glyph.
  std::vector<QString> Truth;
  std::vector<bool> Whole;
  std::vector<int> Line;  // per glyph: the text line its first character came from, or -1
};

// Registers the DejaVu font file (from fonts-dejavu-core) under its family name; needs a
// QGuiApplication. Returns the family, or an empty string when the file is not there.
QString DejaVuFamily(const QString& FileName);

// Lines drawn in Family at PixelSize, LineGap blank pixels between lines, with or without
// antialiasing. With an InkLevel from 1 to 255, the page is made two-coloured, black where its
// grey is below the level and white elsewhere, as a "darker than" ink rule reads it; with
// kAutomaticInk, below the level that the "automatic" rule chooses for the page; 0 keeps its
// greys.
inline constexpr int kAutomaticInk = -1;
TRenderedPage RenderPage(const QStringList& Lines, const QString& Family, int PixelSize,
                         bool Antialias, int LineGap, int InkLevel = 0);

// A few lines of ordinary prose with digits and punctuation; the first two hold every small
// letter.
QStringList SampleText();
