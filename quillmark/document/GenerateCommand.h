#pragma once
// One "Generate data" that stored a pattern, as a step of the undo history.

#include <QUndoCommand>
#include <optional>

#include "CharTable.h"
#include "Generate.h"
#include "MemoEdits.h"

class TCharacterDocument;

// Made once the table holds the pattern, from the slot and counters as they were before it;
// its first redo() writes the echo into the memo. From then on undo() and redo() exchange the
// slot, the counters and the selection that the command holds with those in place, and swap
// the echo while the memo still holds it as it was written.
class TGenerateCommand : public QUndoCommand {
 public:
  TGenerateCommand(TCharacterDocument& Document, TCharacterTable::TSlotState Before, TEcho Echo,
                   const TRect& Selection, QUndoCommand* Parent = nullptr);

  void undo() override;
  void redo() override;

  // The exchange without the memo, for a line whose echoes go and come back together.
  void Exchange();
  TMemoEdits& EchoEdits() { return FEchoEdits; }
  uint8_t Code() const { return FSlot.Code; }

 private:
  TCharacterDocument& FDocument;
  // Each the side not in place: before the step while it can be undone, after it while it can
  // be redone.
  TCharacterTable::TSlotState FSlot;
  TRect FSelection;
  std::optional<TEcho> FUnwritten;  // until the first redo() writes it
  TMemoEdits FEchoEdits;
};
