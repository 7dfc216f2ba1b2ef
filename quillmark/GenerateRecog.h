#pragma once
// The main window: the image list, the pixel grid, the size boxes, the memo and the buttons
// that carry a character from a picture into the character table and out to its files. The
// table, the memo's text and the undo history are its document's (CharacterDocument.h).

#include <QImage>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CharGrid.h"
#include "CharTable.h"
#include "CharacterDocument.h"
#include "Dialogs.h"
#include "FindFiles.h"
#include "Glyphs.h"
#include "InkRule.h"
#include "RunSamples.h"
#include "Transcript.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QToolButton;
class TCharactersWindow;

// What the creator of the window decides: where the data files lie, which boxes answer, and
// what the image list starts with.
struct TFormSettings {
  // The data files' folder: the executable's, or the one named by --data-dir; a trailing
  // separator is added.
  QString AppDir;
  // AppDir is the user's data home, made by the first Save that writes into it.
  bool MakeAppDirOnSave = false;
  TDialogs* Dialogs = nullptr;  // not owned; must outlive the window
  // Folders to search for pictures at start-up, each ending with "/" (see CommandLine.h).
  std::vector<std::string> SearchPaths;
  QStringList Files;  // listed as given, beside the search results
  // Where box files go instead of beside their pictures (--labels-dir); empty: beside them.
  QString LabelsDir;
  TInkRule Ink;  // which pixels are ink at start (--ink)
};

// The hidden picture holder: the picture exactly as loaded, and whether it holds a graphic
// (true from the first pick on, even when that pick failed to load).
struct TPictureHolder {
  QImage Picture;
  bool HasGraphic = false;
};

class TForm1 : public QWidget {
 public:
  explicit TForm1(const TFormSettings& Settings, QWidget* Parent = nullptr);
  ~TForm1() override;

  // Event handlers, named after their control and event.
  void FormCreate();
  void FormDestroy();
  void ListBox1Click();
  void DrawGridCharAreaMouseMove(QPoint Pos);
  void DrawGridCharAreaMouseUp();
  // A double-click on an ink cell selects the cell's glyph, or with Add the rectangle covering
  // the selection Before and the glyph; returns false for any other cell. A labelled glyph
  // selected alone puts its label's character into the character box (see ShowLabelInBox).
  bool DrawGridCharAreaDblClick(TPoint Cell, bool Add, const TRect& Before);
  // Selects the glyph after (Forward) or before the selection, scrolled into view, and hands
  // the focus to the character box; at either end of the glyphs nothing changes.
  void SelectNextGlyph(bool Forward);
  // Ctrl + Down: selects the next glyph after the selection that has no label, as Ctrl + Right
  // does; when every glyph after it has one, nothing changes and panel 2 says so.
  void SelectNextUnlabelledGlyph();
  // Ctrl + Enter in the character box: "Generate data" without the overwrite question (a
  // character the table holds keeps its pattern and the glyph is labelled all the same), then
  // the next glyph when the glyph was labelled.
  void GenerateAndSelectNextGlyph();
  // Ctrl + T: opens the transcript line below the grid, for the glyphs from the selected one
  // on (the glyph the selection equals, else the one Ctrl + Right would pick). While it is
  // typed the grid shows each character over its glyph (see Transcript.h for "_" and
  // brackets), the glyphs left over on the line and the widths that look wrong; the note
  // beside the line says what Enter would do. Nothing is stored before Enter.
  void LabelFromTranscript();
  // Enter in the transcript line: a line with a fault, a character without a code or more
  // characters than glyphs left is refused with a box, and the line stays open to be mended.
  // Otherwise the line closes and each glyph is labelled as Ctrl + Enter labels it; a "_"
  // glyph is passed over, and a bracketed one of several characters becomes a label of the
  // page alone. The selection ends on the glyph after the last. The line is one undo step;
  // when a glyph is not labelled (its block past the edge, say) the line stops there and
  // keeps what it labelled.
  void TranscriptEntered();
  // Escape in the transcript line: closes it and stores nothing; the focus goes back.
  void TranscriptEscaped();
  // Delete in the grid: takes the label of the selected glyph off the page, as a step of the
  // history; with no label there, a beep.
  void RemoveLabel();
  void UpdateCharSize();
  // The ink choice or its level changed: the picture's working raster and glyphs are made
  // again under the new rule.
  void ComboInkChange();
  // A key or a paste gave the character box a character outside the code page: the box is
  // empty now, so nothing but a character the user typed is ever stored. Status panel 2 says
  // why, with a beep.
  void Edit1Refused(const QString& Character);
  void ActionGenerateNeuralDataExecute();
  // Ctrl + Z and Ctrl + Shift + Z, and the memo menu's undo and redo entries: take back the
  // last step of the document's history, or do it again (see CharacterDocument.h). Saving or
  // choosing files keeps the history.
  void Undo();
  void Redo();
  // F2, or "Characters…" in the memo's context menu: opens the characters window, made on
  // first use, and brings it to the front.
  void ShowCharactersWindow();
  // Delete in the characters window: after a Yes to its question, frees Code's slot (the page
  // labels stay as they are), counts
  // it out of the count and of the memo's line 2 and sets the maxima to the largest pattern
  // left, as one more step of the history.
  void DeleteCharacter(uint8_t Code);
  void ButtonSaveClick();
  // "Export samples…" in the memo's context menu: asks for a folder and exports the labels of
  // the pages picked in this run there (see ExportSamples.h); panel 2 says what was written.
  void ExportSamplesClick();
  void BitBtnSelectFilesClick();
  // The exit button. It asks the table's question when the table holds two or more
  // characters; with fewer, it asks whether to exit without the labels that no Save has written
  // yet, if there are any (see AskToDropLabels).
  void SpeedButtonExitClick();
  // Fills the character table from the store beside the executable; start-up only.
  void LoadNeuralData();
  // Status panel 0: every used character in code order.
  void ShowAssignedCharacters();

  const TCharacterTable& Characters() const { return FDocument.Characters(); }
  // The document, for what reads the labels of the pages (see CharacterDocument.h).
  const TCharacterDocument& Document() const { return FDocument; }
  const QString& AppDir() const { return FAppDir; }
  const QImage& WorkBitmap() const { return FWorkBitmap; }
  // The glyphs of the picked picture in reading order; found once per pick.
  const std::vector<TGlyph>& Glyphs() const { return FGlyphs; }
  const TPictureHolder& Image1() const { return FImage1; }
  const TInkRule& InkRule() const { return FInkRule; }
  const TOpenDialogSettings& OpenDialog1() const { return FOpenDialog1; }
  const TFindFiles& FindFiles1() const { return *FFindFiles1; }
  QAction* ActionGenerateNeuralData() const { return FActionGenerateNeuralData; }
  // None before the first F2.
  TCharactersWindow* CharactersWindow() const { return FCharactersWindow; }

  // The controls, for whoever drives the window.
  QListWidget* ListBox1 = nullptr;
  TCharGridView* DrawGridCharArea = nullptr;
  QSpinBox* CharX = nullptr;
  QSpinBox* CharY = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPlainTextEdit* MemoNeural = nullptr;
  QPushButton* Button2GenerateData = nullptr;
  QPushButton* BitBtnSelectFiles = nullptr;
  QPushButton* ButtonSave = nullptr;
  QToolButton* SpeedButtonExit = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* Panels[3] = {};
  // Which pixels are ink: "not white", "darker than" the level beside it, or "automatic".
  QComboBox* ComboInk = nullptr;
  QSpinBox* SpinInkLevel = nullptr;
  // Shown from Ctrl + T to Enter or Escape.
  QLineEdit* TranscriptLine = nullptr;
  QLabel* TranscriptNote = nullptr;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  // The close box closes at once, the characters window with it.
  void closeEvent(QCloseEvent* Event) override;

 private:
  // Builds, places and connects the controls and sets the components' design-time settings.
  void BuildControls();
  // Runs a handler's body; an error that escapes it goes to the standard error box.
  template <typename TBody>
  void Guard(TBody&& Body);
  // An error box of the program's own, with an OK button.
  void ShowErrorBox(const QString& Text);
  // Selects Rect, which lies inside the grid, and hands the focus to the character box, as
  // the end of a drag does.
  void SelectBlock(const TRect& Rect);
  // Selects glyph Index, scrolled into view, as Ctrl + Right does.
  void SelectGlyph(size_t Index);
  // "Generate data"; Keep as Ctrl + Enter and Ctrl + T do it (see GenerateAndSelectNextGlyph).
  void GenerateData(bool Keep);
  // Opens the page of the picture at Path in the document and tells what its box file held
  // that could not be read.
  void OpenPage(const QString& Path);
  // A label's text into the character box, selected, when it is one character of the code
  // page; else the box is emptied and panel 2 says why, with a beep.
  void ShowLabelInBox(const std::string& Text);
  // After the labels changed: the grid shows those of the open page.
  void LabelsChanged();
  // Whether to end the run although the labels of some pages are not saved: true when there
  // are none such or the user answers Yes (No is the default).
  bool AskToDropLabels();
  // Picture's working raster under the ink rule (see InkRaster).
  QImage WorkRasterOf(const QImage& Picture);
  // Start-up: the first picture named among the settings' files is picked, as a click on its
  // entry would pick it.
  void OpenFirstNamedPicture();
  // Replaces the image list's entries; the list sorts them.
  void SetListEntries(const QStringList& Paths);
  // Shows the memo's context menu at Pos (viewport coordinates): the text box's own entries,
  // the history's undo and redo, and "Characters…".
  void MemoNeuralContextMenu(QPoint Pos);
  // The transcript line as it reads now: its items, where they land, the marks for the grid,
  // the note, and why Enter would refuse it (empty when it would not).
  struct TTranscriptReading {
    TTranscript Parsed;
    TTranscriptMapping Mapping;
    std::vector<TGridMark> Marks;
    QString Note;
    QString Refusal;
  };
  TTranscriptReading ReadTranscript() const;
  // After each edit of the transcript line: the marks and the note follow it.
  void TranscriptEdited();
  // Hides the transcript line and its marks.
  void CloseTranscript();
  // After a glyph was selected alone: the nearest labelled sample of this run, when close
  // enough, goes into the character box, selected, and panel 2 says "suggested: e (distance
  // 0.04)". Nothing is stored until a key says so.
  void SuggestCharacter(const TRect& Box);
  // The open page's labels are noted for the suggestions while its picture is at hand.
  void NoteOpenPage();
  // After every change of the table: the open characters window follows it.
  void CharactersChanged();
  // After the history moved: panels 0 and 1 and the characters window show the table.
  void StepsChanged();

  TFormSettings FSettings;
  TDialogs& FDialogs;
  QString FAppDir;
  TCharacterDocument FDocument;
  TPictureHolder FImage1;
  TInkRule FInkRule;
  // The picture the grid paints, as ToWorkRaster gives it: the holder's picture itself, its
  // pixels shared, in the formats the decoders give; under a rule other than "not white", its
  // ink in black on white (InkRaster). Pieces, glyphs and patterns are all read from it.
  QImage FWorkBitmap;
  // FWorkBitmap is the working raster of the holder's current picture, so making it again
  // would give the same raster.
  bool FWorkBitmapCurrent = false;
  std::vector<TGlyph> FGlyphs;  // of FWorkBitmap
  bool FGenerated = false;      // the last "Generate data" stored a pattern
  // The image-list entry of the last pick; invalid before it and once the entry is gone.
  QPersistentModelIndex FPickedEntry;
  TOpenDialogSettings FOpenDialog1;
  std::unique_ptr<TFindFiles> FFindFiles1;
  TCharGridModel* FGridModel = nullptr;
  QAction* FActionGenerateNeuralData = nullptr;
  // The memo menu's entries, named after the step they take back or do again.
  QAction* FUndoAction = nullptr;
  QAction* FRedoAction = nullptr;
  TCharactersWindow* FCharactersWindow = nullptr;  // a child window; made by the first F2
  // The glyph the open transcript line starts on, chosen by Ctrl + T; none without glyphs.
  std::optional<size_t> FTranscriptFirst;
  QPointer<QWidget> FFocusBeforeTranscript;  // given the focus back by Escape
  TRunSamples FSamples;
};
