// Ctrl + Z and Ctrl + Shift + Z take back and bring back "Generate data": the table, the memo,
// the status panels and the selection; the title tells whether the table differs from the
// saved one.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <utility>
#include <vector>

#include "WindowFixture.h"

class UndoAndRedo : public MainWindow {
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
TEST_F(UndoAndRedo, UndoRestoresEachEarlierStateAndRedoEachLaterOne) {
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
TEST_F(UndoAndRedo, GenerateAfterUndoDropsTheRedoSteps) {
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
TEST_F(UndoAndRedo, TextBoxesKeepTheirOwnUndo) {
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
TEST_F(UndoAndRedo, KeepsMoreThanAHundredSteps) {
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
TEST_F(UndoAndRedo, TitleMarksATableThatDiffersFromTheSavedOne) {
  StartOnPage();
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark"));
  Drag({1, 1}, {1, 5});
  TypeAndGenerate(QStringLiteral("i"));
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark*"));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark"));
  Form->Edit1->setFocus();
  TypeAndGenerate(QStringLiteral("j"));
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark*"));
  Undo();
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark"));
  Undo();  // before the saved state
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark*"));
  Redo();
  EXPECT_EQ(Caption(), QStringLiteral("Quillmark"));
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

namespace {

using TKeys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

// Keys pressed in the memo, then Text typed where they left the cursor.
void TypeInMemo(QPlainTextEdit* Memo, const TKeys& Keys, const QString& Text = {}) {
  for (const auto& [Key, Mods] : Keys) QTest::keyClick(Memo, Key, Mods);
  QTest::keyClicks(Memo, Text);
}

}  // namespace

// Undo and redo change the memo only while it still holds what the step wrote, as whole lines.
// Text the user typed onto the echo's last line, or into the count, makes the echo the user's:
// both keys leave the memo as the user left it while the table goes back and forth. A line of
// the user's after the echo stays where it is, and the echo comes off and back around it.
TEST_F(UndoAndRedo, UndoAndRedoTouchOnlyTheEchoAsItWasWritten) {
  struct TCase {
    const char* Name;
    TKeys Keys;
    const char* Text;
    bool Leaves;  // the memo as the user left it
  };
  const TCase Cases[] = {
      {"a note on the echo's last line", {{Qt::Key_End, Qt::ControlModifier}}, " my note", true},
      {"the count edited",
       {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Down, {}}, {Qt::Key_End, {}}},
       "0",
       true},
      {"a note on the echo's first row",
       {{Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Up, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Home, {}}},
       "x",
       true},
      {"a line of the user's after the echo",
       {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Return, {}}},
       "my note",
       false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.reset();
    StartOnPage();
    Drag({1, 1}, {1, 5});
    TypeAndGenerate(QStringLiteral("i"), Qt::ControlModifier);
    const TShown One = Shown();
    TypeAndGenerate(QStringLiteral("5"));
    const TShown Two = Shown();
    Form->MemoNeural->setFocus();
    TypeInMemo(Form->MemoNeural, Case.Keys, QLatin1String(Case.Text));
    const QString Edited = Form->MemoNeural->toPlainText();
    ASSERT_NE(Edited, Two.Memo);
    Form->ListBox1->setFocus();

    Undo();
    EXPECT_EQ(TableText(Form->Characters()), One.Table);
    EXPECT_EQ(Form->Panels[0]->text(), One.Panel0);
    EXPECT_EQ(Form->MemoNeural->toPlainText(),
              Case.Leaves ? Edited : One.Memo + QStringLiteral("\nmy note"));
    Redo();
    EXPECT_EQ(TableText(Form->Characters()), Two.Table);
    EXPECT_EQ(Form->MemoNeural->toPlainText(), Edited);
    Undo();
    Undo();
    EXPECT_EQ(Form->Characters().UsedCount(), 0);
    Redo();
    Redo();
    EXPECT_EQ(TableText(Form->Characters()), Two.Table);
    EXPECT_EQ(Form->MemoNeural->toPlainText(), Edited);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
  }
}

// A line labelled with Ctrl + T goes back and comes back as one step; when the user typed onto
// the echo of its last character, the memo stays as the user left it, for the whole line.
TEST_F(UndoAndRedo, ATranscriptWhoseEchoTheUserEditedLeavesTheMemoAlone) {
  StartOnPage();
  Transcribe(QStringLiteral("i54"));
  const TShown Labelled = Shown();
  ASSERT_EQ(Labelled.Panel0, QStringLiteral("45i"));
  Form->MemoNeural->setFocus();
  TypeInMemo(Form->MemoNeural, {{Qt::Key_End, Qt::ControlModifier}}, QStringLiteral(" my note"));
  const QString Edited = Form->MemoNeural->toPlainText();
  Form->ListBox1->setFocus();
  Undo();
  EXPECT_EQ(Form->Characters().UsedCount(), 0);
  EXPECT_EQ(Form->Panels[0]->text(), QString());
  EXPECT_EQ(Form->MemoNeural->toPlainText(), Edited);
  Redo();
  EXPECT_EQ(TableText(Form->Characters()), Labelled.Table);
  EXPECT_EQ(Form->Panels[0]->text(), Labelled.Panel0);
  EXPECT_EQ(Form->MemoNeural->toPlainText(), Edited);
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

// After an undo the user may go on typing in the memo: the redo puts the echo back on lines of
// its own after what was typed at the end, and leaves alone a memo that the user began anew.
TEST_F(UndoAndRedo, RedoPutsTheEchoBackOnLinesOfItsOwn) {
  StartOnPage();
  Drag({1, 1}, {1, 5});
  TypeAndGenerate(QStringLiteral("i"), Qt::ControlModifier);
  const QString One = Form->MemoNeural->toPlainText();
  TypeAndGenerate(QStringLiteral("5"));
  const QString Echo5 = Form->MemoNeural->toPlainText().mid(One.size());
  ASSERT_TRUE(Echo5.startsWith(QLatin1Char('\n')));
  Undo();
  ASSERT_EQ(Form->MemoNeural->toPlainText(), One);
  Form->MemoNeural->setFocus();
  TypeInMemo(Form->MemoNeural, {{Qt::Key_End, Qt::ControlModifier}}, QStringLiteral(" my note"));
  Form->ListBox1->setFocus();
  Redo();
  QString Expected = One + QStringLiteral(" my note") + Echo5;
  Expected.replace(One.indexOf(QLatin1Char('\n')) + 1, 1, QStringLiteral("2"));
  EXPECT_EQ(Form->MemoNeural->toPlainText(), Expected);
  Undo();
  EXPECT_EQ(Form->MemoNeural->toPlainText(), One + QStringLiteral(" my note"));

  // Both steps back, and the emptied memo begun anew: neither echo goes in after it.
  Form.reset();
  StartOnPage();
  Drag({1, 1}, {1, 5});
  TypeAndGenerate(QStringLiteral("i"), Qt::ControlModifier);
  TypeAndGenerate(QStringLiteral("5"));
  Undo();
  Undo();
  ASSERT_EQ(Form->MemoNeural->toPlainText(), QString());
  Form->MemoNeural->setFocus();
  TypeInMemo(Form->MemoNeural, {}, QStringLiteral("new"));
  Form->ListBox1->setFocus();
  Redo();
  Redo();
  EXPECT_EQ(Form->Characters().UsedCount(), 2);
  EXPECT_EQ(Form->MemoNeural->toPlainText(), QStringLiteral("new"));
}
