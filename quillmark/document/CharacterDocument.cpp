/*
 * Ties the table, the memo and the undo history together: a generated pattern or a delete becomes
 * a command on FSteps, which works on the document through its private helpers. Generate changes
 * the table first, then hands the slot's former state and the echo to a command. While a TLine
 * lives, FLine gathers these and is pushed as one step when the line ends.
 */
#include "CharacterDocument.h"

#include <utility>

#include "DeleteCommand.h"
#include "GenerateCommand.h"
#include "LineCommand.h"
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

TSaveOutcome TCharacterDocument::Save(const std::filesystem::path& Folder) {
  const TSaveOutcome Outcome = SaveCharacters(FCharacters, Folder);
  // Not reached when SaveCharacters throws, so a failed save leaves the clean mark where it was.
  if (Outcome == TSaveOutcome::Saved) FSteps.setClean();
  return Outcome;
}

TGenerateResult TCharacterDocument::Generate(TGenerateInput In) {
  const std::vector<std::string> Lines = FMemo.Lines();
  In.EchoLines = Lines;
  TCharacterTable::TSlotState Before;
  // Taken before GenerateNeuralData can overwrite the slot, since the step needs the old state to
  // undo it.
  if (!In.CharText.empty()) Before = FCharacters.SlotState(static_cast<uint8_t>(In.CharText[0]));
  TGenerateResult Out = GenerateNeuralData(FCharacters, In);
  if (!Out.Generated()) return Out;
  if (FLineOpen) {
    if (!FLine) FLine = std::make_unique<TLineCommand>(*this);
    FLine->Add(std::move(Before), Out.Echo, In.Selection);
  } else {
    FSteps.push(new TGenerateCommand(*this, std::move(Before), Out.Echo, In.Selection));
  }
  return Out;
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
