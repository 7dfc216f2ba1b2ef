// The characters window: F2 or the memo's "Characters…" opens it over the table, it follows
// every change of the table, and Delete in it frees a slot as one more undo step.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "CharactersWindow.h"
#include "PatternText.h"
#include "Store.h"
#include "WindowFixture.h"

namespace {

// The 4 with a white row above it and a white column on its left, which "Save" takes away.
const TRect k4WithMargin{8, 0, 11, 5};

// The part of a tile that its drawing covers.
QImage DrawingIn(const QImage& Tile) {
  QRect Covered;
  for (int y = 0; y < Tile.height(); ++y)
    for (int x = 0; x < Tile.width(); ++x)
      if (qAlpha(Tile.pixel(x, y)) > 0) Covered |= QRect(x, y, 1, 1);
  return Tile.copy(Covered);
}

// A drawing as rows of '#' (dark) and '.' (light), rows separated by '/'.
std::string DrawingText(const QImage& Drawing) {
  std::string Text;
  for (int y = 0; y < Drawing.height(); ++y) {
    if (y > 0) Text += '/';
    for (int x = 0; x < Drawing.width(); ++x) Text += qGray(Drawing.pixel(x, y)) < 128 ? '#' : '.';
  }
  return Text;
}

}  // namespace

TEST(PatternTiles, DrawsInkDarkScaledToFitTheSide) {
  struct {
    const char* Name;
    const char* Pattern;
    int Side;
    const char* Drawing;
  } const Cases[] = {
      {"enlarged by the largest whole factor", "1 0 / 0 1 / 1 1", 6,
       "##../##../..##/..##/####/####"},
      {"a factor that does not divide the side", "1 0 / 0 1 / 1 1", 8,
       "##../##../..##/..##/####/####"},
      {"as large as the side", "0 1 1 / 1 0 0", 3, ".##/#.."},
      {"no ink", "0 / 0", 2, "./."},
      // Loaded cells may hold any value; all but 0 are ink.
      {"any value but 0 is ink", "5 -1 0", 3, "##."},
      // Each pixel shows the cell under its top-left corner.
      {"shrunk to fit", "1 0 0 1 / 0 1 1 0 / 0 0 1 1 / 1 1 0 0", 2, "#./.#"},
      {"shrunk, a thin side kept", "1 0 1 0 1 0 1 0", 4, "####"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TArea Cells = Pattern(Case.Pattern);
    const QImage Drawing =
        PatternDrawing(Cells, Case.Side, std::max(Cells.Width(), Cells.Height()));
    EXPECT_EQ(DrawingText(Drawing), Case.Drawing);
  }
  EXPECT_TRUE(PatternDrawing(TArea(), 64, 64).isNull());
}

class CharacterOverview : public MainWindow {
 protected:
  // Shortcuts answer only in the active window. The platform hands activation on later, so
  // any that is still on its way is let through first.
  void Activate(QWidget* Window) {
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(Window);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  }
  void StartOnPage() {
    Start();
    Activate(Form.get());
    Pick(Write(QStringLiteral("page.png"), PictureOf(kOneLinePage)));
  }
  // Selects Block, as a drag does, and generates Character with Enter in the character box.
  void GenerateBlock(const QString& Character, const TRect& Block) {
    Drag({Block.Left, Block.Top}, {Block.Right, Block.Bottom});
    ASSERT_EQ(QApplication::focusWidget(), Form->Edit1);
    QTest::keyClicks(Form->Edit1, Character);
    QTest::keyClick(Form->Edit1, Qt::Key_Return);
  }
  void Press(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Key, Mods);
  }
  // F2 where the focus stands; the characters window comes to the front.
  void PressF2() {
    Press(Qt::Key_F2);
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  }

  TCharactersWindow* Window() const { return Form->CharactersWindow(); }
  // The captions in the order shown.
  QStringList Captions() const {
    QStringList Texts;
    for (int Row = 0; Row < Window()->List->count(); ++Row)
      Texts << Window()->List->item(Row)->text();
    return Texts;
  }
  // Whether every item shows the drawing of its character's pattern as the table holds it, at
  // the scale of the longest side among them.
  void ExpectDrawingsOfTheTable() const {
    int Longest = 0;
    for (int Code = 0; Code < 256; ++Code) {
      if (!Form->Characters().Used(static_cast<uint8_t>(Code))) continue;
      const TArea Pattern = Form->Characters().Slot(static_cast<uint8_t>(Code)).Area;
      Longest = std::max({Longest, Pattern.Width(), Pattern.Height()});
    }
    for (int Row = 0; Row < Window()->List->count(); ++Row) {
      const QListWidgetItem* Item = Window()->List->item(Row);
      const auto Code = static_cast<uint8_t>(Item->data(Qt::UserRole).toInt());
      const QImage Drawing = PatternDrawing(Form->Characters().Slot(Code).Area, 64, Longest);
      const QImage Shown = DrawingIn(Item->icon().pixmap(QSize(64, 64)).toImage());
      EXPECT_EQ(DrawingText(Shown), DrawingText(Drawing)) << Item->text().toStdString();
    }
  }
  void ClickItem(int Row) {
    QListWidget* List = Window()->List;
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {},
                      List->visualItemRect(List->item(Row)).center());
  }

  // What the main window shows of the table.
  struct TShown {
    std::string Table;
    QString Memo, Panel0, Panel1, Title;
    friend bool operator==(const TShown&, const TShown&) = default;
    friend void PrintTo(const TShown& S, std::ostream* Out) {
      *Out << S.Table << "\n"
           << S.Memo.toStdString() << "\n[" << S.Panel0.toStdString() << "] ["
           << S.Panel1.toStdString() << "] " << S.Title.toStdString();
    }
  };
  TShown Shown() const {
    return {TableText(Form->Characters()), Form->MemoNeural->toPlainText(), Form->Panels[0]->text(),
            Form->Panels[1]->text(), Caption()};
  }
};

// F2 opens the window whichever of the grid, the character box and the memo has the focus,
// and changes nothing else; a second F2 brings back the same window, and closing the main
// window closes it.
TEST_F(CharacterOverview, F2OpensTheWindowFromAnyControl) {
  StartOnPage();
  GenerateBlock(QStringLiteral("i"), kOneLineI);
  GenerateBlock(QStringLiteral("5"), kOneLine5);
  const TShown Before = Shown();
  QWidget* const Controls[] = {Form->DrawGridCharArea, Form->Edit1, Form->MemoNeural};
  TCharactersWindow* First = nullptr;
  for (QWidget* Control : Controls) {
    SCOPED_TRACE(Control->objectName().toStdString());
    if (Window()) Window()->close();
    Activate(Form.get());
    Control->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Control);
    PressF2();
    if (!First) First = Window();
    EXPECT_EQ(Window(), First);
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Characters"));
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("5  53  3 \u00D7 5"),
                                       QStringLiteral("i  105  1 \u00D7 5")}));
    EXPECT_EQ(Shown(), Before);
  }
  ExpectDrawingsOfTheTable();
  Form->close();
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(Dialogs.Boxes.empty());
}

// A right-click in the memo shows the text box's own entries, then the undo and redo of the
// history's steps, and "Characters…" last.
TEST_F(CharacterOverview, MemoMenuOffersCharactersBesideItsOwnEntries) {
  StartOnPage();
  GenerateBlock(QStringLiteral("i"), kOneLineI);
  QStringList Standard;
  {
    const std::unique_ptr<QMenu> Own(Form->MemoNeural->createStandardContextMenu());
    for (const QAction* Action : Own->actions())
      if (!Action->isSeparator()) Standard << Action->text();
  }
  ASSERT_FALSE(Standard.isEmpty());
  const QStringList Expected =
      Standard + QStringList{QStringLiteral("Undo generate \"i\""), QStringLiteral("Redo"),
                             QStringLiteral("Characters\u2026"),
                             QStringLiteral("Export samples\u2026")};
  EXPECT_EQ(ChooseInMemoMenu(QStringLiteral("Characters\u2026")), Expected);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("i  105  1 \u00D7 5")});
}

// The memo menu's undo and redo name the step they take back or do again, a line of Ctrl + T
// and a delete one step each, and do it as the keys do.
TEST_F(CharacterOverview, MemoMenuUndoesAndRedoesTheStepItNames) {
  StartOnPage();
  GenerateBlock(QStringLiteral("i"), kOneLineI);
  const std::string One = TableText(Form->Characters());
  Drag({kOneLine5.Left, kOneLine5.Top}, {kOneLine5.Right, kOneLine5.Bottom});
  Transcribe(QStringLiteral("54"));
  const std::string Three = TableText(Form->Characters());
  ASSERT_EQ(Form->Panels[0]->text(), QStringLiteral("45i"));
  const auto Offers = [](const QStringList& Offered, const char* Undo, const char* Redo) {
    EXPECT_TRUE(Offered.contains(QString::fromUtf8(Undo))) << Offered.join(" | ").toStdString();
    EXPECT_TRUE(Offered.contains(QString::fromUtf8(Redo))) << Offered.join(" | ").toStdString();
  };
  auto* RedoEntry = Form->findChild<QAction*>(QStringLiteral("RedoAction"));
  ASSERT_NE(RedoEntry, nullptr);
  EXPECT_FALSE(RedoEntry->isEnabled());

  Offers(ChooseInMemoMenu(QStringLiteral("Undo generate \"54\"")), "Undo generate \"54\"", "Redo");
  EXPECT_EQ(TableText(Form->Characters()), One);
  Offers(ChooseInMemoMenu(QStringLiteral("Redo generate \"54\"")), "Undo generate \"i\"",
         "Redo generate \"54\"");
  EXPECT_EQ(TableText(Form->Characters()), Three);

  Activate(Form.get());
  Form->ListBox1->setFocus();
  PressF2();
  ClickItem(0);
  Dialogs.Answers = {TBoxAnswer::Yes};
  Press(Qt::Key_Delete);
  ASSERT_FALSE(Form->Characters().Used('4'));
  Activate(Form.get());
  Offers(ChooseInMemoMenu(QStringLiteral("Undo delete \"4\"")), "Undo delete \"4\"", "Redo");
  EXPECT_EQ(TableText(Form->Characters()), Three);
  Offers(ChooseInMemoMenu(QStringLiteral("Redo delete \"4\"")), "Undo generate \"54\"",
         "Redo delete \"4\"");
  EXPECT_FALSE(Form->Characters().Used('4'));
  EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
}

// While open, the window follows "Generate data", its undo and redo, and "Save", which
// reshapes the patterns in the table.
TEST_F(CharacterOverview, FollowsEveryChangeOfTheTable) {
  StartOnPage();
  GenerateBlock(QStringLiteral("i"), kOneLineI);
  PressF2();
  Activate(Form.get());
  GenerateBlock(QStringLiteral("4"), k4WithMargin);
  const QStringList Two = {QStringLiteral("4  52  4 \u00D7 6"),
                           QStringLiteral("i  105  1 \u00D7 5")};
  EXPECT_EQ(Captions(), Two);
  Dialogs.Answers = {TBoxAnswer::Ignore};
  GenerateBlock(QStringLiteral("i"), kOneLine5);  // the i becomes the 5's pattern
  EXPECT_EQ(Captions(), (QStringList{Two[0], QStringLiteral("i  105  3 \u00D7 5")}));
  ExpectDrawingsOfTheTable();
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Captions(), Two);
  ExpectDrawingsOfTheTable();
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Captions(), QStringList{Two[1]});
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Captions(), Two);
  ExpectDrawingsOfTheTable();

  const std::string Unsaved = PatternText(Form->Characters().Slot('4').Area);
  QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
  ASSERT_NE(PatternText(Form->Characters().Slot('4').Area), Unsaved);
  ExpectDrawingsOfTheTable();
  EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
}

// Delete asks first: No keeps the character, Yes frees its slot, lowers the count and the
// memo's block count and refreshes panel 0. Ctrl + Z in the main window brings back exactly
// what was there; Ctrl + Shift + Z deletes it again.
TEST_F(CharacterOverview, DeleteFreesTheSlotAsOneUndoStep) {
  StartOnPage();
  GenerateBlock(QStringLiteral("i"), kOneLineI);
  GenerateBlock(QStringLiteral("5"), kOneLine5);
  GenerateBlock(QStringLiteral("4"), kOneLine4);
  Press(Qt::Key_S, Qt::ControlModifier);
  const TShown Before = Shown();
  ASSERT_EQ(Before.Title, QStringLiteral("Quillmark"));
  ASSERT_EQ(Before.Memo.split(QLatin1Char('\n')).at(1), QStringLiteral("3"));
  PressF2();
  ClickItem(0);
  Press(Qt::Key_Right);  // from the 4 on to the 5
  ASSERT_EQ(Window()->SelectedCode(), std::optional<uint8_t>('5'));

  Dialogs.Answers = {TBoxAnswer::No};
  Press(Qt::Key_Delete);
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  const TScriptedDialogs::TBox& Box = Dialogs.Boxes[0];
  EXPECT_EQ(Box.Text, QStringLiteral("Delete the character \"5\" (53)?"));
  EXPECT_EQ(Box.Buttons, TBoxButtons::YesNo);
  EXPECT_EQ(Box.Default, TBoxAnswer::No);
  EXPECT_EQ(Shown(), Before);
  EXPECT_EQ(Captions().size(), 3);

  Dialogs.Answers = {TBoxAnswer::Yes};
  Press(Qt::Key_Delete);
  const TShown Deleted = Shown();
  EXPECT_FALSE(Form->Characters().Used('5'));
  EXPECT_EQ(Form->Characters().CharCount(), 2);
  EXPECT_EQ(Form->Characters().MaxX(), 3);
  QStringList Lines = Before.Memo.split(QLatin1Char('\n'));
  Lines[1] = QStringLiteral("2");
  EXPECT_EQ(Deleted.Memo, Lines.join(QLatin1Char('\n')));
  EXPECT_EQ(Deleted.Panel0, QStringLiteral("4i"));
  EXPECT_EQ(Deleted.Panel1, Before.Panel1);
  EXPECT_EQ(Deleted.Title, QStringLiteral("Quillmark*"));
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("4  52  3 \u00D7 5"),
                                     QStringLiteral("i  105  1 \u00D7 5")}));

  Activate(Form.get());
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Shown(), Before);
  EXPECT_EQ(Captions().size(), 3);
  ExpectDrawingsOfTheTable();
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Shown(), Deleted);
  EXPECT_EQ(Captions().size(), 2);
  EXPECT_EQ(Dialogs.Boxes.size(), 2u);
  EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
}

// Every tile draws its pattern at one scale, the one that fits the longest side of them all: an
// e of 15 x 16 stands as wide as a b of 15 x 22 and a dash of 15 x 4 beside it, all grow again
// when the b is gone and shrink when a W of 120 x 100 comes. Each tile holds its drawing and
// its whole caption, however high the drawings reach, however long the caption, and whatever
// tile the window was opened on.
TEST_F(CharacterOverview, TilesShareOneScaleAndShowTheirCaptionsWhole) {
  Start();
  Activate(Form.get());
  std::vector<std::string> Rows(125, std::string(120, '.'));
  const auto Block = [&](const TRect& Rect) {
    for (int y = Rect.Top; y <= Rect.Bottom; ++y)
      for (int x = Rect.Left; x <= Rect.Right; ++x) Rows[y][x] = '#';
  };
  const TRect E{0, 0, 14, 15}, B{20, 0, 34, 21}, Dash{40, 0, 54, 3}, W{0, 25, 119, 124};
  for (const TRect& Rect : {E, B, Dash, W}) Block(Rect);
  Pick(Write(QStringLiteral("eb-.png"), PictureOf(Rows)));
  GenerateBlock(QStringLiteral("-"), Dash);
  PressF2();
  Activate(Form.get());
  GenerateBlock(QStringLiteral("e"), E);
  GenerateBlock(QStringLiteral("b"), B);
  QListWidget* List = Window()->List;
  // The drawings' sizes in pixels, in the order shown.
  const auto Drawn = [&] {
    QStringList Sizes;
    for (int Row = 0; Row < List->count(); ++Row) {
      const QSize Size = DrawingIn(List->item(Row)->icon().pixmap(QSize(64, 64)).toImage()).size();
      Sizes << QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height());
    }
    return Sizes.join(QLatin1Char(' '));
  };
  const auto ExpectWholeCaptions = [&] {
    for (int Row = 0; Row < List->count(); ++Row) {
      SCOPED_TRACE(List->item(Row)->text().toStdString());
      const QRect Place = List->visualItemRect(List->item(Row));
      const QRect Caption = List->fontMetrics().boundingRect(
          QRect(0, 0, List->gridSize().width(), 1000), Qt::TextWordWrap, List->item(Row)->text());
      EXPECT_GE(Place.width(), Caption.width());
      EXPECT_GE(Place.height(), 64 + Caption.height());
      EXPECT_LE(Place.height(), List->gridSize().height());
    }
  };
  ASSERT_EQ(Captions(), (QStringList{QStringLiteral("-  45  15 \u00D7 4"),
                                     QStringLiteral("b  98  15 \u00D7 22"),
                                     QStringLiteral("e  101  15 \u00D7 16")}));
  EXPECT_EQ(Drawn(), QStringLiteral("30x8 30x44 30x32"));
  ExpectDrawingsOfTheTable();
  ExpectWholeCaptions();

  PressF2();
  ClickItem(1);
  Dialogs.Answers = {TBoxAnswer::Yes};
  Press(Qt::Key_Delete);
  ASSERT_EQ(Captions().size(), 2);
  EXPECT_EQ(Drawn(), QStringLiteral("60x16 60x64"));
  ExpectWholeCaptions();

  Activate(Form.get());
  GenerateBlock(QStringLiteral("W"), W);
  ASSERT_EQ(Captions().at(1), QStringLiteral("W  87  120 \u00D7 100"));
  EXPECT_EQ(Drawn(), QStringLiteral("8x2 64x53 8x8"));
  ExpectWholeCaptions();
}

// Right after F2 the first character is selected, so Delete asks about it at once; after a
// delete the character that takes its place is selected.
TEST_F(CharacterOverview, DeleteActsOnTheCurrentCharacterAtOnce) {
  StartOnPage();
  GenerateBlock(QStringLiteral("i"), kOneLineI);
  GenerateBlock(QStringLiteral("5"), kOneLine5);
  PressF2();
  EXPECT_EQ(Window()->SelectedCode(), std::optional<uint8_t>('5'));
  Dialogs.Answers = {TBoxAnswer::Yes, TBoxAnswer::Yes};
  Press(Qt::Key_Delete);
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("i  105  1 \u00D7 5")});
  EXPECT_EQ(Window()->SelectedCode(), std::optional<uint8_t>('i'));
  Press(Qt::Key_Delete);
  EXPECT_EQ(Form->Characters().UsedCount(), 0);
  ASSERT_EQ(Dialogs.Boxes.size(), 2u);
  EXPECT_EQ(Dialogs.Boxes[0].Text, QStringLiteral("Delete the character \"5\" (53)?"));
  EXPECT_EQ(Dialogs.Boxes[1].Text, QStringLiteral("Delete the character \"i\" (105)?"));
}

// A delete sets the maxima to the largest pattern left, as a start-up load of the store would:
// panel 1 shows them and "Save" pads every pattern to them. Undo and redo of the delete, and of
// a generate after it, bring back the maxima of each state.
TEST_F(CharacterOverview, DeleteSetsTheMaximaToTheLargestPatternLeft) {
  StartOnPage();
  GenerateBlock(QStringLiteral("i"), kOneLineI);
  GenerateBlock(QStringLiteral("4"), k4WithMargin);
  const auto Maxima = [this] {
    return std::to_string(Form->Characters().MaxX()) + "x" +
           std::to_string(Form->Characters().MaxY()) + " " + Form->Panels[1]->text().toStdString();
  };
  ASSERT_EQ(Maxima(), "4x6 Max Y:  6 X 4");
  PressF2();
  ClickItem(0);
  Dialogs.Answers = {TBoxAnswer::Yes};
  Press(Qt::Key_Delete);
  ASSERT_FALSE(Form->Characters().Used('4'));
  EXPECT_EQ(Maxima(), "1x5 Max Y:  5 X 1");
  Activate(Form.get());
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Bytes("NEURAL.TXT"), QByteArray("1 5 8\r\n1\r\n1\r\n0\r\n1\r\n1\r\n1\r\n"
                                            "0 0 0 0 0 0 0 0 Actual Ch: i\r\n"));
  TCharacterTable Loaded;
  ReadStore(Loaded, AppDir.path().toStdString());
  EXPECT_EQ(Loaded.MaxX(), Form->Characters().MaxX());
  EXPECT_EQ(Loaded.MaxY(), Form->Characters().MaxY());

  GenerateBlock(QStringLiteral("5"), kOneLine5);
  EXPECT_EQ(Maxima(), "3x5 Max Y:  5 X 3");
  const char* const Back[] = {"1x5 Max Y:  5 X 1", "4x6 Max Y:  6 X 4", "1x5 Max Y:  5 X 1"};
  for (const char* Expected : Back) {
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Maxima(), Expected);
  }
  const char* const Again[] = {"4x6 Max Y:  6 X 4", "1x5 Max Y:  5 X 1", "3x5 Max Y:  5 X 3"};
  for (const char* Expected : Again) {
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Maxima(), Expected);
  }
  EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
}

// After a delete the user may edit the memo: undo and redo of the delete leave the count alone
// once it is no longer the one the delete wrote, and follow it where the user moved it, while
// the character goes back and forth.
TEST_F(CharacterOverview, DeleteUndoTouchesOnlyTheCountItWrote) {
  const struct {
    const char* Name;
    std::function<void(QPlainTextEdit*)> Edit;
    bool CountFirst;  // the count stands on line 1 now; undo raises it there
  } Edits[] = {
      {"the count edited",
       [](QPlainTextEdit* Memo) {
         QTest::keyClick(Memo, Qt::Key_Home, Qt::ControlModifier);
         QTest::keyClick(Memo, Qt::Key_Down);
         QTest::keyClick(Memo, Qt::Key_End);
         QTest::keyClicks(Memo, " blocks");
       },
       false},
      {"the first line taken out",
       [](QPlainTextEdit* Memo) {
         QTest::keyClick(Memo, Qt::Key_Home, Qt::ControlModifier);
         QTest::keyClick(Memo, Qt::Key_Down, Qt::ShiftModifier);
         QTest::keyClick(Memo, Qt::Key_Delete);
       },
       true},
  };
  for (const auto& Edit : Edits) {
    SCOPED_TRACE(Edit.Name);
    Form.reset();
    StartOnPage();
    GenerateBlock(QStringLiteral("i"), kOneLineI);
    GenerateBlock(QStringLiteral("5"), kOneLine5);
    const TShown Before = Shown();
    PressF2();
    ClickItem(0);
    Dialogs.Answers = {TBoxAnswer::Yes};
    Press(Qt::Key_Delete);
    const TShown Deleted = Shown();
    Activate(Form.get());
    Form->MemoNeural->setFocus();
    Edit.Edit(Form->MemoNeural);
    const QString Edited = Form->MemoNeural->toPlainText();
    ASSERT_NE(Edited, Deleted.Memo);
    Form->ListBox1->setFocus();
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TableText(Form->Characters()), Before.Table);
    EXPECT_EQ(Form->MemoNeural->toPlainText(),
              Edit.CountFirst ? QStringLiteral("2") + Edited.mid(Edited.indexOf(QLatin1Char('\n')))
                              : Edited);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(TableText(Form->Characters()), Deleted.Table);
    EXPECT_EQ(Form->MemoNeural->toPlainText(), Edited);
  }
}
