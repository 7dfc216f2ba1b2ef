#pragma once
// Delete in the characters window, as a step of the undo history.

#include <QUndoCommand>
#include <cstdint>

#include "CharTable.h"
#include "MemoEdits.h"

class TCharacterDocument;

// Its first redo() frees the slot of Code, which must be used, and lowers the memo's block
// count on line 2 when that holds one. From then on undo() and redo() exchange the slot and the
// counters that the command holds with those in place, and swap the count while the memo still
// holds it as it was written.
class TDeleteCommand : public QUndoCommand {
 public:
  TDeleteCommand(TCharacterDocument& Document, uint8_t Code);

  void undo() override;
  void redo() override;

 private:
  void Exchange(bool Undo);

  TCharacterDocument& FDocument;
  bool FDone = false;
  // The side not in place: before the delete while it can be undone, after it while it can be
  // redone.
  TCharacterTable::TSlotState FSlot;
  TMemoEdits FCountEdits;
};
