#pragma once
// Pages of text in a real font, made the same way on every run, with the truth of which
// character inks which pixel: each character is drawn alone at the place the line's layout
// gives it, and the page is the darkest of them wherever two meet. A pixel's owner is the
// character whose own drawing, finished as the page was (turned with it), covers it most.
// Needs a QGuiApplication for the fonts; the font files come from fonts-dejavu-core.

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct TFontPageRecipe {
  QString FontFile;  // a file name under /usr/share/fonts/truetype/dejavu/
  int PixelSize = 16;
  QStringList Lines;     // the text, one entry a line
  int ExtraSpacing = 0;  // blank rows added to the font's own line spacing
  // How the page is finished after drawing: turned anticlockwise about its centre by this many
  // degrees (bilinear; negative turns clockwise), then saved as JPEG at quality 90 and read
  // back, or neither.
  double TurnDegrees = 0;
  bool Jpeg = false;
};

struct TFontPage {
  QImage Image;  // RGB32, dark text on white
  // Per pixel, row by row: 0 where no character covers it, else 1 + the index in Chars.
  std::vector<uint16_t> Owners;
  QString Chars;            // the characters drawn, in reading order, spaces left out
  std::vector<int> LineOf;  // per character, its line
  QByteArray JpegFile;      // the JPEG file the page was read back from, if it was
  uint16_t OwnerAt(int X, int Y) const {
    return Owners[static_cast<size_t>(Y) * static_cast<size_t>(Image.width()) +
                  static_cast<size_t>(X)];
  }
};

// Throws std::runtime_error when the font file cannot be read.
TFontPage RenderFontPage(const TFontPageRecipe& Recipe);

// Text wrapped at Width pixels in FontFile at PixelSize; words are split at blanks only.
QStringList WrapText(const QString& Text, const QString& FontFile, int PixelSize, int Width);

// A paragraph of ordinary prose with capitals, digits and punctuation.
QString ProseText();

// The pages of the glyph purity figure: DejaVu Sans and DejaVu Serif at 12, 16 and 20 pixels,
// the prose wrapped at 32 em with the font's own line spacing, each finished in the four ways.
struct TNamedRecipe {
  QString Name;  // "sans_16_aa", "serif_12_jpeg", "sans_20_turn2", ...
  TFontPageRecipe Recipe;
};
std::vector<TNamedRecipe> PurityPageRecipes();
