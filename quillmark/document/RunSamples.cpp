#include "RunSamples.h"

#include "Cp1252.h"

namespace {

auto KeyOf(const TLabel& Label) {
  const TRect& B = Label.Box;
  return std::make_tuple(B.Left, B.Top, B.Right, B.Bottom, std::string_view(Label.Text));
}

}  // namespace

void TRunSamples::NoteOpenPage(const TCharacterDocument& Document, const TRasterView& Raster) {
  const std::optional<std::filesystem::path>& Picture = Document.OpenPicture();
  if (!Picture) return;
  auto& Page = FShapes[*Picture];
  for (const TLabel& Label : Document.Labels()) {
    const TRect& B = Label.Box;
    if (B.Left < 0 || B.Top < 0 || B.Right >= Raster.Width || B.Bottom >= Raster.Height) continue;
    const auto Key = KeyOf(Label);
    if (Page.find(Key) != Page.end()) continue;
    const TInkPattern Ink = InkIn(Raster, B);
    if (Ink.Width > 0) {
      Page.emplace(TKey(B.Left, B.Top, B.Right, B.Bottom, Label.Text), ShapeOf(Ink));
      FGathered.reset();
    }
  }
}

bool TRunSamples::TGathered::Matches(const TCharacterDocument& Document) const {
  const auto& Pages = Document.Pages();
  if (Pages.size() != Labels.size()) return false;
  size_t i = 0;
  for (const auto& [Picture, Page] : Pages) {
    if (Labels[i].first != Picture || Labels[i].second != Page.Labels) return false;
    ++i;
  }
  const TCharacterTable& Table = Document.Characters();
  for (int Code = 0; Code < 256; ++Code) {
    const bool Used = Table.Used(static_cast<uint8_t>(Code));
    if (Used != (Patterns[Code].Width() > 0)) return false;
    if (Used && !Table.Slot(static_cast<uint8_t>(Code)).Area.SameCells(Patterns[Code]))
      return false;
  }
  return true;
}

const TRunSamples::TIndex& TRunSamples::Index(const TCharacterDocument& Document) const {
  if (FGathered && FGathered->Matches(Document)) return FIndex;
  TGathered Gathered;
  for (const auto& [Picture, Page] : Document.Pages())
    Gathered.Labels.emplace_back(Picture, Page.Labels);
  const TCharacterTable& Table = Document.Characters();
  for (int Code = 0; Code < 256; ++Code)
    if (Table.Used(static_cast<uint8_t>(Code)))
      Gathered.Patterns[Code] = Table.Slot(static_cast<uint8_t>(Code)).Area;
  // Cleared, not made anew, so that the samples keep the memory they had.
  TIndex& Out = FIndex;
  Out.Samples.Clear();
  Out.OfCode.fill(std::nullopt);
  for (const auto& [Picture, Page] : Document.Pages()) {
    const auto Noted = FShapes.find(Picture);
    if (Noted == FShapes.end()) continue;
    for (const TLabel& Label : Page.Labels)
      if (const auto Shape = Noted->second.find(KeyOf(Label)); Shape != Noted->second.end())
        Out.Samples.AddShape(Shape->second, Label.Text);
  }
  for (int Code = 0; Code < 256; ++Code) {
    if (!Table.Used(static_cast<uint8_t>(Code))) continue;
    const TInkPattern Ink = InkOf(Gathered.Patterns[Code]);
    if (Ink.Width == 0) continue;
    Out.OfCode[Code] = Out.Samples.Size();
    Out.Samples.AddShape(ShapeOf(Ink),
                         Cp1252ToQString(std::string(1, static_cast<char>(Code))).toStdString());
  }
  FGathered = std::move(Gathered);
  return Out;
}

std::optional<TSuggestion> TRunSamples::Suggest(const TCharacterDocument& Document,
                                                const TInkPattern& Ink) const {
  return Index(Document).Samples.Suggest(Ink);
}

std::map<uint8_t, std::string> TRunSamples::LikelyMislabels(
    const TCharacterDocument& Document) const {
  const TIndex& All = Index(Document);
  std::map<uint8_t, std::string> Marks;
  for (int Code = 0; Code < 256; ++Code)
    if (All.OfCode[Code])
      if (std::optional<std::string> Other = All.Samples.LikelyMislabel(*All.OfCode[Code]))
        Marks.emplace(static_cast<uint8_t>(Code), std::move(*Other));
  return Marks;
}
