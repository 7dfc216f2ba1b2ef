// Suggestions in the window: a glyph selected alone gets the character of the nearest sample
// of the run in the character box, selected, with panel 3 saying how near; nothing is stored
// until a key says so. The characters window frames patterns that look like another character.
#include <QLabel>
#include <QListWidget>

#include "CharactersWindow.h"
#include "WindowFixture.h"

namespace {

// A 5, a 4, a 5 and a 4, each 3 x 5, a blank column between them.
const std::vector<std::string> kPage = {
    ".................",  //
    ".###.#.#.###.#.#.",  //
    "...#.#.#...#.#.#.",  //
    ".###.###.###.###.",  //
    ".#.....#.#.....#.",  //
    ".###...#.###...#.",  //
    ".................",  //
};
constexpr TRect kFive1{1, 1, 3, 5}, kFour1{5, 1, 7, 5}, kFive2{9, 1, 11, 5}, kFour2{13, 1, 15, 5};

void CtrlKey(Qt::Key Key) {
  QTest::keyClick(QApplication::focusWidget(), Key, Qt::ControlModifier);
}

class Suggestions : public MainWindow {
 protected:
  void StartOnPage() {
    Start();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Pick(Write(QStringLiteral("page.png"), PictureOf(kPage)));
  }
  void DoubleClick(TPoint Cell) {
    QWidget* Port = Form->DrawGridCharArea->viewport();
    const QPoint At = CellCenter(Cell.X, Cell.Y);
    QTest::mouseClick(Port, Qt::LeftButton, {}, At);
    QTest::mouseDClick(Port, Qt::LeftButton, {}, At);
  }
  // The character typed into the box, replacing what is selected there, and Ctrl + Enter.
  void Label(const char* Character) {
    Form->Edit1->selectAll();
    QTest::keyClicks(Form->Edit1, QLatin1String(Character));
    CtrlKey(Qt::Key_Return);
  }
  QString Panel3() const { return Form->Panels[2]->text(); }
};

}  // namespace

TEST_F(Suggestions, AGlyphLikeALabelledOneGetsItsCharacterSelectedInTheBox) {
  StartOnPage();
  DoubleClick({1, 1});
  ASSERT_EQ(Form->DrawGridCharArea->Selection(), kFive1);
  EXPECT_FALSE(Panel3().startsWith(QStringLiteral("suggested"))) << "nothing to suggest from";
  Label("5");  // stores 5 and selects the 4 after it, which looks like no 5
  ASSERT_EQ(Form->DrawGridCharArea->Selection(), kFour1);
  EXPECT_FALSE(Panel3().startsWith(QStringLiteral("suggested"))) << Panel3().toStdString();
  Label("4");  // and on to the second 5
  ASSERT_EQ(Form->DrawGridCharArea->Selection(), kFive2);
  EXPECT_EQ(Panel3(), QStringLiteral("suggested: 5 (distance 0.00)"));
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("5"));
  EXPECT_EQ(Form->Edit1->selectedText(), QStringLiteral("5"));
  EXPECT_TRUE(Form->Edit1->hasFocus());
  // Shown, not stored: the table holds what the keys stored, the history two steps.
  EXPECT_EQ(Form->Characters().UsedCount(), 2);
  EXPECT_EQ(Form->Characters().ShowAssignedCharacters(), "45");

  // Typing replaces the suggestion.
  QTest::keyClicks(Form->Edit1, QStringLiteral("S"));
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("S"));

  // Ctrl + Right and Ctrl + Left suggest as they go, the double-click too.
  CtrlKey(Qt::Key_Right);
  ASSERT_EQ(Form->DrawGridCharArea->Selection(), kFour2);
  EXPECT_EQ(Panel3(), QStringLiteral("suggested: 4 (distance 0.00)"));
  EXPECT_EQ(Form->Edit1->selectedText(), QStringLiteral("4"));
  CtrlKey(Qt::Key_Left);
  EXPECT_EQ(Form->Edit1->selectedText(), QStringLiteral("5"));
  DoubleClick({13, 3});
  ASSERT_EQ(Form->DrawGridCharArea->Selection(), kFour2);
  EXPECT_EQ(Form->Edit1->selectedText(), QStringLiteral("4"));
  EXPECT_EQ(Form->Characters().ShowAssignedCharacters(), "45");
}

TEST_F(Suggestions, CtrlEnterAndEnterTakeTheSuggestionAsTyped) {
  StartOnPage();
  DoubleClick({1, 1});
  Label("5");
  Label("4");
  ASSERT_EQ(Form->Edit1->selectedText(), QStringLiteral("5"));
  // The table holds 5 already; a question about it, if one comes, is answered to go on.
  Dialogs.Otherwise = TBoxAnswer::Ignore;
  CtrlKey(Qt::Key_Return);
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), kFour2) << "taken, and on to the next glyph";
  ASSERT_EQ(Form->Edit1->selectedText(), QStringLiteral("4"));
  // Enter stores the 4 suggested over the 4 the table holds, after its question.
  const size_t Before = Dialogs.Boxes.size();
  QTest::keyClick(Form->Edit1, Qt::Key_Return);
  EXPECT_EQ(Dialogs.Boxes.size(), Before + 1);
  EXPECT_TRUE(ChooseInMemoMenu(QStringLiteral("Characters\u2026"))
                  .contains(QStringLiteral("Undo generate \"4\"")));
  EXPECT_EQ(Form->Characters().ShowAssignedCharacters(), "45");
}

TEST_F(Suggestions, TheCharactersWindowFramesPatternsThatLookLikeAnotherCharacter) {
  StartOnPage();
  DoubleClick({1, 1});
  Label("5");
  Label("4");
  Form->Edit1->selectAll();
  QTest::keyClicks(Form->Edit1, QStringLiteral("S"));  // the second 5 stored as S
  CtrlKey(Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  TCharactersWindow* Window = Form->CharactersWindow();
  ASSERT_NE(Window, nullptr);
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  QStringList Captions;
  for (int i = 0; i < Window->List->count(); ++i) Captions << Window->List->item(i)->text();
  // 5 and S look alike and neither outnumbers the other, so both are marked; 4 is not.
  EXPECT_EQ(Captions, (QStringList{QStringLiteral("4  52  3 \u00D7 5"),
                                   QStringLiteral("5  53  3 \u00D7 5\nlikely S"),
                                   QStringLiteral("S  83  3 \u00D7 5\nlikely 5")}));
  // Deleting S takes the marks away.
  QTest::mouseClick(Window->List->viewport(), Qt::LeftButton, {},
                    Window->List->visualItemRect(Window->List->item(2)).center());
  Dialogs.Answers = {TBoxAnswer::Yes};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  ASSERT_EQ(Window->List->count(), 2);
  EXPECT_EQ(Window->List->item(1)->text(), QStringLiteral("5  53  3 \u00D7 5"));
}

TEST_F(Suggestions, ExportSamplesWithoutLabelledPagesSaysSo) {
  StartOnPage();
  const QStringList Offered = ChooseInMemoMenu(QStringLiteral("Export samples\u2026"));
  EXPECT_TRUE(Offered.contains(QStringLiteral("Export samples\u2026")));
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(Dialogs.Boxes[0].Text, QStringLiteral("No page of this run has labels to export."));
}
