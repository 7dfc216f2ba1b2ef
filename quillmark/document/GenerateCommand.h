#pragma once
// One "Generate data" that stored a pattern or labelled a glyph, as a step of the undo history.

#include <QUndoCommand>
#include <optional>
#include <string>

#include "CharTable.h"
#include "Generate.h"
#include "LabelCommand.h"
#include "MemoEdits.h"

class TCharacterDocument;

// What one step changed: the slot of a stored pattern with its echo, a page's label, or both.
struct TGenerateStep {
  std::string Codes;  // the characters, in the code page, that name the step
  // For a pattern stored: the slot and counters as they were before, and the echo to write.
  std::optional<TCharacterTable::TSlotState> Before;
  std::optional<TEcho> Echo;
  std::optional<TLabelEdit> Label;  // put onto its page already
  TRect Selection;
};

// Made once the table holds the pattern and the page its label; its first redo() writes the
// echo into the memo. From then on undo() and redo() exchange the slot, the counters, the label
// and the selection that the command holds with those in place, and swap the echo while the
// memo still holds it as it was written.
class TGenerateCommand : public QUndoCommand {
 public:
  TGenerateCommand(TCharacterDocument& Document, TGenerateStep Step,
                   QUndoCommand* Parent = nullptr);

  void undo() override;
  void redo() override;

  // The exchange without the memo, for a line whose echoes go and come back together.
  void Exchange();
  TMemoEdits& EchoEdits() { return FEchoEdits; }
  const std::string& Codes() const { return FCodes; }

 private:
  TCharacterDocument& FDocument;
  std::string FCodes;
  // Each the side not in place: before the step while it can be undone, after it while it can
  // be redone. A step that only labelled a glyph has no slot.
  std::optional<TCharacterTable::TSlotState> FSlot;
  std::optional<TLabelEdit> FLabel;
  TRect FSelection;
  std::optional<TEcho> FUnwritten;  // until the first redo() writes it
  bool FFirstRedo = true;
  TMemoEdits FEchoEdits;
};
