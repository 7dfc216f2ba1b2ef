#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include "WindowFixture.h"
#include "WindowTexts.h"

namespace {

// These texts are compared whole with what the window passes to its dialogs, line breaks and
// punctuation included, so a change of wording in the window has to be made here too.
const QString kNoPicture =
    QStringLiteral("You need to select a file\nfrom the \"Files currently selected\" first!");
const QString kAssigned = QStringLiteral(
    "Character not assigned, or already existed!\nIgnore to overwrite, or cancel to skip");
const QString kNothingGenerated = QStringLiteral("You need to generate data first!");

// Writes the value lowest byte first whatever the machine's own byte order, so 3 becomes 03 00 00
// 00. The cast to unsigned comes before the shift so that a negative value gives its two's
// complement bytes.
QByteArray Le32(int32_t V) {
  QByteArray B(4, '\0');
  for (int i = 0; i < 4; ++i)
    B[i] = static_cast<char>((static_cast<uint32_t>(V) >> (8 * i)) & 0xFF);
  return B;
}

// One store record: code, width, height, then the cells row by row.
QByteArray Record(char Code, int Width, int Height, const std::vector<int32_t>& Cells) {
  // A record takes 1 byte for the code, 4 each for width and height and 4 per cell, so a 3 x 4
  // character fills 57 bytes. The number of cells is not checked against the sizes; the caller has
  // to pass Width times Height of them.
  QByteArray R(1, Code);
  R += Le32(Width) + Le32(Height);
  for (int32_t C : Cells) R += Le32(C);
  return R;
}

// Counts the paint events that a widget receives while it lives.
class TPaintCounter : public QObject {
 public:
  // The widget is watched, not owned. Qt drops the filter when the counter is destroyed, so
  // counting ends with the counter's scope.
  explicit TPaintCounter(QWidget* Widget) { Widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* Event) override {
    // The comparison adds 1 for a paint event and 0 for any other. Returning false passes the
    // event on, so the widget still paints itself as usual.
    Count += Event->type() == QEvent::Paint;
    return false;
  }
  int Count = 0;
};

// Types Text key by key into W, characters outside ASCII too; "\n" is the Return key.
void TypeText(QWidget* W, const QString& Text) {
  // The loop takes one UTF-16 unit at a time, and the key event carries that unit as its text,
  // with no key code needed. A character outside the basic plane would therefore arrive as two
  // events, one for each half.
  for (const QChar Ch : Text) {
    if (Ch == QLatin1Char('\n'))
      QTest::keyClick(W, Qt::Key_Return);
    else
      QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, QString(Ch), Qt::NoModifier);
  }
}

}  // namespace

TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThem) {
  Start();
  struct TRow {
    const char* Name;
    QRect Geometry;
    const char* Text;  // caption, or nullptr
    const char* Hint;
  };
  const TRow Rows[] = {
      {"SpeedButtonExit", {701, 352, 21, 22}, nullptr, "Click here to exit the program"},
      {"Label5", {3, 12, 107, 13}, "Files currently selected", ""},
      {"ListBox1",
       {1, 28, 276, 181},
       nullptr,
       "Shows the graphic files that you've selected earlier using the \"Select files\" button. "
       "Click on a filename here, and the corresponding images will show up"},
      {"Button2GenerateData",
       {503, 352, 75, 25},
       "Generate data",
       "Click here to generate the data for the character you've selected."},
      {"MemoNeural",
       {3, 228, 270, 173},
       nullptr,
       "Shows the neural network patterns that will be generated"},
      {"BitBtnSelectFiles",
       {402, 352, 75, 25},
       "Select files",
       "Click this to select other files and have them listed in the Filenames Listbox"},
      {"DrawGridCharArea",
       {283, 28, 450, 252},
       nullptr,
       "Shows the graphic file that you've selected in the listbox. In order to generate the "
       "character, you need to select it's area here. Click and drag to select the area occupied "
       "by the character."},
      {"Edit1",
       {547, 302, 28, 21},
       "C",
       "Please type in the character that whose image you've selected here."},
      {"ButtonSave",
       {605, 352, 75, 25},
       "Save",
       "Click here to generate the data files, NEURAL.DAT, NEURON.TXT and ROWCOL.TXT"},
      {"GroupBox2",
       {281, 297, 105, 81},
       "Character Size",
       "Shows the size of the character that you have currently selected"},
      {"CharY", {40, 16, 57, 22}, nullptr, ""},
      {"CharX", {40, 48, 57, 22}, nullptr, ""},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    auto* Control = Form->findChild<QWidget*>(QLatin1String(Row.Name));
    ASSERT_NE(Control, nullptr);
    if (qobject_cast<QLabel*>(Control)) {
      // Labels size themselves to their caption in whatever face the system has.
      EXPECT_EQ(Control->pos(), Row.Geometry.topLeft());
      EXPECT_GE(Control->width(), Row.Geometry.width());
    } else {
      EXPECT_EQ(Control->geometry(), Row.Geometry);
    }
    // Save's hint adds the folder that it writes into.
    const QString Folder = Control == Form->ButtonSave
                               ? QStringLiteral("\nFolder: ") + AppDir.path() + QLatin1Char('/')
                               : QString();
    EXPECT_EQ(Control->toolTip(), QLatin1String(Row.Hint) + Folder);
    if (!Row.Text) continue;
    QString Text;
    if (auto* Button = qobject_cast<QAbstractButton*>(Control)) Text = Button->text();
    if (auto* Label = qobject_cast<QLabel*>(Control)) Text = Label->text();
    if (auto* Edit = qobject_cast<QLineEdit*>(Control)) Text = Edit->text();
    if (auto* Group = qobject_cast<QGroupBox*>(Control)) Text = Group->title();
    EXPECT_EQ(Text, QLatin1String(Row.Text));
  }
  EXPECT_EQ(Form->CharX->parentWidget(), Form->GroupBox2);
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark"));
  EXPECT_EQ(Form->size(), QSize(735, 424));
  EXPECT_EQ(Form->Edit1->maxLength(), 1);
  EXPECT_EQ(Form->CharX->minimum(), INT_MIN);
  EXPECT_EQ(Form->CharY->maximum(), INT_MAX);
  EXPECT_TRUE(Form->MemoNeural->toPlainText().isEmpty());
  EXPECT_TRUE(Form->ListBox1->isSortingEnabled());
  EXPECT_EQ(Form->ActionGenerateNeuralData()->associatedObjects().size(), 0);
  EXPECT_EQ(Form->FindFiles1().Filter(), std::vector<std::string>{"*.GIF"});
  EXPECT_EQ(Form->FindFiles1().ThreadingOption(), toNone);
  EXPECT_TRUE(Form->FindFiles1().Recursive());
  const QStringList& Filter = Form->OpenDialog1().Filter;
  ASSERT_GE(Filter.size(), 2);
  EXPECT_TRUE(Filter.first().startsWith(QStringLiteral("All (")));
  EXPECT_TRUE(Filter.first().contains(QStringLiteral("*.gif")));
  EXPECT_TRUE(Filter.filter(QStringLiteral("(*.gif)")).size() == 1);
  EXPECT_TRUE(Form->OpenDialog1().AllowMultiSelect);
  EXPECT_TRUE(Form->OpenDialog1().DefaultExt.isEmpty());
}

TEST_F(MainWindow, FocusStartsInTheListAndTabVisitsTheControlsInOrder) {
  Start();
  EXPECT_EQ(Form->focusWidget(), Form->ListBox1);
  // The list stands at both ends, so the test shows the order of the nine controls and also that
  // Tab comes back round to the start.
  const QWidget* Expected[] = {Form->ListBox1,
                               Form->Button2GenerateData,
                               Form->MemoNeural,
                               Form->BitBtnSelectFiles,
                               Form->DrawGridCharArea,
                               Form->Edit1,
                               Form->ButtonSave,
                               Form->CharX,
                               Form->CharY,
                               Form->ListBox1};
  std::vector<const QWidget*> Visited{Form->ListBox1};
  QWidget* W = Form->ListBox1;
  // Qt's focus chain is a ring, so as long as the list itself takes Tab focus, each full turn adds
  // at least one entry and the loop ends.
  while (Visited.size() < std::size(Expected)) {
    W = W->nextInFocusChain();
    // The chain links every widget in the window, labels and inner parts included. A widget with a
    // focus proxy hands the focus to another one and is skipped, or its control would be counted
    // twice.
    if ((W->focusPolicy() & Qt::TabFocus) && W->isVisible() && W->isEnabled() &&
        W->focusProxy() == nullptr && W != Form.get())
      Visited.push_back(W);
  }
  EXPECT_EQ(Visited, std::vector<const QWidget*>(std::begin(Expected), std::end(Expected)));
}

TEST_F(MainWindow, OnlyTheStatusBarFollowsAResize) {
  Start();
  Form->resize(900, 600);
  QApplication::processEvents();
  // The bar keeps its height of 19 and sticks to the bottom edge: 600 - 19 = 581. The grid and the
  // button below must still stand where they did at the start size.
  EXPECT_EQ(Form->StatusBar1->geometry(), QRect(0, 581, 900, 19));
  EXPECT_EQ(Form->DrawGridCharArea->geometry(), QRect(283, 28, 450, 252));
  EXPECT_EQ(Form->ButtonSave->geometry(), QRect(605, 352, 75, 25));
  Form->resize(100, 100);
  QApplication::processEvents();
  // A request for 100 x 100 stops at the window's minimum. The frame accounts for the difference
  // of 8 across and 27 down, since 743 - 735 = 8 and 394 - 367 = 27.
  EXPECT_EQ(Form->size(), QSize(735, 367));  // 743 x 394 with the frame
  EXPECT_EQ(Form->Panels[0]->width(), 500);
  EXPECT_EQ(Form->Panels[1]->width(), 100);
}

// The road of two characters from a sample picture to the three files, and back at restart.
TEST_F(MainWindow, TwoCharactersTravelFromASampleToTheFilesAndBack) {
  Start();
  Pick(Sample("LT-small.gif"));
  ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
  // Both corner cells belong to the block, so columns 2 to 4 and rows 2 to 5 make it 3 wide and 4
  // high. The second drag runs from bottom right to top left and must give a block of the same
  // size.
  Drag({2, 2}, {4, 5});
  EXPECT_EQ(Form->focusWidget(), Form->Edit1);
  QTest::keyClicks(Form->Edit1, QStringLiteral("L"));
  QTest::mouseClick(Form->Button2GenerateData, Qt::LeftButton);
  Drag({8, 5}, {6, 2});
  // The box holds a single character, so the T can go in only because the end of the drag leaves
  // the old L ready to be replaced.
  QTest::keyClicks(Form->Edit1, QStringLiteral("T"));
  QTest::mouseClick(Form->Button2GenerateData, Qt::LeftButton);
  EXPECT_EQ(Form->MemoNeural->toPlainText(),
            QStringLiteral("3 4 8\n2\n1 0 0\n1 0 0\n1 0 0\n1 1 1\n"
                           "0 1 0 0 1 1 0 0 Actual Ch: L\n"
                           "1 1 1\n0 1 0\n0 1 0\n0 1 0\n0 1 0 1 0 1 0 0 Actual Ch: T"));
  EXPECT_EQ(Form->Panels[0]->text(), QStringLiteral("LT"));
  EXPECT_EQ(Form->Panels[1]->text(), QStringLiteral("Max Y:  4 X 3"));
  EXPECT_EQ(Form->focusWidget(), Form->Edit1);
  QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
  EXPECT_TRUE(Dialogs.Boxes.empty());
  EXPECT_TRUE(Dialogs.Errors.isEmpty());

  // The saved text differs from the memo in two ways. Lines end in CR LF, and the eight bits hold
  // the block's position counted from 0 instead of the character's code, so L has 0 and T has 1.
  EXPECT_EQ(Bytes("NEURAL.TXT"), QByteArray("3 4 8\r\n2\r\n1 0 0\r\n1 0 0\r\n1 0 0\r\n1 1 1\r\n"
                                            "0 0 0 0 0 0 0 0 Actual Ch: L\r\n"
                                            "1 1 1\r\n0 1 0\r\n0 1 0\r\n0 1 0\r\n"
                                            "0 0 0 0 0 0 0 1 Actual Ch: T\r\n"));
  EXPECT_EQ(Bytes("ROWCOL.TXT"),
            QByteArray("2\r\n4 3 1 6 2 3 76 \"L\"\r\n4 3 1 6 2 3 84 \"T\"\r\n"));
  // The cells run row by row from the top, three to a row, so the L is three rows of 1 0 0 and a
  // last row of 1 1 1.
  const std::vector<int32_t> L{1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1};
  const std::vector<int32_t> T{1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  EXPECT_EQ(Bytes("NEURAL.DAT"), Record('L', 3, 4, L) + Record('T', 3, 4, T));

  // The first window has to go before the second one starts, so that what the second shows comes
  // from the saved files. The characters and their panel return, while the memo starts empty.
  Form.reset();
  Start();
  EXPECT_EQ(Form->Characters().CharCount(), 2);
  EXPECT_EQ(Form->Panels[0]->text(), QStringLiteral("LT"));
  EXPECT_TRUE(Form->MemoNeural->toPlainText().isEmpty());
  const TArea& Loaded = Form->Characters().Slot('T').Area;
  EXPECT_EQ(std::vector<int32_t>(Loaded.Cells().begin(), Loaded.Cells().end()), T);
}

TEST_F(MainWindow, GenerateAndSaveRefuseWithTheirBoxes) {
  const QString Pic = Write(QStringLiteral("pic.png"), PictureOf({"#..", "##.", "..."}));
  struct TCase {
    const char* Name;
    bool Picked;
    const char* Character;
    bool AlreadyUsed;  // L generated before, without a box
    TBoxAnswer Answer;
    QString Box;
    TBoxIcon Icon;
    TBoxButtons Buttons;
    int CharCount;  // afterwards
    int MemoLines;
  };
  // One 2 x 2 block makes 5 memo lines: the header, the count, two rows and the code line.
  // Generating L again with Ignore adds 3 more to make 8, yet the character count stays at 1
  // because the same slot is overwritten.
  const TCase Cases[] = {
      {"no picture", false, "L", false, TBoxAnswer::Ok, kNoPicture, TBoxIcon::Error,
       TBoxButtons::Ok, 0, 0},
      {"no picture, empty box", false, "", false, TBoxAnswer::Ok, kNoPicture, TBoxIcon::Error,
       TBoxButtons::Ok, 0, 0},
      {"empty box, Cancel", true, "", false, TBoxAnswer::Cancel, kAssigned, TBoxIcon::Warning,
       TBoxButtons::CancelIgnore, 0, 0},
      {"empty box, Ignore", true, "", false, TBoxAnswer::Ignore, kAssigned, TBoxIcon::Warning,
       TBoxButtons::CancelIgnore, 0, 0},
      {"used, Cancel", true, "L", true, TBoxAnswer::Cancel, kAssigned, TBoxIcon::Warning,
       TBoxButtons::CancelIgnore, 1, 5},
      {"used, Ignore overwrites", true, "L", true, TBoxAnswer::Ignore, kAssigned, TBoxIcon::Warning,
       TBoxButtons::CancelIgnore, 1, 8},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.reset();
    // Boxes and answers would otherwise carry over from the case before. The assignment keeps the
    // object at its address, so a window given a pointer to it still reaches the same one.
    Dialogs = TScriptedDialogs();
    Start();
    if (Case.Picked) {
      Pick(Pic);
      Drag({0, 0}, {1, 1});
    }
    if (Case.AlreadyUsed) Generate(QStringLiteral("L"));
    ASSERT_TRUE(Dialogs.Boxes.empty());
    // The answer is set after the first L has gone through without a box, so it can only serve the
    // box that the second generation raises.
    Dialogs.Answers = {Case.Answer};
    Generate(QLatin1String(Case.Character));
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, Case.Box);
    EXPECT_EQ(Dialogs.Boxes[0].Icon, Case.Icon);
    EXPECT_EQ(Dialogs.Boxes[0].Buttons, Case.Buttons);
    // Enter never overwrites a character: Cancel is the warning's default.
    EXPECT_EQ(Dialogs.Boxes[0].Default,
              Case.Buttons == TBoxButtons::Ok ? TBoxAnswer::Ok : TBoxAnswer::Cancel);
    EXPECT_EQ(Form->Characters().CharCount(), Case.CharCount);
    const QString Memo = Form->MemoNeural->toPlainText();
    // Splitting an empty string gives a list with one empty entry, so an empty memo is counted as
    // 0 lines separately.
    EXPECT_EQ(Memo.isEmpty() ? 0 : Memo.split(QLatin1Char('\n')).size(), Case.MemoLines);
    if (Case.MemoLines == 8) {
      // The memo's count follows the blocks in the text and not the characters stored, so it reads
      // 2 here although there is only one L.
      EXPECT_EQ(Memo.split(QLatin1Char('\n'))[1], QStringLiteral("2"));
    }
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
  }

  Form.reset();
  Dialogs = TScriptedDialogs();
  Start();
  QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(Dialogs.Boxes[0].Text, kNothingGenerated);
  EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Error);
  // The folder is shared by all the cases above, and none of them saved, so a file found here
  // could only come from the refused save.
  EXPECT_EQ(QDir(AppDir.path()).entryList(QDir::Files), QStringList());
}

// Errors that end a handler reach the standard error box and the window carries on.
TEST_F(MainWindow, HandlerErrorsGoToTheErrorBox) {
  Start();
  const QString Pic = Write(QStringLiteral("pic.png"), PictureOf({"#..", "##."}));
  Pick(Pic);
  Drag({0, 0}, {1, 1});
  // Storing one character first lets the later save get past the "generate data first" box and
  // reach the writing of files, where the missing folder makes it fail.
  Generate(QStringLiteral("A"));
  // Line 2 of the memo no longer holds a number.
  Form->MemoNeural->setPlainText(QStringLiteral("2 2 8\nmany"));
  Generate(QStringLiteral("B"));
  ASSERT_EQ(Dialogs.Errors.size(), 1);
  EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("many")));
  // The memo error must leave no half-made character behind: B stays unused although its block
  // could be read from the picture.
  EXPECT_FALSE(Form->Characters().Slot('B').Used);

  // "Save" into a folder that is gone.
  ASSERT_TRUE(AppDir.remove());
  QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Errors.size(), 2);
  EXPECT_TRUE(Dialogs.Boxes.empty());
  Form->MemoNeural->clear();
  Generate(QStringLiteral("C"));
  EXPECT_TRUE(Form->Characters().Slot('C').Used);
}

// The refusals that the window words: its own error boxes for a block it cannot read, and the
// standard error box for a memo count it cannot raise, quoting line 2 as the memo shows it.
TEST_F(MainWindow, GenerateRefusalsShowTheirTexts) {
  const QString Pic = Write(QStringLiteral("pic.png"), PictureOf({"#..", "##.", "..."}));
  struct TCase {
    const char* Name;
    int CharX;      // typed after dragging a 2 x 2 block from the top-left cell
    QString Memo;   // the memo's text before
    QString Box;    // the text of the window's own box, or
    QString Error;  // the text of the standard error box
  };
  // The picture is 3 cells wide and the block starts at column 0, so a width of 4 runs past the
  // edge. The count 2147483647 is a well-formed number, but one more no longer fits in a 32-bit
  // int.
  const TCase Cases[] = {
      {"zero width", 0, QString(),
       QStringLiteral("The character's width and height must be 1 or more!"), QString()},
      {"past the edge", 4, QString(),
       QStringLiteral("The character's block reaches past the edge of the picture!"), QString()},
      {"line 2 not a number", 2, QStringLiteral("3 4 8\ntwo"), QString(),
       QStringLiteral("'two' is not a valid whole number")},
      {"one line", 2, QStringLiteral("3 4 8"), QString(),
       QStringLiteral("'' is not a valid whole number")},
      {"largest count", 2, QStringLiteral("3 4 8\n2147483647"), QString(),
       QStringLiteral("'2147483647' is too large a block count")},
      {"code-page characters", 2, QStringLiteral("3 4 8\n\u00e9\u20ac"), QString(),
       QStringLiteral("'\u00e9\u20ac' is not a valid whole number")},
      // Code-page bytes that would also read as UTF-8 are still the code page's characters.
      {"characters that look like UTF-8", 2, QStringLiteral("3 4 8\n\u00c3\u00a9"), QString(),
       QStringLiteral("'\u00c3\u00a9' is not a valid whole number")},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.reset();
    Dialogs = TScriptedDialogs();
    Start();
    Pick(Pic);
    Drag({0, 0}, {1, 1});
    // The drag writes its own size into the boxes, so the case's width has to be set after it to
    // have an effect.
    Form->CharX->setValue(Case.CharX);
    Form->MemoNeural->setPlainText(Case.Memo);
    Generate(QStringLiteral("B"));
    if (Case.Box.isEmpty()) {
      EXPECT_TRUE(Dialogs.Boxes.empty());
    } else {
      ASSERT_EQ(Dialogs.Boxes.size(), 1u);
      EXPECT_EQ(Dialogs.Boxes[0].Text, Case.Box);
      EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Error);
      EXPECT_EQ(Dialogs.Boxes[0].Buttons, TBoxButtons::Ok);
    }
    // The whole list is compared, so a second error, or an error next to a box, fails the case
    // too.
    EXPECT_EQ(Dialogs.Errors, Case.Error.isEmpty() ? QStringList() : QStringList{Case.Error});
    // A refusal is all or nothing: no character is stored, the memo keeps its text and the panel
    // with the maxima stays empty.
    EXPECT_EQ(Form->Characters().CharCount(), 0);
    EXPECT_EQ(Form->MemoNeural->toPlainText(), Case.Memo);
    EXPECT_TRUE(Form->Panels[1]->text().isEmpty());
  }
}

TEST(StatusTexts, PanelOneRightAlignsTheMaximaInBlanks) {
  // Both numbers are padded to two places: 4 and 3 give " 4" and " 3". A number with three digits
  // is not cut but pushes the rest to the right, as 123 does.
  const struct {
    int MaxY, MaxX;
    const char* Text;
  } Cases[] = {{4, 3, "Max Y:  4 X 3"},
               {4, 5, "Max Y:  4 X 5"},
               {2, 3, "Max Y:  2 X 3"},
               {12, 9, "Max Y: 12 X 9"},
               {123, 10, "Max Y: 123 X10"}};
  for (const auto& Case : Cases) EXPECT_EQ(MaxText(Case.MaxY, Case.MaxX), QLatin1String(Case.Text));
}

TEST_F(MainWindow, ExitAsksOnlyWithTwoOrMoreCharacters) {
  struct TCase {
    int Stored;
    TBoxAnswer Answer;
    bool Asks;
    bool Closes;
  };
  // The cases with 0 or 1 stored carry the answer No, which keeps the window open when the
  // question is asked. That the window closes all the same shows that no question was put.
  const TCase Cases[] = {
      {0, TBoxAnswer::No, false, true},     {1, TBoxAnswer::No, false, true},
      {2, TBoxAnswer::Yes, true, true},     {2, TBoxAnswer::No, true, false},
      {2, TBoxAnswer::Cancel, true, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message()
                 << Case.Stored << " stored, answer " << static_cast<int>(Case.Answer));
    Form.reset();
    Dialogs = TScriptedDialogs();
    QByteArray Store;
    // Each character is a 1 x 1 block with one ink cell, coded A, B and so on, which is the
    // smallest store that gives the wanted count.
    for (int i = 0; i < Case.Stored; ++i) Store += Record(static_cast<char>('A' + i), 1, 1, {1});
    QFile File(AppDir.filePath(QStringLiteral("NEURAL.DAT")));
    // The folder lasts through all the cases, so the store of the case before has to be cut off;
    // with 0 stored, this leaves an empty file.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Store);
    // Closing writes out the buffered bytes. It has to come before Start, which reads the store as
    // the window is made.
    File.close();
    Start();
    ASSERT_EQ(Form->Characters().CharCount(), Case.Stored);
    Dialogs.Answers = {Case.Answer};
    QTest::mouseClick(Form->SpeedButtonExit, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Boxes.size(), Case.Asks ? 1u : 0u);
    if (Case.Asks) {
      EXPECT_EQ(Dialogs.Boxes[0].Text, QStringLiteral("Have you saved the generated data yet?"));
      EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Warning);
      EXPECT_EQ(Dialogs.Boxes[0].Buttons, TBoxButtons::YesNoCancel);
      EXPECT_EQ(Dialogs.Boxes[0].Default, TBoxAnswer::Yes);
    }
    EXPECT_EQ(Form->isVisible(), !Case.Closes);
    // The close box never asks.
    Form->show();
    // The window is shown again beforehand, since in the cases where Exit has closed it the check
    // for a hidden window would prove nothing. The number of boxes must not grow.
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Dialogs.Boxes.size(), Case.Asks ? 1u : 0u);
  }
}

TEST_F(MainWindow, SelectFilesReplacesTheListAndKeepsTheGrid) {
  Start();
  Form->ListBox1->addItem(QStringLiteral("/found/at/start.gif"));
  Pick(Write(QStringLiteral("shown.png"), PictureOf({"#.#.", "...."})));
  // QImage shares its pixels and copies them on write, so this stays the old picture even if the
  // window later changes its own.
  const QImage Before = Form->WorkBitmap();

  // An empty choice stands for a cancelled dialog: the dialog is counted, but the list keeps its
  // two entries.
  Dialogs.Choice.clear();
  QTest::mouseClick(Form->BitBtnSelectFiles, Qt::LeftButton);
  EXPECT_EQ(Dialogs.FileDialogs, 1);
  EXPECT_EQ(Form->ListBox1->count(), 2);

  // Alphabetical whatever the letter case; names equal but for case keep a fixed order.
  Dialogs.Choice = {QStringLiteral("/p/c.gif"), QStringLiteral("/p/b.gif"),
                    QStringLiteral("/p/B.gif"), QStringLiteral("/p/a.gif")};
  QTest::mouseClick(Form->BitBtnSelectFiles, Qt::LeftButton);
  QStringList Listed;
  for (int i = 0; i < Form->ListBox1->count(); ++i) Listed << Form->ListBox1->item(i)->text();
  EXPECT_EQ(Listed, (QStringList{QStringLiteral("/p/a.gif"), QStringLiteral("/p/B.gif"),
                                 QStringLiteral("/p/b.gif"), QStringLiteral("/p/c.gif")}));
  // Filling the list must not pick anything. The new paths are made up, so an attempt to load one
  // would also show in the error list checked at the end.
  EXPECT_EQ(Form->WorkBitmap(), Before);
  EXPECT_EQ(Form->DrawGridCharArea->model()->columnCount(), 4);
  EXPECT_EQ(Form->DrawGridCharArea->model()->rowCount(), 2);
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

// However the user moves the list's selection, the grid shows the entry selected at the end.
TEST_F(MainWindow, EverySelectionInTheListPicksItsEntry) {
  // Inside this test Drag names a gesture and hides the fixture's function of that name, so the
  // mouse events are sent one by one below.
  enum TGesture { Click, DownKeys, Drag };
  struct TCase {
    const char* Name;
    TGesture Gesture;
    int From, To;  // list rows
  };
  const TCase Cases[] = {
      {"click", Click, 0, 1},
      {"arrow keys after a click", DownKeys, 0, 2},
      {"press, drag to another entry, release", Drag, 0, 2},
  };
  // No two pictures share a width or height, so the grid's size alone tells which entry was loaded
  // last.
  const QSize Sizes[] = {{3, 2}, {5, 4}, {7, 6}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.reset();
    Start();
    QListWidget* List = Form->ListBox1;
    for (int i = 0; i < 3; ++i) {
      QImage Picture(Sizes[i], QImage::Format_RGB32);
      Picture.fill(Qt::white);
      // The list sorts its entries; the names p0, p1 and p2 keep the rows in the same order as
      // Sizes.
      List->addItem(Write(QStringLiteral("p%1.png").arg(i), Picture));
    }
    // Item rectangles are in the viewport's coordinates, which is why the mouse events go to the
    // viewport, while the arrow keys go to the list itself.
    auto Center = [&](int Row) { return List->visualItemRect(List->item(Row)).center(); };
    QWidget* Port = List->viewport();
    switch (Case.Gesture) {
      case Click:
        QTest::mouseClick(Port, Qt::LeftButton, {}, Center(Case.To));
        break;
      case DownKeys:
        QTest::mouseClick(Port, Qt::LeftButton, {}, Center(Case.From));
        for (int Row = Case.From; Row < Case.To; ++Row) QTest::keyClick(List, Qt::Key_Down);
        break;
      case Drag:
        QTest::mousePress(Port, Qt::LeftButton, {}, Center(Case.From));
        // The pointer passes over the middle entry first, so its picture may load on the way; what
        // counts is the entry under the release.
        QTest::mouseMove(Port, Center(Case.From + 1));
        QTest::mouseMove(Port, Center(Case.To));
        QTest::mouseRelease(Port, Qt::LeftButton, {}, Center(Case.To));
        break;
    }
    EXPECT_EQ(List->currentRow(), Case.To);
    EXPECT_EQ(Form->WorkBitmap().size(), Sizes[Case.To]);
    EXPECT_EQ(Form->DrawGridCharArea->model()->columnCount(), Sizes[Case.To].width());
    EXPECT_EQ(Form->DrawGridCharArea->model()->rowCount(), Sizes[Case.To].height());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
  }
}

TEST_F(MainWindow, StartUpListsPicturesFromTheSearchFoldersRecursively) {
  ASSERT_TRUE(QDir(Pictures.path()).mkpath(QStringLiteral("deep/er")));
  for (const char* Name : {"deep/er/x.gif", "b.GIF", "skip.png"}) {
    QFile File(Pictures.filePath(QLatin1String(Name)));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  }
  TFormSettings Settings;
  Settings.AppDir = AppDir.path();
  Settings.Dialogs = &Dialogs;
  Settings.SearchPaths = std::vector<std::string>{
      QFile::encodeName(Pictures.path() + QStringLiteral("/")).toStdString(), "/no/such/folder/"};
  Settings.Files = {QStringLiteral("given.gif")};
  TForm1 Window(Settings);
  QStringList Listed;
  for (int i = 0; i < Window.ListBox1->count(); ++i) Listed << Window.ListBox1->item(i)->text();
  EXPECT_EQ(Listed, (QStringList{Pictures.filePath(QStringLiteral("b.GIF")),
                                 Pictures.filePath(QStringLiteral("deep/er/x.gif")),
                                 QStringLiteral("given.gif")}));
  // The picture named is opened at start; one that is not there says so, and the list stays.
  ASSERT_EQ(Window.ListBox1->selectedItems().size(), 1);
  EXPECT_EQ(Window.ListBox1->selectedItems()[0]->text(), QStringLiteral("given.gif"));
  EXPECT_TRUE(Window.Image1().HasGraphic);
  EXPECT_TRUE(Window.Image1().Picture.isNull());
  ASSERT_EQ(Dialogs.Errors.size(), 1);
  EXPECT_TRUE(Dialogs.Errors[0].startsWith(QStringLiteral("Cannot load given.gif: ")))
      << Dialogs.Errors[0].toStdString();
}

TEST_F(MainWindow, APickSizesTheGridToThePicture) {
  Start();
  EXPECT_EQ(Form->DrawGridCharArea->model()->columnCount(), 200);
  EXPECT_EQ(Form->DrawGridCharArea->model()->rowCount(), 12);
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), (TRect{0, 0, 0, 0}));
  // Cells of 20 x 20 pixels, each followed by a one-pixel grid line.
  TCharGridView* Grid = Form->DrawGridCharArea;
  // Cells repeat every 21 pixels, so cell 3,2 lies 63 to the right of and 42 below the first.
  // Measuring from cell 0,0 keeps the result free of the scroll position; 199,11 is the last cell
  // of the starting grid.
  for (const TPoint Cell : {TPoint{0, 0}, TPoint{3, 2}, TPoint{199, 11}}) {
    SCOPED_TRACE(testing::Message() << Cell.X << "," << Cell.Y);
    const QRect Rect = Grid->visualRect(Grid->model()->index(Cell.Y, Cell.X));
    EXPECT_EQ(Rect.size(), QSize(20, 20));
    EXPECT_EQ(Rect.topLeft() - Grid->visualRect(Grid->model()->index(0, 0)).topLeft(),
              QPoint(21 * Cell.X, 21 * Cell.Y));
  }

  QImage Big(40, 25, QImage::Format_RGB32);
  Big.fill(Qt::white);
  Pick(Write(QStringLiteral("big.png"), Big));
  EXPECT_EQ(Form->DrawGridCharArea->model()->columnCount(), 40);
  EXPECT_EQ(Form->DrawGridCharArea->model()->rowCount(), 25);
  EXPECT_FALSE(Form->DrawGridCharArea->model()->index(0, 40).isValid());
  // The grid reads the picture as it was decoded: one raster, shared with the holder.
  EXPECT_EQ(Form->WorkBitmap().constBits(), Form->Image1().Picture.constBits());
  {
    // A pick paints the grid before it returns, not at the event loop's next turn.
    TPaintCounter Paints(Grid->viewport());
    // The handler is called directly, with no event loop turn in between, so a paint that was
    // merely scheduled would not be counted yet.
    Form->ListBox1Click();
    EXPECT_GE(Paints.Count, 1);
  }

  // A selection past the edge of a smaller picture moves inside it, shrinking if it must.
  Form->DrawGridCharArea->SetSelection({30, 20, 35, 24});
  // The selection is 6 wide and 5 high with both ends included. In a 10 x 8 picture its far corner
  // moves to 9,7 and its near corner to 4,3, so the size is kept.
  QImage Small(10, 8, QImage::Format_RGB32);
  Small.fill(Qt::white);
  Pick(Write(QStringLiteral("small.png"), Small));
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), (TRect{4, 3, 9, 7}));
  Form->DrawGridCharArea->SetSelection({0, 0, 9, 7});
  QImage Tiny(3, 2, QImage::Format_RGB32);
  Tiny.fill(Qt::white);
  Pick(Write(QStringLiteral("tiny.png"), Tiny));
  // A 10 x 8 selection cannot fit into 3 x 2 cells by moving, so it shrinks to the whole picture.
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), (TRect{0, 0, 2, 1}));
  // A selection inside the new picture stays.
  Form->DrawGridCharArea->SetSelection({1, 0, 2, 1});
  Pick(Write(QStringLiteral("small.png"), Small));
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), (TRect{1, 0, 2, 1}));
}

TEST_F(MainWindow, APickThatFailsKeepsThePreviousPicture) {
  Start();
  QFile Damaged(Pictures.filePath(QStringLiteral("damaged.gif")));
  ASSERT_TRUE(Damaged.open(QIODevice::WriteOnly));
  // This form of write stops at the first zero byte, so the file gets the six signature characters
  // and one more byte, too little for a picture.
  Damaged.write("GIF89a\x05\x00");
  Damaged.close();
  const QString Bad[] = {Pictures.filePath(QStringLiteral("missing.gif")), Damaged.fileName()};
  for (const QString& Path : Bad) {
    SCOPED_TRACE(Path.toStdString());
    Form.reset();
    Dialogs = TScriptedDialogs();
    Start();
    Pick(Write(QStringLiteral("good.png"), PictureOf({"#..", "...", "..#", "..."})));
    const QImage Before = Form->WorkBitmap();
    Pick(Path);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(Path));
    EXPECT_TRUE(Form->Image1().HasGraphic);
    // After a failed load the holder still reports a graphic but has a null picture, while the
    // work bitmap keeps the old pixels. Generate has to tell this state from "nothing picked yet",
    // which has a box of its own.
    EXPECT_TRUE(Form->Image1().Picture.isNull());
    EXPECT_EQ(Form->WorkBitmap(), Before);
    EXPECT_EQ(Form->DrawGridCharArea->model()->rowCount(), 4);
    // A picture counts as present now: no "select a file" box, but nothing to read either,
    // though the grid still shows the old picture with the selection inside it.
    Drag({0, 0}, {1, 1});
    Generate(QStringLiteral("Q"));
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, QStringLiteral("The picked picture could not be loaded."));
    EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Error);
    EXPECT_EQ(Dialogs.Boxes[0].Buttons, TBoxButtons::Ok);
    EXPECT_FALSE(Form->Characters().Slot('Q').Used);
    EXPECT_TRUE(Form->MemoNeural->toPlainText().isEmpty());
    // A good pick afterwards generates again.
    Pick(Pictures.filePath(QStringLiteral("good.png")));
    Generate(QStringLiteral("Q"));
    EXPECT_TRUE(Form->Characters().Slot('Q').Used);
    EXPECT_EQ(Dialogs.Boxes.size(), 1u);
  }
}

TEST_F(MainWindow, DraggingSetsTheSizeBoxesAndHandsTheFocusToTheCharacterBox) {
  Start();
  QImage White(20, 20, QImage::Format_RGB32);
  White.fill(Qt::white);
  Pick(Write(QStringLiteral("white.png"), White));
  struct TCase {
    TPoint From, To;
    int CharX, CharY;
    TRect Selection;
  };
  // Sizes count both end cells: columns 3 to 7 are 7 - 3 + 1 = 5 and rows 4 to 10 are 7. The
  // second case drags the same block backwards and must give the same ordered rectangle, and the
  // third is a press and release on one cell.
  const TCase Cases[] = {
      {{3, 4}, {7, 10}, 5, 7, {3, 4, 7, 10}},
      {{7, 10}, {3, 4}, 5, 7, {3, 4, 7, 10}},
      {{6, 6}, {6, 6}, 1, 1, {6, 6, 6, 6}},
      {{0, 5}, {1, 5}, 2, 1, {0, 5, 1, 5}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message()
                 << Case.From.X << "," << Case.From.Y << " to " << Case.To.X << "," << Case.To.Y);
    // The focus goes back to the list before each drag; otherwise it would still be in the
    // character box from the case before and the check below would pass by itself.
    Form->ListBox1->setFocus();
    Form->Edit1->setText(QStringLiteral("C"));
    Drag(Case.From, Case.To);
    EXPECT_EQ(Form->DrawGridCharArea->Selection(), Case.Selection);
    EXPECT_EQ(Form->CharX->value(), Case.CharX);
    EXPECT_EQ(Form->CharY->value(), Case.CharY);
    EXPECT_EQ(QApplication::focusWidget(), Form->Edit1);
    // The box already holds its one character, C, so W can appear only if the drag left that text
    // ready to be typed over.
    QTest::keyClicks(Form->Edit1, QStringLiteral("W"));
    EXPECT_EQ(Form->Edit1->text(), QStringLiteral("W"));
  }
}

TEST_F(MainWindow, PanelTwoShowsTheCellUnderThePointer) {
  Start();
  // The picture must be wider than 1234 columns for the case with four digits, which shows that
  // numbers are padded to three places but not cut.
  QImage Wide(1300, 20, QImage::Format_RGB32);
  Wide.fill(Qt::white);
  Pick(Write(QStringLiteral("wide.png"), Wide));
  struct TCase {
    int Col, Row;
    const char* Text;
  };
  const TCase Cases[] = {
      {5, 12, "X:   5, Y:  12"},
      {123, 0, "X: 123, Y:   0"},
      {1234, 3, "X: 1234, Y:   3"},
  };
  TCharGridView* Grid = Form->DrawGridCharArea;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // The cell has to be scrolled into view before its centre is worked out, as the pointer
    // position is relative to the visible part of the grid.
    Grid->scrollTo(Grid->model()->index(Case.Row, Case.Col));
    QTest::mouseMove(Grid->viewport(), CellCenter(Case.Col, Case.Row));
    EXPECT_EQ(Form->Panels[2]->text(), QLatin1String(Case.Text));
  }
  // Off the cells: right of the last column of a narrow picture.
  Pick(Write(QStringLiteral("narrow.png"), PictureOf({"...", "..."})));
  // Three columns end at 63 pixels, so x = 200 is past the last cell and both numbers become -1.
  QTest::mouseMove(Grid->viewport(), QPoint(200, 10));
  EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("X:  -1, Y:  -1"));
}

TEST_F(MainWindow, InkCellsArePaintedPureRed) {
  Start();
  TCharGridView* Grid = Form->DrawGridCharArea;
  auto CellColour = [&](int Col, int Row) {
    const QImage Shot = Grid->viewport()->grab().toImage();
    // The sample point lies 3 pixels inside the cell, clear of the grid line and of any thin frame
    // at its edge.
    return QColor(
        Shot.pixel(Grid->visualRect(Grid->model()->index(Row, Col)).topLeft() + QPoint(3, 3)));
  };
  auto CountRed = [&](int Cols, int Rows) {
    const QImage Shot = Grid->viewport()->grab().toImage();
    int Red = 0;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        const QPoint At = Grid->visualRect(Grid->model()->index(r, c)).topLeft() + QPoint(3, 3);
        Red += QColor(Shot.pixel(At)) == QColor(255, 0, 0);
      }
    return Red;
  };
  EXPECT_EQ(CountRed(20, 12), 0);  // before any pick the grid paints nothing of its own

  Pick(Write(QStringLiteral("one.png"), PictureOf({".....", "..g..", "....."})));
  // The selection is moved off the ink cell, so that the highlight cannot be mistaken for the
  // cell's own colour or cover it.
  Grid->SetSelection({4, 2, 4, 2});
  Grid->clearFocus();
  EXPECT_EQ(CountRed(5, 3), 1);
  const QImage Shot = Grid->viewport()->grab().toImage();
  // This count takes in the whole viewport, not one sample for each cell, so red spilling onto a
  // grid line or a neighbour would push it over 400.
  int RedPixels = 0;
  for (int y = 0; y < Shot.height(); ++y)
    for (int x = 0; x < Shot.width(); ++x)
      RedPixels += QColor(Shot.pixel(x, y)) == QColor(255, 0, 0);
  EXPECT_EQ(RedPixels, 20 * 20);  // the whole cell, not the grid line
  EXPECT_EQ(CellColour(2, 1), QColor(255, 0, 0));
  EXPECT_EQ(CellColour(0, 0), QColor(Qt::white));
  const QColor Selected = CellColour(4, 2);
  // Whether the highlight comes from the active or the inactive colours depends on the window's
  // state under the test platform, so either is accepted.
  EXPECT_TRUE(Selected == Grid->palette().color(QPalette::Active, QPalette::Highlight) ||
              Selected == Grid->palette().color(QPalette::Inactive, QPalette::Highlight));
}

// "Generate data" replaces line 2 and adds its block after the last line; every other line keeps
// what the user typed, characters outside the code page and a final line break included.
TEST_F(MainWindow, GenerateLeavesTheUsersLinesAsTyped) {
  const QString Typed = QStringLiteral("note: \u0151 \u4e2d \u20ac");
  struct TCase {
    const char* Name;
    QString AtEnd;  // typed after the first block
    QString Joint;  // between what the user left and the next block
  };
  // A new block has to start on its own line. If the user's text ends in a line break, the empty
  // last line is used and nothing is added; otherwise one break goes in between.
  const TCase Cases[] = {
      {"a line", QStringLiteral("\n") + Typed, QStringLiteral("\n")},
      {"a line and a line break", QStringLiteral("\n") + Typed + QStringLiteral("\n"), QString()},
  };
  const QString Pic = Write(QStringLiteral("pic.png"), PictureOf({"#.", "##"}));
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.reset();
    Start();
    Pick(Pic);
    Drag({0, 0}, {1, 1});
    Generate(QStringLiteral("A"));
    // The user marks the header and adds lines at the end, by keys in the memo.
    QTest::mouseClick(Form->MemoNeural->viewport(), Qt::LeftButton);
    QWidget* Memo = QApplication::focusWidget();
    ASSERT_EQ(Memo, Form->MemoNeural);
    QTest::keyClick(Memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Memo, Qt::Key_End);
    TypeText(Memo, QStringLiteral(" \u0151"));
    QTest::keyClick(Memo, Qt::Key_End, Qt::ControlModifier);
    TypeText(Memo, Case.AtEnd);
    const QString First = QStringLiteral("1 0\n1 1\n0 1 0 0 0 0 0 1 Actual Ch: A");
    ASSERT_EQ(Form->MemoNeural->toPlainText(),
              QStringLiteral("2 2 8 \u0151\n1\n") + First + Case.AtEnd);

    Generate(QStringLiteral("B"));
    // Only the count changes in the existing text, from 1 to 2. B is 66, so its eight bits read
    // 01000010.
    EXPECT_EQ(Form->MemoNeural->toPlainText(),
              QStringLiteral("2 2 8 \u0151\n2\n") + First + Case.AtEnd + Case.Joint +
                  QStringLiteral("1 0\n1 1\n0 1 0 0 0 0 1 0 Actual Ch: B"));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    // One undo in the memo takes the whole generation back.
    QTest::mouseClick(Form->MemoNeural->viewport(), Qt::LeftButton);
    // Raising the count and adding the block have to form one undo step: after a single Ctrl+Z the
    // count is back at 1, the block is gone and the typed text is still there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form->MemoNeural->toPlainText(),
              QStringLiteral("2 2 8 \u0151\n1\n") + First + Case.AtEnd);
  }
}

// The status panels stand at 0, 500 and 600 in the bar, 500 and 100 wide and the third to the
// end, each with its own frame; the group box's top line passes above its labels and boxes.
TEST_F(MainWindow, PanelsAndTheGroupBoxFrameStandWhereTheLayoutPutsThem) {
  Start();
  for (const int Width : {735, 900}) {
    SCOPED_TRACE(Width);
    Form->resize(Width, 424);
    QApplication::processEvents();
    // The third panel takes what is left: 135 pixels at a width of 735 and 300 at 900.
    const QRect Expected[3] = {{0, 0, 500, 19}, {500, 0, 100, 19}, {600, 0, Width - 600, 19}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Form->Panels[i]->parentWidget(), Form->StatusBar1);
      EXPECT_EQ(Form->Panels[i]->geometry(), Expected[i]) << "panel " << i;
      EXPECT_GT(Form->Panels[i]->frameWidth(), 0) << "panel " << i;
    }
  }

  // The group box alone, without its children: the first row that differs from the top row
  // at the right end, past the title, is the frame's top line.
  QGroupBox* Group = Form->GroupBox2;
  QImage Shot(Group->size(), QImage::Format_RGB32);
  // Filling with the window colour first gives the parts that the group box leaves unpainted a
  // known background to compare with.
  Shot.fill(Group->palette().color(QPalette::Window));
  Group->render(&Shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  const int X = Group->width() - 10;
  // If no row differs, Line ends at the image's height and the position checks below fail instead
  // of passing unnoticed.
  int Line = 0;
  while (Line < Shot.height() && Shot.pixel(X, Line) == Shot.pixel(X, 0)) ++Line;
  // The title's lowest row: the lowest one with text-dark pixels.
  int TitleBottom = -1;
  // Rows are scanned from the top and each dark pixel overwrites the result, so the last value
  // kept is the lowest row of the title.
  for (int y = 0; y < Shot.height(); ++y)
    for (int x = 0; x < Shot.width(); ++x)
      if (QColor(Shot.pixel(x, y)).lightness() < 100) TitleBottom = y;
  // Without this check a title that was not found would leave -1, and every control would count as
  // standing below it.
  ASSERT_GE(TitleBottom, 0);
  for (const char* Name : {"Label4", "CharY", "Label3", "CharX"}) {
    SCOPED_TRACE(Name);
    auto* Control = Group->findChild<QWidget*>(QLatin1String(Name));
    ASSERT_NE(Control, nullptr);
    EXPECT_GT(Control->y(), Line);
    EXPECT_GT(Control->y(), TitleBottom);
  }
}
