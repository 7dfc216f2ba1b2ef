#include "CharacterDocument.h"

#include <exception>
#include <set>
#include <utility>

#include "Cp1252.h"
#include "DeleteCommand.h"
#include "GenerateCommand.h"
#include "LabelCommand.h"
#include "LineCommand.h"
#include "PageLabels.h"
#include "Store.h"

TCharacterDocument::TCharacterDocument() = default;

// The commands go first: they hold cursors in the memo.
TCharacterDocument::~TCharacterDocument() {
  FLine.reset();
  FSteps.clear();
}

void TCharacterDocument::Load(const std::filesystem::path& Folder) {
  ReadStore(FCharacters, Folder);
  FSteps.clear();
}

TDocumentSaved TCharacterDocument::Save(const std::filesystem::path& Folder) {
  TDocumentSaved Out;
  // Each box file on its own: one that fails keeps its page's labels unsaved, not the others.
  std::set<std::filesystem::path> Taken;
  for (auto& [Picture, Page] : FPages) {
    if (Page.Labels == Page.Saved) continue;
    const std::filesystem::path File = BoxFilePath(Picture, LabelsDir);
    if (!Page.ReadError.empty()) {
      Out.Failed.push_back({File, "not replaced, as it could not be read: " + Page.ReadError});
      continue;
    }
    if (!Taken.insert(File).second) {
      Out.Failed.push_back({File, "holds the labels of another picture of the same name"});
      continue;
    }
    try {
      WriteBoxFile(File, Page.Labels, Page.Height, Page.Others);
      Page.Saved = Page.Labels;
      Out.BoxFiles.push_back(File);
    } catch (const std::exception& Error) {
      Out.Failed.push_back({File, Error.what()});
    }
  }
  try {
    Out.Table = SaveCharacters(FCharacters, Folder);
  } catch (...) {
    Out.TableError = std::current_exception();
    return Out;
  }
  if (Out.Table == TSaveOutcome::Saved && Out.Failed.empty()) FSteps.setClean();
  return Out;
}

TGenerateResult TCharacterDocument::Generate(TGenerateInput In) {
  const std::vector<std::string> Lines = FMemo.Lines();
  In.EchoLines = Lines;
  TGenerateStep Step;
  if (!In.CharText.empty())
    Step.Before = FCharacters.SlotState(static_cast<uint8_t>(In.CharText[0]));
  TGenerateResult Out = GenerateNeuralData(FCharacters, In);
  if (!Out.Labelled()) return Out;
  Step.Codes = In.CharText.substr(0, 1);
  Step.Selection = In.Selection;
  if (Out.Generated())
    Step.Echo = Out.Echo;
  else
    Step.Before.reset();
  std::string Text = Cp1252ToQString(Step.Codes).toUtf8().toStdString();
  if (FOpenPicture && IsBoxFileText(Text)) {
    const TRect Box = InkBounds(In.Raster, BlockOf(In.Selection, In.CharX, In.CharY));
    Step.Label = TLabelEdit{*FOpenPicture, 0, {Box, std::move(Text)}, false};
  }
  if (!Step.Before && !Step.Label) return Out;
  PushStep(std::move(Step));
  return Out;
}

bool TCharacterDocument::AddLabel(const TRect& Box, std::string Text) {
  if (!FOpenPicture || !IsBoxFileText(Text)) return false;
  TGenerateStep Step;
  Step.Codes = QStringToCp1252(QString::fromStdString(Text));
  Step.Selection = Box;
  Step.Label = TLabelEdit{*FOpenPicture, 0, {Box, std::move(Text)}, false};
  PushStep(std::move(Step));
  return true;
}

void TCharacterDocument::PushStep(TGenerateStep Step) {
  // The label goes onto its page before the step is made, which finds it there: in place of
  // the label of the same glyph, else after the others.
  if (Step.Label) {
    const std::vector<TLabel>& Labels = FPages[Step.Label->Picture].Labels;
    const std::optional<size_t> Same = LabelOf(Labels, Step.Label->Label.Box);
    Step.Label->Index = Same.value_or(Labels.size());
    Step.Label->Replaces = Same.has_value();
    SwapLabel(*Step.Label);
  }
  if (FLineOpen) {
    if (!FLine) FLine = std::make_unique<TLineCommand>(*this);
    FLine->Add(std::move(Step));
  } else {
    FSteps.push(new TGenerateCommand(*this, std::move(Step)));
  }
}

TOpenedPage TCharacterDocument::OpenPage(const std::filesystem::path& Picture, int32_t Width,
                                         int32_t Height) {
  TOpenedPage Out;
  Out.BoxFile = BoxFilePath(Picture, LabelsDir);
  FOpenPicture = Picture;
  const auto [Place, New] = FPages.try_emplace(Picture);
  TPage& Page = Place->second;
  Page.Width = Width;
  Page.Height = Height;
  if (New) {
    Out.Read = true;
    try {
      TBoxFileContents Contents = ReadBoxFile(Out.BoxFile, Width, Height);
      Page.Labels = std::move(Contents.Labels);
      Page.Saved = Page.Labels;
      Page.Others = std::move(Contents.Others);
      Out.Problems = std::move(Contents.Problems);
      Out.ProblemCount = Contents.ProblemCount;
    } catch (const std::exception& Error) {
      Out.Error = Error.what();
      Page.ReadError = Out.Error;
    }
  }
  LabelsChanged();
  return Out;
}

void TCharacterDocument::ClosePage() {
  if (!FOpenPicture) return;
  FOpenPicture.reset();
  LabelsChanged();
}

std::span<const TLabel> TCharacterDocument::Labels() const {
  if (!FOpenPicture) return {};
  return FPages.at(*FOpenPicture).Labels;
}

size_t TCharacterDocument::UnsavedPages() const {
  size_t Count = 0;
  for (const auto& [Picture, Page] : FPages) Count += Page.Labels != Page.Saved;
  return Count;
}

bool TCharacterDocument::RemoveLabel(size_t Index) {
  if (!FOpenPicture) return false;
  const std::vector<TLabel>& Labels = FPages.at(*FOpenPicture).Labels;
  if (Index >= Labels.size()) return false;
  FSteps.push(
      new TRemoveLabelCommand(*this, TLabelEdit{*FOpenPicture, Index, Labels[Index], true}));
  return true;
}

void TCharacterDocument::SwapLabel(TLabelEdit& Edit) {
  std::vector<TLabel>& Labels = FPages[Edit.Picture].Labels;
  if (Edit.Replaces)
    std::swap(Labels[Edit.Index], Edit.Label);
  else if (Edit.In)
    Labels.erase(Labels.begin() + static_cast<std::ptrdiff_t>(Edit.Index));
  else
    Labels.insert(Labels.begin() + static_cast<std::ptrdiff_t>(Edit.Index), Edit.Label);
  Edit.In = !Edit.In;
  LabelsChanged();
}

void TCharacterDocument::LabelsChanged() {
  if (OnLabelsChanged) OnLabelsChanged();
}

bool TCharacterDocument::Delete(uint8_t Code) {
  if (!FCharacters.Used(Code)) return false;
  FSteps.push(new TDeleteCommand(*this, Code));
  return true;
}

TCharacterDocument::TLine::TLine(TCharacterDocument& Document) : FDocument(Document) {
  FDocument.FLineOpen = true;
}

TCharacterDocument::TLine::~TLine() {
  FDocument.FLineOpen = false;
  // The stack takes ownership, hence release(), and push calls the command's redo() at once, on
  // patterns Generate has already stored.
  if (FDocument.FLine) FDocument.FSteps.push(FDocument.FLine.release());
}

TMemoEdits TCharacterDocument::WriteEcho(const TEcho& Echo) {
  TMemoEdits Edits = FMemo.Write(Echo);
  if (OnMemoRewritten) OnMemoRewritten();
  return Edits;
}

void TCharacterDocument::SwapEchoes(std::span<TMemoEdits* const> Steps, bool Undo) {
  if (FMemo.Swap(Steps, Undo) && OnMemoRewritten) OnMemoRewritten();
}

TRect TCharacterDocument::SwapSelection(const TRect& Selection) {
  return ExchangeSelection ? ExchangeSelection(Selection) : Selection;
}
