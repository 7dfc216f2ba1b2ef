// Suggestions and the export from the page labels of a run: labels of a picture picked earlier
// suggest on the next one, without the table, and "Export samples…" writes them.
#include <QDir>
#include <QLabel>

#include "CharactersWindow.h"
#include "WindowFixture.h"

namespace {

// A 5 and a 4, each 3 x 5.
const std::vector<std::string> kPage = {
    ".........",  //
    ".###.#.#.",  //
    "...#.#.#.",  //
    ".###.###.",  //
    ".#.....#.",  //
    ".###...#.",  //
    ".........",  //
};

void Key(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
  QTest::keyClick(QApplication::focusWidget(), Key, Mods);
}

class SuggestionsOnPages : public MainWindow {
 protected:
  void SetUp() override {
    Start();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    First = Write(QStringLiteral("first.png"), PictureOf(kPage));
    Second = Write(QStringLiteral("second.png"), PictureOf(kPage));
  }
  void DoubleClick(TPoint Cell) {
    QWidget* Port = Form->DrawGridCharArea->viewport();
    const QPoint At = CellCenter(Cell.X, Cell.Y);
    QTest::mouseClick(Port, Qt::LeftButton, {}, At);
    QTest::mouseDClick(Port, Qt::LeftButton, {}, At);
  }
  // The first page's 5 and 4 labelled by keys: the character, then Ctrl + Enter.
  void LabelFirstPage() {
    Pick(First);
    DoubleClick({1, 1});
    for (const char* Character : {"5", "4"}) {
      Form->Edit1->selectAll();
      QTest::keyClicks(Form->Edit1, QLatin1String(Character));
      Key(Qt::Key_Return, Qt::ControlModifier);
    }
  }
  QString First, Second;
};

}  // namespace

TEST_F(SuggestionsOnPages, LabelsOfAnEarlierPictureSuggestWithoutTheTable) {
  LabelFirstPage();
  // The table's 5 goes; the label it was generated with stays.
  Key(Qt::Key_F2);
  TCharactersWindow* Window = Form->CharactersWindow();
  ASSERT_NE(Window, nullptr);
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  QTest::mouseClick(Window->List->viewport(), Qt::LeftButton, {},
                    Window->List->visualItemRect(Window->List->item(1)).center());
  Dialogs.Answers = {TBoxAnswer::Yes};
  Key(Qt::Key_Delete);
  ASSERT_EQ(Form->Characters().ShowAssignedCharacters(), "4");
  QApplication::setActiveWindow(Form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

  Pick(Second);
  DoubleClick({1, 1});
  EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("suggested: 5 (distance 0.00)"));
  EXPECT_EQ(Form->Edit1->selectedText(), QStringLiteral("5"));
}

TEST_F(SuggestionsOnPages, ExportSamplesWritesTheLabelsOfTheRunToTheFolderChosen) {
  LabelFirstPage();
  Pick(Second);
  QTemporaryDir Out;
  const QString Set = Out.filePath(QStringLiteral("set"));
  Dialogs.Folders = {Set};
  ChooseInMemoMenu(QStringLiteral("Export samples\u2026"));
  EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(' ').toStdString();
  EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("2 samples exported to ") + Set);
  QFile List(Set + QStringLiteral("/labels.csv"));
  ASSERT_TRUE(List.open(QIODevice::ReadOnly));
  EXPECT_EQ(List.readAll(), ("file,char,code,picture,left,top,width,height\r\n"
                             "images/53/first-1.png,5,53," +
                             First.toUtf8() +
                             ",1,1,3,5\r\n"
                             "images/52/first-2.png,4,52," +
                             First.toUtf8() + ",5,1,3,5\r\n"));
  EXPECT_TRUE(QFileInfo::exists(Set + QStringLiteral("/samples-idx3-ubyte")));
  // The same folder again holds the export now, and is refused.
  Dialogs.Folders = {Set};
  ChooseInMemoMenu(QStringLiteral("Export samples\u2026"));
  ASSERT_EQ(Dialogs.Errors.size(), 1);
  EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("Directory not empty")))
      << Dialogs.Errors[0].toStdString();
}

TEST_F(SuggestionsOnPages, CtrlDownSuggestsForTheNextGlyphWithoutALabel) {
  LabelFirstPage();
  Pick(Second);
  Form->DrawGridCharArea->SetSelection({0, 0, 0, 0});
  Form->DrawGridCharArea->setFocus();
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), (TRect{1, 1, 3, 5}));
  EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("suggested: 5 (distance 0.00)"));
  EXPECT_EQ(Form->Edit1->selectedText(), QStringLiteral("5"));
}
