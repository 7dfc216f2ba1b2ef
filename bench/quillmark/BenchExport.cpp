// The sample export as "quillmark --export-samples" runs it: pages drawn in a real font, saved
// as PNG pictures with box files, read back and exported with 10,000 samples in all. Prints
// "name: value" lines.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BoxFile.h"
#include "ExportSamples.h"
#include "RenderedPage.h"
#include "SampleExport.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  const QString Family = DejaVuFamily(QStringLiteral("DejaVuSans.ttf"));
  if (Family.isEmpty()) {
    std::fprintf(stderr, "no DejaVuSans.ttf; fonts-dejavu-core is in scripts/setup\n");
    return 1;
  }
  const TRenderedPage Page = RenderPage(SampleText(), Family, 16, false, 4);
  std::vector<TLabel> Labels;
  for (size_t g = 0; g < Page.Glyphs.size(); ++g)
    if (Page.Whole[g]) Labels.push_back({Page.Glyphs[g].Box, Page.Truth[g].toStdString()});
  QTemporaryDir Dir;
  if (!Dir.isValid()) return 1;
  constexpr size_t kSamples = 10000;
  QStringList Pictures;
  for (size_t Done = 0; Done < kSamples;) {
    const QString Picture = Dir.filePath(QStringLiteral("page%1.png").arg(Pictures.size()));
    const size_t Take = std::min(Labels.size(), kSamples - Done);
    Page.Image.save(Picture);
    WriteBoxFile(BoxFilePath(Picture.toStdString(), std::nullopt), std::span(Labels).first(Take),
                 Page.Image.height());
    Pictures << Picture;
    Done += Take;
  }
  QElapsedTimer Timer;
  Timer.start();
  const TExportReport Report =
      ExportSamples(Dir.filePath(QStringLiteral("set")), kDefaultExportSize, TInkRule(), Pictures,
                    [](const QString& Path, const QImage& Picture, QStringList& Messages) {
                      return BoxFileLabels(Path, Picture, Messages, std::nullopt);
                    });
  const double Ms = Timer.nsecsElapsed() / 1e6;
  std::printf("exported %zu samples of %zu pictures of %d x %d\n", Report.Samples, Report.Pictures,
              Page.Image.width(), Page.Image.height());
  if (Report.Samples != kSamples) return 1;
  std::printf("export_ms_10000: %.0f\n", Ms);
  return 0;
}
