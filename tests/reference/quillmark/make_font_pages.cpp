// Writes the pages of the glyph purity figure into a folder, for scripts/make-samples --pages:
// NAME.png (NAME.jpg for the JPEG pages, the file the page was read back from) and beside it
// NAME.owners.png, 16-bit grey, each pixel's owner: 0 none, else the number of the character in
// reading order, spaces left out, from 1.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "FontPages.h"

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_font_pages FOLDER\n");
    return 2;
  }
  const QDir Folder(QString::fromLocal8Bit(argv[1]));
  if (!Folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "make_font_pages: cannot make %s\n", argv[1]);
    return 1;
  }
  try {
    for (const TNamedRecipe& Named : PurityPageRecipes()) {
      const TFontPage Page = RenderFontPage(Named.Recipe);
      QString Path;
      bool Written;
      if (Named.Recipe.Jpeg) {
        Path = Folder.filePath(Named.Name + QStringLiteral(".jpg"));
        QFile File(Path);
        Written = File.open(QIODevice::WriteOnly) &&
                  File.write(Page.JpegFile) == Page.JpegFile.size() && File.flush();
      } else {
        Path = Folder.filePath(Named.Name + QStringLiteral(".png"));
        Written = Page.Image.save(Path, "PNG");
      }
      QImage Owners(Page.Image.size(), QImage::Format_Grayscale16);
      for (int y = 0; y < Owners.height(); ++y) {
        auto* Row = reinterpret_cast<uint16_t*>(Owners.scanLine(y));
        for (int x = 0; x < Owners.width(); ++x) Row[x] = Page.OwnerAt(x, y);
      }
      const QString OwnersPath = Folder.filePath(Named.Name + QStringLiteral(".owners.png"));
      if (!Written || !Owners.save(OwnersPath, "PNG")) {
        std::fprintf(stderr, "make_font_pages: cannot write %s\n", qPrintable(Path));
        return 1;
      }
      std::printf("%s\n", qPrintable(Path));
    }
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "make_font_pages: %s\n", Error.what());
    return 1;
  }
  return 0;
}
