#pragma once
// What Quillmark works on, apart from any window: the character table with its counters, the
// memo's text, and the undo history of the steps that change them.

#include <QUndoStack>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CharTable.h"
#include "Generate.h"
#include "Memo.h"
#include "Save.h"

class QTextDocument;
class TLineCommand;

class TCharacterDocument {
 public:
  TCharacterDocument();
  ~TCharacterDocument();
  TCharacterDocument(const TCharacterDocument&) = delete;
  TCharacterDocument& operator=(const TCharacterDocument&) = delete;

  const TCharacterTable& Characters() const { return FCharacters; }
  // The memo's text, for a view to show and the user to edit.
  QTextDocument& Memo() { return FMemo.Document(); }
  // The memo's lines in the code page.
  std::vector<std::string> MemoLines() const { return FMemo.Lines(); }
  // One command per step of "Generate data" and of a delete, and one per line of a transcript;
  // clean at the table loaded or last saved.
  QUndoStack& Steps() { return FSteps; }

  // Fills the table from the store in Folder; the history starts here, clean.
  void Load(const std::filesystem::path& Folder);
  // Writes the store and the training set into Folder (see Save.h); the history is clean at
  // the state saved. Throws as SaveCharacters does.
  TSaveOutcome Save(const std::filesystem::path& Folder);
  // "Generate data" with In, its echo lines taken from the memo. A pattern stored becomes a
  // step with its echo in the memo: the next on the history, or the next of the open line.
  TGenerateResult Generate(TGenerateInput In);
  // Frees Code's slot as a step, and lowers the memo's block count when line 2 holds one;
  // false, changing nothing, for an unused slot.
  bool Delete(uint8_t Code);

  // While a TLine lives, the patterns that Generate stores make one step, which reaches the
  // history when the line ends; a line that stored nothing leaves the history as it was.
  class TLine {
   public:
    explicit TLine(TCharacterDocument& Document);
    ~TLine();
    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

   private:
    TCharacterDocument& FDocument;
  };

  // A step's selection, the block a "Generate data" read, goes back and forth with it through
  // the view that shows selections: given the step's, it shows that one and returns the one it
  // replaced. Without it the steps keep their selections to themselves.
  std::function<TRect(const TRect& Selection)> ExchangeSelection;
  // After a step's echo went into the memo, and after undo or redo changed the memo.
  std::function<void()> OnMemoRewritten;

 private:
  friend class TGenerateCommand;
  friend class TDeleteCommand;
  friend class TLineCommand;

  // For the commands: the table, the memo and the selection as their steps change them.
  TCharacterTable& Table() { return FCharacters; }
  TMemo& MemoText() { return FMemo; }
  TMemoEdits WriteEcho(const TEcho& Echo);
  void SwapEchoes(std::span<TMemoEdits* const> Steps, bool Undo);
  TRect SwapSelection(const TRect& Selection);

  TCharacterTable FCharacters;
  TMemo FMemo;
  QUndoStack FSteps;  // after FMemo: its commands hold cursors in the memo
  bool FLineOpen = false;
  std::unique_ptr<TLineCommand> FLine;  // the open line's step, once it stored a pattern
};
