// The share of glyphs that hold exactly one character (see GlyphPurity.h) on pages drawn in
// DejaVu Sans and Serif at 12, 16 and 20 pixels, antialiased, as JPEG and turned by 1 and 2
// degrees, with the automatic ink rule; "not white" beside it for comparison.

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "GlyphPurity.h"

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  try {
    double Min = 1;
    double MinNotWhite = 1;
    for (const TNamedRecipe& Named : PurityPageRecipes()) {
      const TFontPage Page = RenderFontPage(Named.Recipe);
      const TGlyphPurity Auto = PagePurity(Page, {TInkKind::Automatic});
      const TGlyphPurity NotWhite = PagePurity(Page, {});
      const QByteArray Name = Named.Name.toLatin1();
      std::printf("%s: %zu characters; %zu of %zu glyphs hold one (not white: %zu of %zu)\n",
                  Name.constData(), static_cast<size_t>(Page.Chars.size()), Auto.Pure, Auto.Glyphs,
                  NotWhite.Pure, NotWhite.Glyphs);
      std::printf("glyph_purity_%s: %.4f\n", Name.constData(), Auto.Share());
      std::fflush(stdout);
      Min = std::min(Min, Auto.Share());
      MinNotWhite = std::min(MinNotWhite, NotWhite.Share());
    }
    std::printf("glyph_purity_min: %.4f\n", Min);
    std::printf("glyph_purity_min_not_white: %.4f\n", MinNotWhite);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "bench_quillmark_glyphs: %s\n", Error.what());
    return 1;
  }
  return 0;
}
