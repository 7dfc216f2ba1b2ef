// Suggestions on a page drawn in a real font: how often the character suggested is right after
// the first two lines were labelled, the distances that part one character from another, and
// one suggestion's time against 10,000 samples. Prints "name: value" lines.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Picture.h"
#include "PlainShape.h"
#include "RenderedPage.h"
#include "RunSamples.h"
#include "Samples.h"

namespace {

struct TPageCase {
  const char* Name;
  const char* File;
  int PixelSize;
  bool Antialias;  // antialiased pages are read under the "automatic" ink rule
};

constexpr TPageCase kPages[] = {
    {"sans16", "DejaVuSans.ttf", 16, false},    {"sans12", "DejaVuSans.ttf", 12, false},
    {"sans20", "DejaVuSans.ttf", 20, false},    {"serif16", "DejaVuSerif.ttf", 16, false},
    {"serif12", "DejaVuSerif.ttf", 12, false},  {"mono16", "DejaVuSansMono.ttf", 16, false},
    {"sans16aa", "DejaVuSans.ttf", 16, true},   {"sans12aa", "DejaVuSans.ttf", 12, true},
    {"sans20aa", "DejaVuSans.ttf", 20, true},   {"serif16aa", "DejaVuSerif.ttf", 16, true},
    {"serif12aa", "DejaVuSerif.ttf", 12, true}, {"serif20aa", "DejaVuSerif.ttf", 20, true},
};

std::string Utf8(const QString& Text) {
  return Text.toUtf8().toStdString();
}

// The first two lines labelled as a transcript labels them (a glyph of several characters
// with all of them, a part of a character skipped), then a suggestion for every glyph below.
struct TAccuracy {
  int Possible = 0;  // glyphs whose text the labelled lines hold
  int Shown = 0;
  int Right = 0;
};

TAccuracy MeasureSuggestions(const TRenderedPage& Page) {
  const TRasterView View = RasterView(Page.Image);
  TSampleIndex Index;
  QSet<QString> Known;
  for (size_t g = 0; g < Page.Glyphs.size(); ++g) {
    if (Page.Line[g] < 0 || Page.Line[g] >= 2) continue;
    if (!Page.Whole[g] && Page.Truth[g].size() < 2) continue;
    Index.Add(InkIn(View, Page.Glyphs[g].Box), Utf8(Page.Truth[g]));
    Known.insert(Page.Truth[g]);
  }
  TAccuracy A;
  for (size_t g = 0; g < Page.Glyphs.size(); ++g) {
    if (Page.Line[g] < 2) continue;
    // A joined pair seen among the labels may be named too, as the pair.
    const bool Possible =
        (Page.Whole[g] || Page.Truth[g].size() > 1) && Known.contains(Page.Truth[g]);
    A.Possible += Possible;
    const auto S = Index.Suggest(InkIn(View, Page.Glyphs[g].Box));
    if (!S) continue;
    ++A.Shown;
    const bool Right = Possible && S->Text == Utf8(Page.Truth[g]);
    A.Right += Right;
    if (!Right)
      std::printf("  wrong: %s suggested for %s (distance %.3f)\n", S->Text.c_str(),
                  Utf8(Page.Truth[g]).c_str(), S->Distance);
  }
  return A;
}

// Every one-character glyph against all the others of its page: the farthest nearest sample of
// the same character and the nearest sample of another one.
std::vector<double> SameAll, OtherAll;
struct TSeparation {
  double SameFar = 0;
  double OtherNear = 1e9;
  int SameOver = 0, Count = 0;
};

void MeasureSeparation(const TRenderedPage& Page, TSeparation& S) {
  const TRasterView View = RasterView(Page.Image);
  TSampleIndex Index;
  for (size_t g = 0; g < Page.Glyphs.size(); ++g)
    if (Page.Whole[g]) Index.Add(InkIn(View, Page.Glyphs[g].Box), Utf8(Page.Truth[g]));
  for (size_t i = 0; i < Index.Size(); ++i) {
    double Same = 1e9, Other = 1e9;
    for (size_t j = 0; j < Index.Size(); ++j) {
      if (i == j) continue;
      double& Nearest = Index.Text(i) == Index.Text(j) ? Same : Other;
      Nearest = std::min(Nearest, ShapeDistance(Index.Shape(i), Index.Shape(j)));
    }
    if (Same < 1e9) SameAll.push_back(Same);
    if (Other < 1e9) OtherAll.push_back(Other);
    if (Same < 1e9) {
      S.SameFar = std::max(S.SameFar, Same);
      S.SameOver += Same > kSuggestDistance;
      ++S.Count;
    }
    if (Other < 1e9 && Other < S.OtherNear) S.OtherNear = Other;
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  std::vector<TInkPattern> AllGlyphs;
  std::vector<std::string> AllTexts;
  double WorstAccuracy = 1, WorstWrong = 0;
  TSeparation Separation;
  for (const TPageCase& Case : kPages) {
    const QString Family = DejaVuFamily(QString::fromLatin1(Case.File));
    if (Family.isEmpty()) {
      std::fprintf(stderr, "no %s; fonts-dejavu-core is in scripts/setup\n", Case.File);
      return 1;
    }
    const TRenderedPage Page = RenderPage(SampleText(), Family, Case.PixelSize, Case.Antialias, 4,
                                          Case.Antialias ? kAutomaticInk : 0);
    const TAccuracy A = MeasureSuggestions(Page);
    const double Accuracy = A.Possible ? double(A.Right) / A.Possible : 0;
    const double Wrong = A.Shown ? double(A.Shown - A.Right) / A.Shown : 0;
    std::printf(
        "page %s: %d glyphs below the labelled lines whose text those lines hold, %d "
        "suggestions, %d right\n",
        Case.Name, A.Possible, A.Shown, A.Right);
    std::printf("suggest_accuracy_%s: %.4f\nsuggest_wrong_shown_%s: %.4f\n", Case.Name, Accuracy,
                Case.Name, Wrong);
    WorstAccuracy = std::min(WorstAccuracy, Accuracy);
    WorstWrong = std::max(WorstWrong, Wrong);
    MeasureSeparation(Page, Separation);
    const TRasterView View = RasterView(Page.Image);
    for (size_t g = 0; g < Page.Glyphs.size(); ++g) {
      AllGlyphs.push_back(InkIn(View, Page.Glyphs[g].Box));
      AllTexts.push_back(Utf8(Page.Truth[g]));
    }
  }
  // The figures are those of the worst page.
  std::printf("suggest_accuracy: %.4f\nsuggest_wrong_shown: %.4f\n", WorstAccuracy, WorstWrong);
  std::printf("one-character glyphs whose nearest same character lies past %.2f: %d of %d\n",
              kSuggestDistance, Separation.SameOver, Separation.Count);

  std::sort(SameAll.begin(), SameAll.end());
  std::sort(OtherAll.begin(), OtherAll.end());
  // How far a glyph's nearest sample of the same character lies, and of another one.
  for (double Q : {0.5, 0.99, 1.0})
    std::printf("same character, quantile %.2f: %.4f\n", Q,
                SameAll[std::min(SameAll.size() - 1, size_t(Q * SameAll.size()))]);
  for (double Q : {0.0, 0.01, 0.05, 0.1})
    std::printf("another character, quantile %.2f: %.4f\n", Q,
                OtherAll[std::min(OtherAll.size() - 1, size_t(Q * OtherAll.size()))]);
  // 10,000 samples: the glyphs of all pages, over and over.
  TSampleIndex Big;
  std::vector<TShape> PlainShapes;
  for (size_t i = 0; Big.Size() < 10000; ++i) {
    Big.Add(AllGlyphs[i % AllGlyphs.size()], AllTexts[i % AllGlyphs.size()]);
    PlainShapes.push_back(PlainShapeOf(AllGlyphs[i % AllGlyphs.size()]));
  }
  const int Queries = 200;
  QElapsedTimer Timer;
  Timer.start();
  size_t Sink = 0;
  for (int q = 0; q < Queries; ++q) {
    const auto S = Big.Suggest(AllGlyphs[(q * 37) % AllGlyphs.size()]);
    Sink += S ? S->Text.size() : 0;
  }
  const double Ms = Timer.nsecsElapsed() / 1e6 / Queries;
  // The plain way: every sample's shape worked out again for each query.
  const int PlainQueries = 3;
  Timer.restart();
  for (int q = 0; q < PlainQueries; ++q) {
    const TShape Query = PlainShapeOf(AllGlyphs[(q * 37) % AllGlyphs.size()]);
    double Best = 1e9;
    for (size_t i = 0; i < Big.Size(); ++i)
      Best =
          std::min(Best, PlainShapeDistance(Query, PlainShapeOf(AllGlyphs[i % AllGlyphs.size()])));
    Sink += Best < 1;
  }
  const double PlainMs = Timer.nsecsElapsed() / 1e6 / PlainQueries;
  // As the window asks: the run's samples gathered from a document of 10,000 page labels, then
  // the nearest one.
  TCharacterDocument Document;
  TRunSamples RunSamples;
  const QString Family = DejaVuFamily(QStringLiteral("DejaVuSans.ttf"));
  const TRenderedPage Page = RenderPage(SampleText(), Family, 16, false, 4);
  const TRasterView PageView = RasterView(Page.Image);
  size_t Labels = 0;
  for (int p = 0; Labels < 10000; ++p) {
    Document.OpenPage("page" + std::to_string(p) + ".png", Page.Image.width(), Page.Image.height());
    for (size_t g = 0; g < Page.Glyphs.size() && Labels < 10000; ++g)
      Labels += Document.AddLabel(Page.Glyphs[g].Box, Utf8(Page.Truth[g]));
    RunSamples.NoteOpenPage(Document, PageView);
  }
  const int WindowQueries = 50;
  Timer.restart();
  for (int q = 0; q < WindowQueries; ++q) {
    const size_t g = (q * 37) % Page.Glyphs.size();
    const auto S = RunSamples.Suggest(Document, InkIn(PageView, Page.Glyphs[g].Box));
    Sink += S ? S->Text.size() : 0;
  }
  const double WindowMs = Timer.nsecsElapsed() / 1e6 / WindowQueries;
  // The same right after a label was added, as after Ctrl + Enter: the samples are gathered
  // anew.
  Timer.restart();
  for (int q = 0; q < WindowQueries; ++q) {
    const size_t g = (q * 37) % Page.Glyphs.size();
    Document.AddLabel(Page.Glyphs[g].Box, "x");
    RunSamples.NoteOpenPage(Document, PageView);
    const auto S = RunSamples.Suggest(Document, InkIn(PageView, Page.Glyphs[g].Box));
    Sink += S ? S->Text.size() : 0;
  }
  const double AfterLabelMs = Timer.nsecsElapsed() / 1e6 / WindowQueries;
  std::printf(
      "(%zu)\nsuggest_ms_10000: %.3f\nsuggest_plain_ms_10000: %.1f\nsuggest_speedup: %.0f\n"
      "suggest_window_ms_10000: %.3f\nsuggest_after_label_ms_10000: %.3f\n",
      Sink, Ms, PlainMs, PlainMs / Ms, WindowMs, AfterLabelMs);
  return 0;
}
