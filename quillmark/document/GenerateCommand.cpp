/*
 * Records a pattern that is already in the table, so the first redo() only writes the echo. Later
 * calls trade slot and selection through Exchange, then swap the echo.
 */
#include "GenerateCommand.h"

#include <string>
#include <utility>

#include "CharacterDocument.h"
#include "Cp1252.h"

TGenerateCommand::TGenerateCommand(TCharacterDocument& Document, TCharacterTable::TSlotState Before,
                                   TEcho Echo, const TRect& Selection, QUndoCommand* Parent)
    : QUndoCommand(Parent),
      FDocument(Document),
      FSlot(std::move(Before)),
      FSelection(Selection),
      FUnwritten(std::move(Echo)) {
  // Before was moved from above, so the code is read from FSlot.
  setText(QStringLiteral("generate ") +
          QuotedCharacters(std::string(1, static_cast<char>(FSlot.Code))));
}

void TGenerateCommand::undo() {
  Exchange();
  TMemoEdits* const Edits[] = {&FEchoEdits};
  FDocument.SwapEchoes(Edits, true);
}

void TGenerateCommand::redo() {
  // An exchange here would put the old slot back.
  if (FUnwritten) {
    FEchoEdits = FDocument.WriteEcho(*FUnwritten);
    FUnwritten.reset();
    return;
  }
  Exchange();
  TMemoEdits* const Edits[] = {&FEchoEdits};
  FDocument.SwapEchoes(Edits, false);
}

void TGenerateCommand::Exchange() {
  // Each call leaves the replaced state in FSlot, so one function serves both directions.
  FSlot = FDocument.Table().RestoreSlotState(std::move(FSlot));
  FSelection = FDocument.SwapSelection(FSelection);
}
