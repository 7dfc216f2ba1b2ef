// Ctrl + Z and Ctrl + Shift + Z take back and bring back "Generate data": the table, the memo,
// the status panels and the selection; the title tells whether the table differs from the
// saved one.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "WindowFixture.h"

class UndoGenerateTest : public WindowTest {
 protected:
  // Shortcuts answer only in the active window.
  void StartOnPage() {
    Start();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Pick(Write(QStringLiteral("page.png"), PictureOf(kOneLinePage)));
  }

  // What the window shows of the table and of the last "Generate data".
  struct TShown {
    std::string Table;
    QString Memo;
    QString Panel0;
    QString Panel1;
    TRect Selection;
    friend bool operator==(const TShown&, const TShown&) = default;
    friend void PrintTo(const TShown& S, std::ostream* Out) {
      *Out << S.Table << "\n"
           << S.Memo.toStdString() << "\n[" << S.Panel0.toStdString() << "] ["
           << S.Panel1.toStdString() << "] {" << S.Selection.Left << "," << S.Selection.Top << ","
           << S.Selection.Right << "," << S.Selection.Bottom << "}";
    }
  };
  TShown Shown() const {
    return {TableText(Form->Characters()), Form->MemoNeural->toPlainText(), Form->Panels[0]->text(),
            Form->Panels[1]->text(), Form->DrawGridCharArea->Selection()};
  }

  void Press(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Key, Mods);
  }
  void Undo() { Press(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
  // Types Character into the focused character box and generates with Enter (or Ctrl + Enter,
  // which goes on to the next glyph).
  void TypeAndGenerate(const QString& Character, Qt::KeyboardModifiers Mods = {}) {
    ASSERT_EQ(QApplication::focusWidget(), Form->Edit1);
    QTest::keyClicks(Form->Edit1, Character);
    Press(Qt::Key_Return, Mods);
  }
};

// Three generates, one of them overwriting a character with a wider pattern, taken back one by
// one to the first state and brought back again, from the character box and from the list.
TEST_F(UndoGenerateTest, UndoRestoresEachEarlierStateAndRedoEachLaterOne) {
  StartOnPage();
  Drag({1, 1}, {1, 5});
  std::vector<TShown> States{Shown()};
  TypeAndGenerate(QStringLiteral("i"), Qt::ControlModifier);  // goes on to the 5
  States.push_back(Shown());
  TypeAndGenerate(QStringLiteral("5"), Qt::ControlModifier);  // goes on to the 4
  States.push_back(Shown());
  QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
  const QByteArray Saved[] = {Bytes("NEURAL.DAT"), Bytes("NEURAL.TXT"), Bytes("ROWCOL.TXT")};
  Dialogs.Answers = {TBoxAnswer::Ignore};
  Form->Edit1->setFocus();
  TypeAndGenerate(QStringLiteral("i"));  // the i becomes the 4's pattern
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  States.push_back(Shown());
  ASSERT_EQ(States[3].Panel0, QStringLiteral("5i"));
  ASSERT_NE(States[3].Table, States[2].Table);
  ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();

  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    // The list has no undo of its own; the window's shortcut answers there.
    if (i == 1) Form->ListBox1->setFocus();
    Undo();
    EXPECT_EQ(Shown(), States[i]);
  }
  EXPECT_EQ(Form->Characters().UsedCount(), 0);
  Undo();  // nothing left to undo
  EXPECT_EQ(Shown(), States[0]);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    Redo();
    EXPECT_EQ(Shown(), States[i]);
    // The state saved comes back in the files too.
    if (i == 2) {
      QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
      EXPECT_EQ(Bytes("NEURAL.DAT"), Saved[0]);
      EXPECT_EQ(Bytes("NEURAL.TXT"), Saved[1]);
      EXPECT_EQ(Bytes("ROWCOL.TXT"), Saved[2]);
    }
  }
  Redo();  // nothing left to redo
  EXPECT_EQ(Shown(), States[3]);
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

// A generate after an undo starts a new line of history: what was undone cannot come back.
TEST_F(UndoGenerateTest, GenerateAfterUndoDropsTheRedoSteps) {
  StartOnPage();
  Drag({1, 1}, {1, 5});
  TypeAndGenerate(QStringLiteral("i"));
  const TShown First = Shown();
  Form->Edit1->setFocus();
  TypeAndGenerate(QStringLiteral("j"));
  Undo();
  ASSERT_EQ(Shown(), First);
  Form->Edit1->setFocus();
  TypeAndGenerate(QStringLiteral("k"));
  const TShown Last = Shown();
  Redo();
  EXPECT_EQ(Shown(), Last);
  Undo();
  EXPECT_EQ(Shown(), First);
}

// The memo and the size boxes keep Ctrl + Z for their own typing while they have the focus.
TEST_F(UndoGenerateTest, TextBoxesKeepTheirOwnUndo) {
  StartOnPage();
  Drag({1, 1}, {1, 5});
  TypeAndGenerate(QStringLiteral("i"));
  const std::string Table = TableText(Form->Characters());
  Form->MemoNeural->setFocus();
  Undo();  // the memo takes its echo back, the table keeps the character
  EXPECT_EQ(Form->MemoNeural->toPlainText(), QString());
  EXPECT_EQ(TableText(Form->Characters()), Table);
  Form->CharX->setFocus();
  Undo();
  EXPECT_EQ(TableText(Form->Characters()), Table);
  Form->ListBox1->setFocus();
  Undo();
  EXPECT_EQ(Form->Characters().UsedCount(), 0);
}

// Far more steps than a user takes back in a row, each to its own character.
TEST_F(UndoGenerateTest, KeepsMoreThanAHundredSteps) {
  StartOnPage();
  Drag({4, 1}, {6, 5});
  constexpr int kSteps = 130;
  std::vector<TShown> States{Shown()};
  for (int i = 0; i < kSteps; ++i) {
    Form->Edit1->setText(QString(QChar(i < 94 ? 0x21 + i : 0xC0 + i - 94)));
    Press(Qt::Key_Return);
    States.push_back(Shown());
  }
  ASSERT_EQ(Form->Characters().UsedCount(), kSteps);
  for (int i = kSteps - 1; i >= 0; --i) {
    Undo();
    ASSERT_EQ(Shown(), States[i]) << i;
  }
  for (int i = 1; i <= kSteps; ++i) {
    Redo();
    ASSERT_EQ(Shown(), States[i]) << i;
  }
}

// The title carries an asterisk while the table differs from the one loaded or last saved.
TEST_F(UndoGenerateTest, TitleMarksATableThatDiffersFromTheSavedOne) {
  StartOnPage();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmark"));
  Drag({1, 1}, {1, 5});
  TypeAndGenerate(QStringLiteral("i"));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmark *"));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmark"));
  Form->Edit1->setFocus();
  TypeAndGenerate(QStringLiteral("j"));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmark *"));
  Undo();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmark"));
  Undo();  // before the saved state
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmark *"));
  Redo();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmark"));
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
}
