#pragma once
// A line of a transcript (Ctrl + T in the window) as one step of the undo history.

#include <QUndoCommand>
#include <string>
#include <vector>

#include "GenerateCommand.h"

class TCharacterDocument;

// A macro: a TGenerateCommand child for each character the line stored, each made and done as
// the line goes; the line reaches the history when it ends, done. Undo takes the children's
// slots back the last first, redo brings them back in their order, and their echoes swap as
// one edit of the memo, all or none.
class TLineCommand : public QUndoCommand {
 public:
  explicit TLineCommand(TCharacterDocument& Document);

  // The step of a pattern that the table stored or a label put on a page, after those before
  // it; see TGenerateCommand.
  void Add(TGenerateStep Step);

  void undo() override;
  void redo() override;

 private:
  void SwapEchoes(bool Undo);

  TCharacterDocument& FDocument;
  std::vector<TGenerateCommand*> FSteps;  // the children, in the order they were stored
  std::string FCodes;                     // their characters
  bool FDone = true;  // the children are done as they are made; the push's redo() finds them so
};
