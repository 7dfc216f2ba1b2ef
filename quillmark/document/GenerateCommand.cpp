#include "GenerateCommand.h"

#include <string>
#include <utility>

#include "CharacterDocument.h"
#include "Cp1252.h"

TGenerateCommand::TGenerateCommand(TCharacterDocument& Document, TGenerateStep Step,
                                   QUndoCommand* Parent)
    : QUndoCommand(Parent),
      FDocument(Document),
      FCodes(std::move(Step.Codes)),
      FSlot(std::move(Step.Before)),
      FLabel(std::move(Step.Label)),
      FSelection(Step.Selection),
      FUnwritten(std::move(Step.Echo)) {
  setText((FSlot ? QStringLiteral("generate ") : QStringLiteral("label ")) +
          QuotedCharacters(FCodes));
}

void TGenerateCommand::undo() {
  Exchange();
  TMemoEdits* const Edits[] = {&FEchoEdits};
  FDocument.SwapEchoes(Edits, true);
}

void TGenerateCommand::redo() {
  // The first redo() finds the step done but for its echo.
  if (std::exchange(FFirstRedo, false)) {
    if (FUnwritten) FEchoEdits = FDocument.WriteEcho(*FUnwritten);
    FUnwritten.reset();
    return;
  }
  Exchange();
  TMemoEdits* const Edits[] = {&FEchoEdits};
  FDocument.SwapEchoes(Edits, false);
}

void TGenerateCommand::Exchange() {
  if (FSlot) FSlot = FDocument.Table().RestoreSlotState(std::move(*FSlot));
  if (FLabel) FDocument.SwapLabel(*FLabel);
  FSelection = FDocument.SwapSelection(FSelection);
}
