#include "RunSamples.h"

#include "Cp1252.h"

namespace {

auto KeyOf(const TLabel& Label) {
  const TRect& B = Label.Box;
  return std::make_tuple(B.Left, B.Top, B.Right, B.Bottom, Label.Text);
}

}  // namespace

void TRunSamples::NoteOpenPage(const TCharacterDocument& Document, const TRasterView& Raster) {
  const std::optional<std::filesystem::path>& Picture = Document.OpenPicture();
  if (!Picture) return;
  std::map<TKey, TShape>& Page = FShapes[*Picture];
  for (const TLabel& Label : Document.Labels()) {
    const TRect& B = Label.Box;
    if (B.Left < 0 || B.Top < 0 || B.Right >= Raster.Width || B.Bottom >= Raster.Height) continue;
    const auto Key = KeyOf(Label);
    if (Page.contains(Key)) continue;
    const TInkPattern Ink = InkIn(Raster, B);
    if (Ink.Width > 0) Page.emplace(Key, ShapeOf(Ink));
  }
}

TRunSamples::TIndex TRunSamples::Index(const TCharacterDocument& Document) const {
  TIndex Out;
  for (const auto& [Picture, Page] : Document.Pages()) {
    const auto Noted = FShapes.find(Picture);
    if (Noted == FShapes.end()) continue;
    for (const TLabel& Label : Page.Labels)
      if (const auto Shape = Noted->second.find(KeyOf(Label)); Shape != Noted->second.end())
        Out.Samples.AddShape(Shape->second, Label.Text);
  }
  const TCharacterTable& Table = Document.Characters();
  for (int Code = 0; Code < 256; ++Code) {
    if (!Table.Used(static_cast<uint8_t>(Code))) continue;
    const TInkPattern Ink = InkOf(Table.Slot(static_cast<uint8_t>(Code)).Area);
    if (Ink.Width == 0) continue;
    Out.OfCode[Code] = Out.Samples.Size();
    Out.Samples.AddShape(ShapeOf(Ink),
                         Cp1252ToQString(std::string(1, static_cast<char>(Code))).toStdString());
  }
  return Out;
}

std::optional<TSuggestion> TRunSamples::Suggest(const TCharacterDocument& Document,
                                                const TInkPattern& Ink) const {
  return Index(Document).Samples.Suggest(Ink);
}

std::map<uint8_t, std::string> TRunSamples::LikelyMislabels(
    const TCharacterDocument& Document) const {
  const TIndex All = Index(Document);
  std::map<uint8_t, std::string> Marks;
  for (int Code = 0; Code < 256; ++Code)
    if (All.OfCode[Code])
      if (std::optional<std::string> Other = All.Samples.LikelyMislabel(*All.OfCode[Code]))
        Marks.emplace(static_cast<uint8_t>(Code), std::move(*Other));
  return Marks;
}
