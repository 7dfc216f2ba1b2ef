#include "GenerateRecog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "CharGrid.h"
#include "CharactersWindow.h"
#include "Controls.h"
#include "Cp1252.h"
#include "DataFolder.h"
#include "ExportSamples.h"
#include "PageLabels.h"
#include "Picture.h"
#include "SampleExport.h"
#include "Samples.h"
#include "Selection.h"
#include "WindowTexts.h"

namespace {

std::filesystem::path ToPath(const QString& Folder) {
  return std::filesystem::path(QFile::encodeName(Folder).toStdString());
}

QString FromPath(const std::filesystem::path& Path) {
  return QFile::decodeName(QByteArray::fromStdString(Path.string()));
}

// Box-file problems listed at most this many, then counted.
constexpr size_t kProblemsListed = 10;

// Count followed by One or More: "1 character", "2 characters".
QString Counted(size_t Count, const char* One, const char* More) {
  return QStringLiteral("%1 %2").arg(Count).arg(QLatin1String(Count == 1 ? One : More));
}

}  // namespace

TForm1::TForm1(const TFormSettings& Settings, QWidget* Parent)
    : QWidget(Parent), FSettings(Settings), FDialogs(*Settings.Dialogs) {
  BuildControls();
  ListBox1->setFocus();
  FormCreate();
}

TForm1::~TForm1() {
  // The document goes before the window's children do: its history, cleared as it goes, tells
  // the window no more; the characters window reads its table and the memo shows its text.
  FDocument.Steps().disconnect(this);
  delete FCharactersWindow;
  FCharactersWindow = nullptr;
  delete MemoNeural;
  MemoNeural = nullptr;
  FormDestroy();
}

template <typename TBody>
void TForm1::Guard(TBody&& Body) {
  try {
    Body();
  } catch (const std::exception& Error) {
    // Errors describe themselves in the system's encoding, UTF-8: the file system's paths,
    // the C library's descriptions and Qt's messages.
    FDialogs.ShowError(this, QString::fromUtf8(Error.what()));
  } catch (...) {
    FDialogs.ShowError(this, QStringLiteral("An unknown error occurred"));
  }
}

void TForm1::ShowErrorBox(const QString& Text) {
  FDialogs.Ask(this, TBoxIcon::Error, TBoxButtons::Ok, TBoxAnswer::Ok, Text);
}

void TForm1::FormCreate() {
  FAppDir = FSettings.AppDir;
  if (!FAppDir.endsWith(QLatin1Char('/'))) FAppDir += QLatin1Char('/');
  ButtonSave->setToolTip(QString::fromLatin1(kSaveHint) + QStringLiteral("\nFolder: ") + FAppDir);
  FOpenDialog1.DefaultExt.clear();
  FOpenDialog1.Filter = PictureFilter();
  FOpenDialog1.InitialDir = QDir::homePath() + QStringLiteral("/TANWICK/NEURAL");
  FWorkBitmap = QImage();
  FWorkBitmapCurrent = false;
  if (!FSettings.LabelsDir.isEmpty()) FDocument.LabelsDir = ToPath(FSettings.LabelsDir);
  MemoNeural->clear();
  // A failed search leaves the list empty but still loads the store.
  Guard([this] {
    QStringList Entries = FSettings.Files;
    if (!FFindFiles1->SearchPaths().empty()) {
      FFindFiles1->Execute();
      for (const std::string& Path : FFindFiles1->FoundFiles())
        Entries << QFile::decodeName(QByteArray::fromStdString(Path));
    }
    SetListEntries(Entries);
  });
  Guard([this] { LoadNeuralData(); });
  OpenFirstNamedPicture();
}

void TForm1::OpenFirstNamedPicture() {
  if (FSettings.Files.isEmpty()) return;
  const QList<QListWidgetItem*> Items =
      ListBox1->findItems(FSettings.Files.first(), Qt::MatchExactly);
  // Selecting the entry picks it, as the keyboard does.
  if (!Items.isEmpty()) ListBox1->setCurrentItem(Items.first());
}

void TForm1::LoadNeuralData() {
  FDocument.Load(ToPath(FAppDir));
  ShowAssignedCharacters();
}

void TForm1::ShowAssignedCharacters() {
  Panels[0]->setText(Cp1252ToQString(Characters().ShowAssignedCharacters()));
}

void TForm1::FormDestroy() {
  FWorkBitmap = QImage();
  FGridModel->SetRaster(FWorkBitmap);
}

void TForm1::SetListEntries(const QStringList& Paths) {
  ListBox1->clear();
  for (const QString& Path : Paths) ListBox1->addItem(new TListEntry(Path));
}

void TForm1::ListBox1Click() {
  Guard([this] {
    const QList<QListWidgetItem*> Selected = ListBox1->selectedItems();
    if (Selected.isEmpty()) return;
    FPickedEntry = ListBox1->indexFromItem(Selected.first());
    // The transcript line was for the glyphs of the picture before.
    if (TranscriptLine->isVisible()) TranscriptEscaped();
    const QString Path = Selected.first()->text();
    NoteOpenPage();
    FImage1.Picture = QImage();
    FImage1.HasGraphic = true;
    FWorkBitmapCurrent = false;
    FDocument.ClosePage();
    FImage1.Picture = LoadPicture(Path);
    FWorkBitmap = WorkRasterOf(FImage1.Picture);
    FWorkBitmapCurrent = true;
    FGlyphs = FindGlyphs(RasterView(FWorkBitmap));
    OpenPage(Path);
    const TRect Old = DrawGridCharArea->Selection();
    FGridModel->SetRaster(FWorkBitmap);
    FGridModel->SetSize(FWorkBitmap.height(), FWorkBitmap.width());
    if (FWorkBitmap.width() > 0 && FWorkBitmap.height() > 0)
      DrawGridCharArea->SetSelection(MoveInside(Old, FWorkBitmap.width(), FWorkBitmap.height()));
    DrawGridCharArea->viewport()->repaint();
    NoteOpenPage();
  });
}

void TForm1::OpenPage(const QString& Path) {
  const TOpenedPage Opened =
      FDocument.OpenPage(ToPath(Path), FWorkBitmap.width(), FWorkBitmap.height());
  const QString File = FromPath(Opened.BoxFile);
  if (!Opened.Error.empty()) {
    FDialogs.ShowError(this, QStringLiteral("The labels of %1 could not be read: %2")
                                 .arg(File, QString::fromUtf8(Opened.Error.c_str())));
  }
  if (Opened.Problems.empty()) return;
  QString Text =
      QStringLiteral("Some lines of %1 were not read; the other labels are kept:").arg(File);
  const size_t Listed = std::min(Opened.Problems.size(), kProblemsListed);
  for (size_t I = 0; I < Listed; ++I) {
    Text += QStringLiteral("\nline %1: %2")
                .arg(Opened.Problems[I].Line)
                .arg(QString::fromUtf8(Opened.Problems[I].Message.c_str()));
  }
  if (Opened.ProblemCount > Listed)
    Text += QStringLiteral("\nand %1 more").arg(Opened.ProblemCount - Listed);
  FDialogs.Ask(this, TBoxIcon::Warning, TBoxButtons::Ok, TBoxAnswer::Ok, Text);
}

void TForm1::LabelsChanged() {
  const std::span<const TLabel> Labels = FDocument.Labels();
  DrawGridCharArea->SetLabels({Labels.begin(), Labels.end()});
}

void TForm1::ShowLabelInBox(const std::string& Text) {
  const QString Shown = QString::fromUtf8(Text.c_str());
  if (Shown.size() == 1 && Cp1252Byte(Shown[0])) {
    Edit1->setText(Shown);
    Edit1->selectAll();
    return;
  }
  Edit1->clear();
  const bool One = Shown.size() == 1 || (Shown.size() == 2 && Shown[0].isHighSurrogate());
  Panels[2]->setText(Shown +
                     (One ? QStringLiteral(" is not in the code page")
                          : QStringLiteral(" is more than one character")) +
                     QStringLiteral(": a label only"));
  FDialogs.Beep();
}

QImage TForm1::WorkRasterOf(const QImage& Picture) {
  TInkRule Applied;
  QImage Raster = InkRaster(ToWorkRaster(Picture), FInkRule, &Applied);
  if (FInkRule.Kind == TInkKind::Automatic && !Picture.isNull()) {
    Panels[2]->setText(Applied.Kind == TInkKind::DarkerThan
                           ? QStringLiteral("Ink: darker than %1 (automatic)").arg(Applied.Level)
                           : QStringLiteral("Ink: not white (automatic, a single grey)"));
  }
  return Raster;
}

void TForm1::ComboInkChange() {
  Guard([this] {
    const int Choice = ComboInk->currentIndex();
    FInkRule.Kind = Choice == 1   ? TInkKind::DarkerThan
                    : Choice == 2 ? TInkKind::Automatic
                                  : TInkKind::NotWhite;
    FInkRule.Level = SpinInkLevel->value();
    SpinInkLevel->setEnabled(FInkRule.Kind == TInkKind::DarkerThan);
    if (!FImage1.HasGraphic || FImage1.Picture.isNull()) return;
    FWorkBitmapCurrent = false;
    FWorkBitmap = WorkRasterOf(FImage1.Picture);
    FWorkBitmapCurrent = true;
    FGlyphs = FindGlyphs(RasterView(FWorkBitmap));
    FGridModel->SetRaster(FWorkBitmap);
    DrawGridCharArea->viewport()->update();
  });
}

void TForm1::UpdateCharSize() {
  const TRect Sel = DrawGridCharArea->Selection();
  CharY->setValue(Sel.Bottom - Sel.Top + 1);
  CharX->setValue(Sel.Right - Sel.Left + 1);
}

void TForm1::Edit1Refused(const QString& Character) {
  // A half of a character that the one-character box cut off shows as the replacement
  // character.
  const QString Name = Character.size() == 1 && Character[0].isSurrogate()
                           ? QString(QChar::ReplacementCharacter)
                           : Character;
  Panels[2]->setText(Name + QStringLiteral(" is not in the code page"));
  FDialogs.Beep();
}

void TForm1::DrawGridCharAreaMouseMove(QPoint Pos) {
  Guard([&] {
    UpdateCharSize();
    const TPoint Cell = DrawGridCharArea->MouseCoord(Pos);
    char Text[48];
    std::snprintf(Text, sizeof Text, "X: %3d, Y: %3d", Cell.X, Cell.Y);
    Panels[2]->setText(QString::fromLatin1(Text));
  });
}

void TForm1::DrawGridCharAreaMouseUp() {
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::SelectBlock(const TRect& Rect) {
  DrawGridCharArea->SetSelection(Rect);
  UpdateCharSize();
  Edit1->setFocus(Qt::OtherFocusReason);
}

bool TForm1::DrawGridCharAreaDblClick(TPoint Cell, bool Add, const TRect& Before) {
  if (Cell.X >= FWorkBitmap.width() || Cell.Y >= FWorkBitmap.height() ||
      IsWhiteAt(RasterView(FWorkBitmap), Cell.X, Cell.Y)) {
    return false;
  }
  const std::optional<size_t> Glyph = GlyphAt(FGlyphs, Cell);
  if (!Glyph) return false;
  TRect Rect = FGlyphs[*Glyph].Box;
  if (Add) {
    Rect.Left = std::min(Rect.Left, Before.Left);
    Rect.Top = std::min(Rect.Top, Before.Top);
    Rect.Right = std::max(Rect.Right, Before.Right);
    Rect.Bottom = std::max(Rect.Bottom, Before.Bottom);
  }
  SelectBlock(Rect);
  if (!Add) {
    const std::span<const TLabel> Labels = FDocument.Labels();
    if (const std::optional<size_t> Label = LabelOf(Labels, Rect))
      ShowLabelInBox(Labels[*Label].Text);
    else
      SuggestCharacter(Rect);
  }
  return true;
}

void TForm1::SelectNextGlyph(bool Forward) {
  const std::optional<size_t> Next = NextGlyph(FGlyphs, DrawGridCharArea->Selection(), Forward);
  if (Next) SelectGlyph(*Next);
}

void TForm1::SelectNextUnlabelledGlyph() {
  const std::optional<size_t> Next =
      NextUnlabelledGlyph(FGlyphs, FDocument.Labels(), DrawGridCharArea->Selection());
  if (Next)
    SelectGlyph(*Next);
  else
    Panels[2]->setText(QStringLiteral("Every glyph after this one is labelled"));
}

void TForm1::RemoveLabel() {
  Guard([this] {
    const std::optional<size_t> Label = LabelOf(FDocument.Labels(), DrawGridCharArea->Selection());
    if (!Label || !FDocument.RemoveLabel(*Label)) FDialogs.Beep();
  });
}

void TForm1::SelectGlyph(size_t Index) {
  const TRect& Box = FGlyphs[Index].Box;
  SelectBlock(Box);
  // As much of the glyph as fits, its top-left cell always.
  const QAbstractItemModel* Model = DrawGridCharArea->model();
  DrawGridCharArea->scrollTo(Model->index(Box.Bottom, Box.Right));
  DrawGridCharArea->scrollTo(Model->index(Box.Top, Box.Left));
  SuggestCharacter(Box);
}

void TForm1::GenerateAndSelectNextGlyph() {
  GenerateData(true);
  if (FGenerated) SelectNextGlyph(true);
}

void TForm1::LabelFromTranscript() {
  Guard([this] {
    if (!TranscriptLine->isVisible()) {
      const TRect Sel = DrawGridCharArea->Selection();
      const auto Covered = std::find_if(FGlyphs.begin(), FGlyphs.end(),
                                        [&](const TGlyph& Glyph) { return Glyph.Box == Sel; });
      FTranscriptFirst = Covered != FGlyphs.end() ? std::optional<size_t>(Covered - FGlyphs.begin())
                                                  : NextGlyph(FGlyphs, Sel, true);
      FFocusBeforeTranscript = QApplication::focusWidget();
      TranscriptLine->clear();
      TranscriptLine->show();
      TranscriptNote->show();
      TranscriptLine->raise();
      TranscriptNote->raise();
    }
    TranscriptLine->setFocus(Qt::ShortcutFocusReason);
    TranscriptEdited();
  });
}

TForm1::TTranscriptReading TForm1::ReadTranscript() const {
  TTranscriptReading Reading;
  const QByteArray Line = TranscriptLine->text().toUtf8();
  Reading.Parsed = ParseTranscript(std::string_view(Line.constData(), Line.size()));
  if (Reading.Parsed.Error) {
    Reading.Refusal = Reading.Note = QString::fromStdString(Reading.Parsed.Error->Message);
    return Reading;
  }
  const std::vector<TTranscriptItem>& Items = Reading.Parsed.Items;
  for (const TTranscriptItem& Item : Items) {
    const QString Char = QString::fromStdString(Item.Text);
    if (IsJoined(Item) && !IsBoxFileText(Item.Text)) {
      Reading.Refusal =
          QStringLiteral("A glyph's characters are more than %1 bytes: ").arg(kLongestLabelText) +
          Char;
      break;
    }
    if (IsSkip(Item) || IsJoined(Item) || (Char.size() == 1 && Cp1252Byte(Char[0]))) continue;
    Reading.Refusal = QStringLiteral("The transcript holds a character that has no code: ") + Char;
    break;
  }
  Reading.Mapping = MapTranscript(Items, FGlyphs, FTranscriptFirst);
  const TTranscriptMapping& Mapping = Reading.Mapping;
  if (Reading.Refusal.isEmpty() && Mapping.Unplaced > 0) {
    Reading.Refusal = QStringLiteral("The transcript has %1 but only %2 left.")
                          .arg(Counted(Items.size(), "character", "characters"),
                               Counted(Mapping.Placed.size(), "glyph is", "glyphs are"));
  }
  size_t Odd = 0;
  for (const TPlacement& Placed : Mapping.Placed) {
    const TTranscriptItem& Item = Items[Placed.Item];
    TGridMark Mark;
    Mark.Box = FGlyphs[Placed.Glyph].Box;
    Mark.Kind = IsSkip(Item) ? TGridMark::TKind::Skipped : TGridMark::TKind::Character;
    Mark.Text = QString::fromStdString(Item.Text);
    Mark.Width = Placed.Width;
    Odd += Placed.Width != TWidthCheck::Ok;
    Reading.Marks.push_back(Mark);
  }
  for (const size_t Glyph : Mapping.LeftOver)
    Reading.Marks.push_back({FGlyphs[Glyph].Box, TGridMark::TKind::LeftOver, {}, {}});
  if (!Reading.Refusal.isEmpty()) {
    Reading.Note = Reading.Refusal;
  } else {
    Reading.Note = QStringLiteral("%1, %2 left on the line")
                       .arg(Counted(Mapping.Placed.size(), "glyph", "glyphs"))
                       .arg(Mapping.LeftOver.size());
    if (Odd > 0) Reading.Note += QStringLiteral(", %1 of odd width").arg(Odd);
  }
  return Reading;
}

void TForm1::TranscriptEdited() {
  const TTranscriptReading Reading = ReadTranscript();
  DrawGridCharArea->SetMarks(Reading.Marks);
  TranscriptNote->setText(Reading.Note);
  TranscriptNote->setToolTip(Reading.Note);
}

void TForm1::CloseTranscript() {
  TranscriptLine->hide();
  TranscriptNote->hide();
  DrawGridCharArea->SetMarks({});
}

void TForm1::TranscriptEscaped() {
  CloseTranscript();
  if (FFocusBeforeTranscript) FFocusBeforeTranscript->setFocus(Qt::OtherFocusReason);
}

void TForm1::TranscriptEntered() {
  Guard([this] {
    const TTranscriptReading Reading = ReadTranscript();
    if (!Reading.Refusal.isEmpty()) {
      ShowErrorBox(Reading.Refusal);
      return;
    }
    TranscriptEscaped();
    const std::vector<TPlacement>& Placed = Reading.Mapping.Placed;
    if (Placed.empty()) return;
    const TCharacterDocument::TLine Line(FDocument);
    for (const TPlacement& Place : Placed) {
      SelectGlyph(Place.Glyph);
      const TTranscriptItem& Item = Reading.Parsed.Items[Place.Item];
      if (IsSkip(Item)) continue;
      // Several characters make a label of the page, never a pattern of the table.
      if (IsJoined(Item)) {
        FDocument.AddLabel(FGlyphs[Place.Glyph].Box, Item.Text);
        continue;
      }
      Edit1->setText(QString::fromStdString(Item.Text));
      GenerateAndSelectNextGlyph();
      if (!FGenerated) return;
    }
    if (Placed.back().Glyph + 1 < FGlyphs.size()) SelectGlyph(Placed.back().Glyph + 1);
  });
}

void TForm1::ActionGenerateNeuralDataExecute() {
  GenerateData(false);
}

void TForm1::GenerateData(bool Keep) {
  FGenerated = false;
  Guard([this, Keep] {
    // A pick whose file failed to load left the holder with an empty picture: a picture is
    // present, but there is nothing to read a block from.
    if (FImage1.HasGraphic && FImage1.Picture.isNull()) {
      ShowErrorBox(BoxText(kNotLoaded));
      return;
    }
    TGenerateInput In;
    In.PicturePresent = FImage1.HasGraphic;
    In.CharText = QStringToCp1252(Edit1->text());
    In.Selection = DrawGridCharArea->Selection();
    In.CharX = SizeOf(CharX);
    In.CharY = SizeOf(CharY);
    In.KeepStored = Keep;
    // The block is read from the holder's picture as it is now; FWorkBitmap takes its raster
    // only when a pattern was generated from it.
    QImage Raster;
    const bool FreshRaster = FImage1.HasGraphic && !FWorkBitmapCurrent;
    if (FImage1.HasGraphic)
      Raster = FWorkBitmapCurrent ? FWorkBitmap : WorkRasterOf(FImage1.Picture);
    In.Raster = RasterView(Raster);
    In.AskOverwrite = [this] {
      // Cancel is the default, so that only a deliberate Ignore overwrites a character.
      return FDialogs.Ask(this, TBoxIcon::Warning, TBoxButtons::CancelIgnore, TBoxAnswer::Cancel,
                          BoxText(kOverwriteQuestion)) == TBoxAnswer::Ignore;
    };
    const TGenerateResult Out = FDocument.Generate(In);
    if (const auto Refusal = RefusalText(Out)) {
      if (Refusal->StandardError)
        FDialogs.ShowError(this, Refusal->Text);
      else
        ShowErrorBox(Refusal->Text);
    }
    if (!Out.Labelled()) return;
    FGenerated = true;
    Panels[1]->setText(MaxText(Characters().MaxY(), Characters().MaxX()));
    // The table differs from the saved one now, also in a line of Ctrl + T, which reaches the
    // history only when it ends.
    setWindowModified(true);
    FWorkBitmap = Raster;
    FWorkBitmapCurrent = true;
    if (FreshRaster) FGlyphs = FindGlyphs(In.Raster);
    FGridModel->SetRaster(FWorkBitmap);
    CharactersChanged();
    // The box selects its text when the focus comes in; when it had the focus already (Enter
    // in it) it selects it here, so the next key typed replaces the character either way.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
    ShowAssignedCharacters();
  });
}

void TForm1::ButtonSaveClick() {
  Guard([this] {
    if (FSettings.MakeAppDirOnSave && Characters().CharCount() > 0) MakeDataFolder(ToPath(FAppDir));
    const TDocumentSaved Saved = FDocument.Save(ToPath(FAppDir));
    if (!Saved.Failed.empty()) {
      QString Text = QStringLiteral(
          "These box files could not be written; their labels are kept until a Save writes "
          "them:");
      for (const TBoxFileFailure& Failure : Saved.Failed) {
        // The system's reason names the file as a rule; a reason that does not is given it.
        const QString File = FromPath(Failure.File);
        const QString Reason = QString::fromUtf8(Failure.Reason.c_str());
        Text += QLatin1Char('\n') +
                (Reason.contains(File) ? Reason : File + QStringLiteral(": ") + Reason);
      }
      FDialogs.ShowError(this, Text);
    }
    if (Saved.TableError) std::rethrow_exception(Saved.TableError);
    if (Saved.Table == TSaveOutcome::NothingToSave && Saved.BoxFiles.empty() &&
        Saved.Failed.empty())
      ShowErrorBox(BoxText(kNothingToSave));
  });
  // A Save reshapes the patterns in place, a failed one those it came to.
  CharactersChanged();
}

void TForm1::BitBtnSelectFilesClick() {
  Guard([this] {
    const QStringList Files = FDialogs.ChooseFiles(this, FOpenDialog1);
    if (Files.isEmpty()) return;
    SetListEntries(Files);
  });
}

bool TForm1::AskToDropLabels() {
  const size_t Pages = FDocument.UnsavedPages();
  if (Pages == 0) return true;
  const QString Question =
      QStringLiteral("The labels of %1 are not saved. Exit without saving them?")
          .arg(Counted(Pages, "picture", "pictures"));
  return FDialogs.Ask(this, TBoxIcon::Warning, TBoxButtons::YesNo, TBoxAnswer::No, Question) ==
         TBoxAnswer::Yes;
}

void TForm1::SpeedButtonExitClick() {
  Guard([this] {
    // Two or more characters: the table's reminder, which covers the labels as Save writes
    // both. Fewer, the labels are all that a Save would keep, so their own question comes.
    if (Characters().CharCount() <= 1) {
      if (AskToDropLabels()) close();
    } else if (FDialogs.Ask(this, TBoxIcon::Warning, TBoxButtons::YesNoCancel, TBoxAnswer::Yes,
                            BoxText(kSavedQuestion)) == TBoxAnswer::Yes) {
      close();
    }
  });
}

void TForm1::Undo() {
  Guard([this] { FDocument.Steps().undo(); });
}

void TForm1::Redo() {
  Guard([this] { FDocument.Steps().redo(); });
}

void TForm1::ShowCharactersWindow() {
  if (!FCharactersWindow) {
    FCharactersWindow = new TCharactersWindow(Characters(), this);
    FCharactersWindow->OnDelete = [this](uint8_t Code) { DeleteCharacter(Code); };
    FCharactersWindow->Mislabels = [this] {
      NoteOpenPage();
      return FSamples.LikelyMislabels(FDocument);
    };
  }
  FCharactersWindow->Refresh();
  FCharactersWindow->show();
  FCharactersWindow->raise();
  FCharactersWindow->activateWindow();
}

void TForm1::CharactersChanged() {
  // A hidden window catches up when it is shown again.
  if (FCharactersWindow && FCharactersWindow->isVisible()) FCharactersWindow->Refresh();
}

// Panel 1 shows the maxima from the first step on; the state loaded shows none, as at start-up.
void TForm1::StepsChanged() {
  ShowAssignedCharacters();
  Panels[1]->setText(FDocument.Steps().index() > 0
                         ? MaxText(Characters().MaxY(), Characters().MaxX())
                         : QString());
  CharactersChanged();
}

void TForm1::MemoNeuralContextMenu(QPoint Pos) {
  const std::unique_ptr<QMenu> Menu(MemoNeural->createStandardContextMenu(Pos));
  Menu->addSeparator();
  Menu->addAction(FUndoAction);
  Menu->addAction(FRedoAction);
  Menu->addSeparator();
  QAction* Characters = Menu->addAction(QStringLiteral("Characters\u2026"));
  Characters->setObjectName(QStringLiteral("CharactersAction"));
  connect(Characters, &QAction::triggered, this, [this] { ShowCharactersWindow(); });
  QAction* Export = Menu->addAction(QStringLiteral("Export samples\u2026"));
  Export->setObjectName(QStringLiteral("ExportSamplesAction"));
  connect(Export, &QAction::triggered, this, [this] { ExportSamplesClick(); });
  Menu->exec(MemoNeural->viewport()->mapToGlobal(Pos));
}

void TForm1::DeleteCharacter(uint8_t Code) {
  Guard([&] {
    if (!Characters().Used(Code)) return;
    // No is the default, so that only a deliberate Yes takes a character away.
    const QString Question = QStringLiteral("Delete the character %1?").arg(CharacterName(Code));
    if (FDialogs.Ask(FCharactersWindow, TBoxIcon::Warning, TBoxButtons::YesNo, TBoxAnswer::No,
                     Question) == TBoxAnswer::Yes)
      FDocument.Delete(Code);
  });
}

void TForm1::closeEvent(QCloseEvent* Event) {
  if (FCharactersWindow) FCharactersWindow->close();
  QWidget::closeEvent(Event);
}

void TForm1::NoteOpenPage() {
  if (!FWorkBitmap.isNull()) FSamples.NoteOpenPage(FDocument, RasterView(FWorkBitmap));
}

void TForm1::SuggestCharacter(const TRect& Box) {
  Guard([&] {
    if (FWorkBitmap.isNull()) return;
    NoteOpenPage();
    const std::optional<TSuggestion> Suggestion =
        FSamples.Suggest(FDocument, InkIn(RasterView(FWorkBitmap), Box));
    if (!Suggestion) return;
    // A label of several characters cannot go into the one-character box.
    const QString Text = QString::fromStdString(Suggestion->Text);
    if (Text.size() != 1 || !Cp1252Byte(Text.at(0))) return;
    Edit1->setText(Text);
    Edit1->selectAll();
    Panels[2]->setText(QStringLiteral("suggested: %1 (distance %2)")
                           .arg(Text)
                           .arg(Suggestion->Distance, 0, 'f', 2));
  });
}

void TForm1::ExportSamplesClick() {
  Guard([this] {
    NoteOpenPage();
    QStringList Pictures;
    for (const auto& [Picture, Page] : FDocument.Pages())
      if (!Page.Labels.empty())
        Pictures << QFile::decodeName(QByteArray::fromStdString(Picture.string()));
    if (Pictures.isEmpty()) {
      ShowErrorBox(QStringLiteral("No page of this run has labels to export."));
      return;
    }
    const std::optional<QString> Out =
        FDialogs.ChooseFolder(this, QStringLiteral("Export samples to a new or empty folder"));
    if (!Out) return;
    const TExportReport Report = ExportSamples(
        *Out, kDefaultExportSize, FInkRule, Pictures,
        [this](const QString& Path, const QImage&, QStringList&) {
          const auto Page = FDocument.Pages().find(ToPath(Path));
          return Page == FDocument.Pages().end() ? std::vector<TLabel>() : Page->second.Labels;
        });
    Panels[2]->setText(QStringLiteral("%1 exported to %2")
                           .arg(Counted(Report.Samples, "sample", "samples"), *Out));
  });
}
