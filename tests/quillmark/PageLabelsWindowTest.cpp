// Page labels in the window: box files read on a pick and written on Save, the labels framed on
// the grid, double-click and Ctrl + Down over them, and Delete in the grid taking one off.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>

#include "CharactersWindow.h"
#include "CommandLine.h"
#include "WindowFixture.h"

namespace {

// The one-line page and, below it, a square and a plus: 15 x 10 pixels.
const std::vector<std::string> kPage = [] {
  std::vector<std::string> Rows = kOneLinePage;
  Rows.insert(Rows.end(), {"..##....#......", "..##...###.....", "........#......"});
  return Rows;
}();
constexpr TRect kI = kOneLineI, kFive = kOneLine5, kFour = kOneLine4;
constexpr TRect kSquare{2, 7, 3, 8}, kPlus{7, 7, 9, 9};

void Key(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
  QTest::keyClick(QApplication::focusWidget(), Key, Mods);
}

QByteArray FileBytes(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Bytes);
}

}  // namespace

class PageLabelsWindow : public MainWindow {
 protected:
  void StartOnPage() {
    Start();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    PagePath = Write(QStringLiteral("page.png"), PictureOf(kPage));
    Pick(PagePath);
  }
  // Ctrl + T with Line from the first glyph on, and Enter.
  void Transcribe(const QString& Line) {
    Form->DrawGridCharArea->SetSelection({0, 0, 0, 0});
    Form->DrawGridCharArea->setFocus();
    MainWindow::Transcribe(Line);
  }
  void DoubleClick(TPoint Cell) {
    QWidget* Port = Form->DrawGridCharArea->viewport();
    const QPoint At = CellCenter(Cell.X, Cell.Y);
    QTest::mouseMove(Port, At);
    QTest::mousePress(Port, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Port, Qt::LeftButton, {}, At);
    QTest::mousePress(Port, Qt::LeftButton, {}, At);
    QTest::mouseDClick(Port, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Port, Qt::LeftButton, {}, At);
  }
  TRect Selection() const { return Form->DrawGridCharArea->Selection(); }
  const std::vector<TLabel>& Shown() const { return Form->DrawGridCharArea->Labels(); }
  QString BoxPath() const { return Pictures.filePath(QStringLiteral("page.box")); }

  QString PagePath;
};

// Save writes the labels beside the picture, and the next run shows them when the picture is
// picked: framed on the grid, with a double-click putting a label's character in the box.
TEST_F(PageLabelsWindow, SavedLabelsComeBackWhenThePictureIsPickedAgain) {
  StartOnPage();
  Transcribe(QStringLiteral("i54"));
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark*"));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(FileBytes(BoxPath()), "i 1 4 2 9 0\n5 4 4 7 9 0\n4 9 4 12 9 0\n");
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark"));

  Form.reset();
  StartOnPage();
  EXPECT_EQ(Shown(), (std::vector<TLabel>{{kI, "i"}, {kFive, "5"}, {kFour, "4"}}));
  EXPECT_TRUE(Dialogs.Boxes.empty());
  Form->Edit1->setText(QStringLiteral("x"));
  DoubleClick({kFive.Left, kFive.Top});
  EXPECT_EQ(Selection(), kFive);
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("5"));
  EXPECT_EQ(Form->Edit1->selectedText(), QStringLiteral("5"));
  // A glyph without a label leaves the box as it was.
  DoubleClick({kPlus.Left + 1, kPlus.Top});
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("5"));
}

// Another tool's box file: bad lines are listed by number in one box and the rest is read; a
// character outside the code page is shown but cannot reach the character box.
TEST_F(PageLabelsWindow, ABoxFileWithBadLinesIsReadAsFarAsItGoes) {
  Start();
  QApplication::setActiveWindow(Form.get());
  PagePath = Write(QStringLiteral("page.png"), PictureOf(kPage));
  WriteFile(BoxPath(), "i 1 4 2 9 0\nbad line\n\xCE\xA9 4 4 7 9 0\nx 0 0 99 1 0\n");
  Pick(PagePath);
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Warning);
  const QString& Text = Dialogs.Boxes[0].Text;
  EXPECT_TRUE(Text.contains(BoxPath())) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("line 2: expected a character, four edges and a page")))
      << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("line 4: the rectangle leaves the 15 x 10 picture")))
      << Text.toStdString();
  EXPECT_EQ(Shown(), (std::vector<TLabel>{{kI, "i"}, {kFive, "\xCE\xA9"}}));

  // Picking it again reads nothing more: the labels are in memory.
  Pick(PagePath);
  EXPECT_EQ(Dialogs.Boxes.size(), 1u);

  Form->Edit1->setText(QStringLiteral("x"));
  const int Beeps = Dialogs.Beeps;
  DoubleClick({kFive.Left, kFive.Top});
  EXPECT_EQ(Selection(), kFive);
  EXPECT_EQ(Form->Edit1->text(), QString());
  EXPECT_EQ(Form->Panels[2]->text(),
            QStringLiteral("\u03A9 is not in the code page: a label only"));
  EXPECT_EQ(Dialogs.Beeps, Beeps + 1);
  // So Enter finds an empty box and stores nothing.
  Dialogs.Answers = {TBoxAnswer::Ignore};
  Key(Qt::Key_Return);
  EXPECT_EQ(Form->Characters().UsedCount(), 0);
  EXPECT_EQ(Shown().size(), 2u);
}

// Of many bad lines the box lists the first ten and counts all the others, also those whose
// texts the reading did not keep.
TEST_F(PageLabelsWindow, ManyBadLinesAreListedAndCounted) {
  Start();
  PagePath = Write(QStringLiteral("page.png"), PictureOf(kPage));
  WriteFile(BoxPath(), QByteArray("i 1 4 2 9 0\n") + QByteArray("bad\n").repeated(1000));
  Pick(PagePath);
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  const QString& Text = Dialogs.Boxes[0].Text;
  EXPECT_TRUE(Text.contains(QStringLiteral("\nline 11: "))) << Text.toStdString();
  EXPECT_FALSE(Text.contains(QStringLiteral("\nline 12: "))) << Text.toStdString();
  EXPECT_TRUE(Text.endsWith(QStringLiteral("\nand 990 more"))) << Text.toStdString();
  EXPECT_EQ(Shown(), (std::vector<TLabel>{{kI, "i"}}));
}

// A box file that cannot be written is named in the error box; its labels stay and the title
// keeps its mark until a Save writes them. With --labels-dir the files go there instead.
TEST_F(PageLabelsWindow, ABoxFileThatCannotBeWrittenIsNamedAndTheTitleKeepsItsMark) {
  StartOnPage();
  ASSERT_TRUE(QDir().mkdir(BoxPath()));  // a folder where the file should go
  Transcribe(QStringLiteral("i"));
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Dialogs.Errors.size(), 1);
  EXPECT_TRUE(Dialogs.Errors[0].contains(BoxPath())) << Dialogs.Errors[0].toStdString();
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark*"));
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_NE(Bytes("NEURAL.DAT"), QByteArray("(missing)")) << "the table is saved all the same";
  ASSERT_TRUE(QDir().rmdir(BoxPath()));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Dialogs.Errors.size(), 1);
  EXPECT_EQ(FileBytes(BoxPath()), "i 1 4 2 9 0\n");
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark"));

  QTemporaryDir Labels;
  LabelsDir = Labels.path();
  Form.reset();
  ASSERT_TRUE(QFile::remove(BoxPath()));
  StartOnPage();
  Transcribe(QStringLiteral("o"));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(FileBytes(Labels.filePath(QStringLiteral("page.box"))), "o 1 4 2 9 0\n");
  EXPECT_FALSE(QFile::exists(BoxPath()));
}

// The exit button with fewer than two characters in the table asks before labels that no Save
// has written are lost, with No as the default; with two or more it asks the table's question
// exactly as before, which covers the labels too. The close box asks nothing.
TEST_F(PageLabelsWindow, ExitButtonAsksBeforeUnsavedLabelsAreLost) {
  const QString Question =
      QStringLiteral("The labels of 1 picture are not saved. Exit without saving them?");
  struct TCase {
    const char* Line;  // transcribed on the page
    const char* Then;  // "" nothing, "save" Ctrl + S, "undo" Ctrl + Z
    bool CloseBox;     // the close box, else the exit button
    TBoxAnswer Answer;
    const char* Asked;  // the question asked, if any
    bool Closes;
  };
  const QString TableQuestion = QStringLiteral("Have you saved the generated data yet?");
  const TCase Cases[] = {
      {"i", "", false, TBoxAnswer::No, "labels", false},
      {"i", "", false, TBoxAnswer::Yes, "labels", true},
      {"i54", "", false, TBoxAnswer::No, "table", false},
      {"i54", "", false, TBoxAnswer::Yes, "table", true},
      {"i", "", true, TBoxAnswer::No, "", true},
      {"i", "save", false, TBoxAnswer::No, "", true},
      {"i", "undo", false, TBoxAnswer::No, "", true},
      {"i54", "save", false, TBoxAnswer::No, "table", false},
      {"i54", "", true, TBoxAnswer::No, "", true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message()
                 << Case.Line << " " << Case.Then << " close box " << Case.CloseBox << " answer "
                 << static_cast<int>(Case.Answer));
    Form.reset();
    Dialogs = TScriptedDialogs();
    QFile::remove(BoxPath());
    QFile::remove(AppDir.filePath(QStringLiteral("NEURAL.DAT")));
    StartOnPage();
    Transcribe(QLatin1String(Case.Line));
    if (Case.Then == std::string("save")) Key(Qt::Key_S, Qt::ControlModifier);
    if (Case.Then == std::string("undo")) Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(Dialogs.Boxes.empty());
    Dialogs.Answers = {Case.Answer};
    if (Case.CloseBox)
      Form->close();
    else
      QTest::mouseClick(Form->SpeedButtonExit, Qt::LeftButton);
    const std::string Asked = Case.Asked;
    ASSERT_EQ(Dialogs.Boxes.size(), Asked.empty() ? 0u : 1u);
    if (Asked == "labels") {
      EXPECT_EQ(Dialogs.Boxes[0].Text, Question);
      EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Warning);
      EXPECT_EQ(Dialogs.Boxes[0].Buttons, TBoxButtons::YesNo);
      EXPECT_EQ(Dialogs.Boxes[0].Default, TBoxAnswer::No);
    } else if (Asked == "table") {
      EXPECT_EQ(Dialogs.Boxes[0].Text, TableQuestion);
    }
    EXPECT_EQ(Form->isVisible(), !Case.Closes);
    // Nothing is written by the question, whatever the answer.
    EXPECT_EQ(QFile::exists(BoxPath()), Case.Then == std::string("save"));
  }
}

// Ctrl + Down, from the grid or the character box, selects the next glyph without a label.
TEST_F(PageLabelsWindow, CtrlDownGoesToTheNextGlyphWithoutALabel) {
  StartOnPage();
  Form->DrawGridCharArea->SetSelection(kFive);
  Form->DrawGridCharArea->setFocus();
  MainWindow::Transcribe(
      QStringLiteral("5o"));  // the 5 and the 4; the i, the square, the plus left
  Form->DrawGridCharArea->SetSelection(kI);
  Form->DrawGridCharArea->setFocus();
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Selection(), kSquare);
  EXPECT_EQ(QApplication::focusWidget(), Form->Edit1);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Selection(), kPlus);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Selection(), kPlus);
  EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("Every glyph after this one is labelled"));
}

// Delete on a labelled glyph in the grid removes its label as a step, which Ctrl + Z brings
// back; Delete in the characters window takes the table's pattern and leaves the labels.
TEST_F(PageLabelsWindow, DeleteInTheGridRemovesALabelAndInTheCharactersWindowThePattern) {
  StartOnPage();
  Transcribe(QStringLiteral("i54"));
  DoubleClick({kFive.Left, kFive.Top});
  Key(Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), Form->DrawGridCharArea);
  ASSERT_EQ(Selection(), kFive);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Shown(), (std::vector<TLabel>{{kI, "i"}, {kFour, "4"}}));
  EXPECT_TRUE(Form->Characters().Used('5'));
  const int Beeps = Dialogs.Beeps;
  Key(Qt::Key_Delete);  // no label left there
  EXPECT_EQ(Dialogs.Beeps, Beeps + 1);
  EXPECT_EQ(Shown().size(), 2u);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Shown(), (std::vector<TLabel>{{kI, "i"}, {kFive, "5"}, {kFour, "4"}}));
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Shown().size(), 2u);
  Key(Qt::Key_Z, Qt::ControlModifier);

  Key(Qt::Key_F2);
  TCharactersWindow* Window = Form->CharactersWindow();
  ASSERT_NE(Window, nullptr);
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  QListWidget* List = Window->List;
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {},
                    List->visualItemRect(List->item(0)).center());
  Dialogs.Answers = {TBoxAnswer::Yes};
  Key(Qt::Key_Delete);
  EXPECT_EQ(Form->Characters().UsedCount(), 2);
  EXPECT_EQ(Shown().size(), 3u);
}

// The frame and the character stay readable over white and over red ink at every zoom: the
// frame's dark line runs along the glyph's edge cells, and the character's plate is dark.
TEST_F(PageLabelsWindow, FramesShowOverInkAtEveryZoom) {
  StartOnPage();
  Transcribe(QStringLiteral("i5"));
  TCharGridView* Grid = Form->DrawGridCharArea;
  for (const int Size : {TCharGridView::kMinCellSize, 6, TCharGridView::kDefaultCellSize,
                         TCharGridView::kMaxCellSize}) {
    SCOPED_TRACE(Size);
    Grid->SetCellSize(Size, {0, 0});
    Grid->scrollToTop();
    Grid->horizontalScrollBar()->setValue(0);
    const QImage Shot = Grid->viewport()->grab().toImage();
    // The 5's right edge, halfway down: red ink under the dark line, a light one outside it.
    const QRect Frame = Grid->LabelFrame(kFive);
    const int Middle = Grid->rowViewportPosition(3) + Size / 2;
    const qreal Ratio = Shot.devicePixelRatio();
    auto At = [&](QPoint P) { return Shot.pixel(int(P.x() * Ratio), int(P.y() * Ratio)); };
    EXPECT_EQ(At({Frame.right(), Middle}), TCharGridView::kLabelDark);
    EXPECT_EQ(At({Frame.right() + 1, Middle}), TCharGridView::kLabelLight);
    // Inside the line the ink shows.
    if (Size >= 4) {
      EXPECT_EQ(At({Frame.right() - Size / 2, Middle}), qRgb(255, 0, 0));
    }
    // The character's plate: dark, the character light on it.
    const QRect Plate = Grid->LabelPlate(Frame, QStringLiteral("5"));
    EXPECT_EQ(At(Plate.topLeft()), TCharGridView::kLabelDark);
    int Light = 0;
    for (int Y = Plate.top(); Y <= Plate.bottom(); ++Y)
      for (int X = Plate.left(); X <= Plate.right(); ++X) Light += qGray(At({X, Y})) > 160;
    EXPECT_GT(Light, 3);
  }
}

TEST(LabelsFolderOption, TakesTheFolderOutOfTheArguments) {
  QTemporaryDir Labels;
  const QString Dir = Labels.path();
  const QString Missing = Labels.filePath(QStringLiteral("missing"));
  const struct {
    const char* Name;
    QStringList Arguments;
    std::optional<QString> Folder;
    QStringList Rest;
    QString Error;
  } Cases[] = {
      {"separate value",
       {QStringLiteral("a.gif"), QStringLiteral("--labels-dir"), Dir},
       Dir,
       {QStringLiteral("a.gif")},
       {}},
      {"joined value, beside --data-dir",
       {QStringLiteral("--labels-dir=") + Dir, QStringLiteral("--data-dir=x")},
       Dir,
       {QStringLiteral("--data-dir=x")},
       {}},
      {"missing value",
       {QStringLiteral("--labels-dir")},
       std::nullopt,
       {},
       QStringLiteral("--labels-dir needs a folder")},
      {"not a folder",
       {QStringLiteral("--labels-dir"), Missing},
       Missing,
       {},
       QStringLiteral("--labels-dir: \"%1\" is not a folder").arg(Missing)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TDataDirOption Option = TakeLabelsDirOption(Case.Arguments);
    EXPECT_EQ(Option.DataDir, Case.Folder);
    EXPECT_EQ(Option.Rest, Case.Rest);
    EXPECT_EQ(Option.Error, Case.Error);
  }
  EXPECT_EQ(TakeDataDirOption({QStringLiteral("--labels-dir"), Dir}).Rest,
            (QStringList{QStringLiteral("--labels-dir"), Dir}));
}

// The ink rule changed after labelling leaves the labels as they were made: the rectangles the
// rule of their time gave them. A glyph that the new rule trims still counts as labelled (its
// label shares most of its cells), and Save writes the labels unchanged.
TEST_F(PageLabelsWindow, ChangingTheInkKeepsTheLabelsAsMade) {
  Start();
  QApplication::setActiveWindow(Form.get());
  // An i with an almost-white cell above it: ink under "not white", paper under "darker than".
  PagePath = Write(QStringLiteral("page.png"),
                   PictureOf({"....", ".g..", ".#..", ".#..", ".#..", ".#..", "...."}));
  Pick(PagePath);
  Transcribe(QStringLiteral("i"));
  const std::vector<TLabel> Made = {{{1, 1, 1, 5}, "i"}};
  ASSERT_EQ(Shown(), Made);
  Form->ComboInk->setCurrentIndex(1);  // darker than 128
  ASSERT_EQ(Form->Glyphs().size(), 1u);
  EXPECT_EQ(Form->Glyphs()[0].Box, (TRect{1, 2, 1, 5}));
  EXPECT_EQ(Shown(), Made);
  Form->DrawGridCharArea->SetSelection({0, 0, 0, 0});
  Form->DrawGridCharArea->setFocus();
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("Every glyph after this one is labelled"));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(FileBytes(BoxPath()), "i 1 1 2 6 0\n");
}
