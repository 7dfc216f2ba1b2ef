/*
 * Performs the deletion on the first redo(); after that, undo() and redo() both go through
 * Exchange, which differs only in the direction passed for the memo.
 */
#include "DeleteCommand.h"

#include <optional>
#include <string>
#include <utility>

#include "CharacterDocument.h"
#include "Cp1252.h"

TDeleteCommand::TDeleteCommand(TCharacterDocument& Document, uint8_t Code) : FDocument(Document) {
  FSlot.Code = Code;
  setText(QStringLiteral("delete ") + QuotedCharacters(std::string(1, static_cast<char>(Code))));
}

void TDeleteCommand::undo() {
  Exchange(true);
}

void TDeleteCommand::redo() {
  if (FDone) {
    Exchange(false);
    return;
  }
  FDone = true;
  const std::optional<std::string> Count = LoweredBlockCount(FDocument.MemoLines());
  // Until here FSlot carried only the code; now it takes the state that undo() will restore.
  FSlot = FDocument.Table().FreeSlot(FSlot.Code);
  // Without a count FCountEdits stays empty.
  if (Count) FCountEdits = FDocument.MemoText().WriteCount(*Count);
}

void TDeleteCommand::Exchange(bool Undo) {
  FSlot = FDocument.Table().RestoreSlotState(std::move(FSlot));
  TMemoEdits* const Edits[] = {&FCountEdits};
  FDocument.SwapEchoes(Edits, Undo);
}
