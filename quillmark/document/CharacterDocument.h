#pragma once
// What Quillmark works on, apart from any window: the character table with its counters, the
// memo's text, the labels of the pages, and the undo history of the steps that change them.

#include <QUndoStack>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BoxFile.h"
#include "CharTable.h"
#include "Generate.h"
#include "Memo.h"
#include "Save.h"

class QTextDocument;
class TLineCommand;
struct TGenerateStep;
struct TLabelEdit;

// The labels of one picture (see BoxFile.h).
struct TPage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TLabel> Labels;
  // The labels as its box file holds them, read or last written; Save writes the page's box
  // file when they differ.
  std::vector<TLabel> Saved;
  std::vector<std::string> Others;  // the box file's lines that are no labels, kept as read
  // Why the box file that was there could not be read; Save does not replace such a file.
  std::string ReadError;
};

// What Save did beyond the table: the box files written, and those that could not be, each
// with the system's reason.
struct TBoxFileFailure {
  std::filesystem::path File;
  std::string Reason;
};
struct TDocumentSaved {
  TSaveOutcome Table = TSaveOutcome::NothingToSave;
  std::exception_ptr TableError;  // what SaveCharacters threw, if it did
  std::vector<std::filesystem::path> BoxFiles;
  std::vector<TBoxFileFailure> Failed;
};

// What opening a page found in its box file.
struct TOpenedPage {
  std::filesystem::path BoxFile;
  bool Read = false;  // the box file was read now, for the first time in this run
  std::vector<TBoxFileProblem> Problems;  // the first of them (see TBoxFileContents)
  size_t ProblemCount = 0;
  std::string Error;  // the box file exists but could not be read at all
};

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
  const QUndoStack& Steps() const { return FSteps; }

  // Fills the table from the store in Folder; the history starts here, clean.
  void Load(const std::filesystem::path& Folder);
  // Writes the box file of every page whose labels differ from it, each on its own, then the
  // store and the training set into Folder (see Save.h). The history is clean at the state
  // saved when the table was saved and no box file failed. A box file that fails does not
  // stop the others nor the table, nor does the table's error stop the box files. A box file
  // that could not be read is not replaced, nor is one that two changed pages would share
  // (pictures of one name in a labels folder): both count as failed.
  TDocumentSaved Save(const std::filesystem::path& Folder);
  // "Generate data" with In, its echo lines taken from the memo. A pattern stored becomes a
  // step with its echo in the memo: the next on the history, or the next of the open line.
  // With a page open, a pattern stored or kept (In.KeepStored) also labels it: the label's
  // rectangle is the ink of the block read (InkBounds), its text the character, and it goes
  // and comes back with the step. It replaces the label of the same glyph (LabelOf), so a
  // glyph labelled again holds the last character given. A character kept on no open page
  // makes no step.
  TGenerateResult Generate(TGenerateInput In);
  // Frees Code's slot as a step, and lowers the memo's block count when line 2 holds one;
  // false, changing nothing, for an unused slot.
  bool Delete(uint8_t Code);

  // Page labels: every picture opened in this run keeps its labels until the run ends.
  // Where box files go instead of beside their pictures (--labels-dir); none: beside them.
  std::optional<std::filesystem::path> LabelsDir;
  // Opens Picture, of Width x Height pixels, as the page that Generate labels. The first time
  // in this run its box file is read, if there is one; later openings keep the labels in
  // memory.
  TOpenedPage OpenPage(const std::filesystem::path& Picture, int32_t Width, int32_t Height);
  // No page is open: a picture that failed to load.
  void ClosePage();
  const std::optional<std::filesystem::path>& OpenPicture() const { return FOpenPicture; }
  // The open page's labels; none when no page is open.
  std::span<const TLabel> Labels() const;
  // Every page of this run, by its picture.
  const std::map<std::filesystem::path, TPage>& Pages() const { return FPages; }
  // How many pages hold labels that differ from their box files: what a Save would write.
  size_t UnsavedPages() const;
  // "Remove label": takes label Index off the open page as a step; false, changing nothing,
  // when there is no such label.
  bool RemoveLabel(size_t Index);
  // Labels Box of the open page with Text (UTF-8, one word) as a step, or as part of the open
  // line, without the table: for a glyph whose text cannot go into the table. False, changing
  // nothing, with no page open or for a text that a box file cannot hold.
  bool AddLabel(const TRect& Box, std::string Text);
  // After the labels of any page changed: a step, its undo or redo, or a box file read.
  std::function<void()> OnLabelsChanged;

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
  friend class TRemoveLabelCommand;

  // For the commands: the table, the memo and the selection as their steps change them.
  TCharacterTable& Table() { return FCharacters; }
  TMemo& MemoText() { return FMemo; }
  TMemoEdits WriteEcho(const TEcho& Echo);
  void SwapEchoes(std::span<TMemoEdits* const> Steps, bool Undo);
  TRect SwapSelection(const TRect& Selection);
  // Takes Edit's label off its page when the page holds it, else puts it back; Edit follows.
  void SwapLabel(TLabelEdit& Edit);
  // A step: the next on the history, or the next of the open line.
  void PushStep(TGenerateStep Step);
  void LabelsChanged();

  TCharacterTable FCharacters;
  TMemo FMemo;
  QUndoStack FSteps;  // after FMemo: its commands hold cursors in the memo
  bool FLineOpen = false;
  std::unique_ptr<TLineCommand> FLine;  // the open line's step, once it stored a pattern
  std::map<std::filesystem::path, TPage> FPages;
  std::optional<std::filesystem::path> FOpenPicture;  // a key of FPages
};
