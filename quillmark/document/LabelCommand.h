#pragma once
// Labels of a page put on and taken off as steps of the undo history.

#include <QUndoCommand>
#include <cstddef>
#include <filesystem>

#include "BoxFile.h"

class TCharacterDocument;

// A label that a step puts onto a page or takes off it, or puts in place of another; undo and
// redo swap it.
struct TLabelEdit {
  std::filesystem::path Picture;
  size_t Index = 0;  // its place among the page's labels
  TLabel Label;      // the side not in place: the label while it is off, or the one it replaced
  bool In = false;   // whether the page holds the step's label now
  bool Replaces = false;  // it stands in place of the label Index held before
};

// "Remove label": its redo() takes the label off its page, its undo() puts it back in its place.
class TRemoveLabelCommand : public QUndoCommand {
 public:
  TRemoveLabelCommand(TCharacterDocument& Document, TLabelEdit Edit);

  void undo() override;
  void redo() override;

 private:
  TCharacterDocument& FDocument;
  TLabelEdit FEdit;
};
