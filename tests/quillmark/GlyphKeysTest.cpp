// Glyphs in the window: a double-click selects one, Ctrl + Right and Ctrl + Left step through
// them, and Ctrl + Enter generates and steps on.
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <functional>

#include "WindowFixture.h"
#include "WindowTexts.h"

namespace {

// Line 1 (rows 1 to 5): the one-line page's i, 5 and 4; line 2 (rows 7 to 9): a square and a
// plus.
const std::vector<std::string> kPage = [] {
  std::vector<std::string> Rows = kOneLinePage;
  Rows.insert(Rows.end(), {
                              "..##....#......",  //
                              "..##...###.....",  //
                              "........#......",  //
                          });
  return Rows;
}();
constexpr TRect kI = kOneLineI;
constexpr TRect kFive = kOneLine5;
constexpr TRect kFour = kOneLine4;
constexpr TRect kSquare{2, 7, 3, 8};
constexpr TRect kPlus{7, 7, 9, 9};

QString FocusName() {
  const QWidget* W = QApplication::focusWidget();
  return W ? W->objectName() : QStringLiteral("(none)");
}

}  // namespace

inline void PrintTo(const TRect& Rect, std::ostream* Out) {
  *Out << "{" << Rect.Left << "," << Rect.Top << "," << Rect.Right << "," << Rect.Bottom << "}";
}

class LabellingGlyphs : public MainWindow {
 protected:
  // Shortcuts answer only in the active window.
  void StartOnPage(const std::vector<std::string>& Page = kPage) {
    Start();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Pick(Write(QStringLiteral("page.png"), PictureOf(Page)));
  }

  // How the double-click reaches the grid: after the second press, as Qt sends it from a
  // window system, or in place of the second press.
  enum TOrder { AfterSecondPress, InPlaceOfSecondPress };

  void DoubleClick(TPoint Cell, Qt::KeyboardModifiers Mods = {}, TOrder Order = AfterSecondPress) {
    QWidget* Port = Form->DrawGridCharArea->viewport();
    const QPoint At = CellCenter(Cell.X, Cell.Y);
    QTest::mousePress(Port, Qt::LeftButton, Mods, At);
    QTest::mouseRelease(Port, Qt::LeftButton, Mods, At);
    if (Order == AfterSecondPress) QTest::mousePress(Port, Qt::LeftButton, Mods, At);
    QTest::mouseDClick(Port, Qt::LeftButton, Mods, At);
    QTest::mouseRelease(Port, Qt::LeftButton, Mods, At);
    MoveOn(At);
  }

  void Click(TPoint Cell, Qt::KeyboardModifiers Mods = {}) {
    QWidget* Port = Form->DrawGridCharArea->viewport();
    const QPoint At = CellCenter(Cell.X, Cell.Y);
    QTest::mouseClick(Port, Qt::LeftButton, Mods, At);
    MoveOn(At);
  }

  // Moves the pointer over the grid near At. The pointer moves only when it goes elsewhere, and
  // it may stand where an earlier case left it; the first move makes sure it does.
  void MoveOn(QPoint At) {
    QWidget* Port = Form->DrawGridCharArea->viewport();
    QTest::mouseMove(Port, At);
    QTest::mouseMove(Port, At + QPoint(1, 1));
  }

  TRect Selection() const { return Form->DrawGridCharArea->Selection(); }
};

// A double-click on any ink cell of a glyph selects the glyph's rectangle, the size boxes follow
// at once and the focus goes to the character box; Ctrl adds the glyph to the selection.
TEST_F(LabellingGlyphs, DoubleClickOnInkSelectsItsGlyph) {
  StartOnPage();
  struct TCase {
    const char* Name;
    TRect Start;  // selected before
    TPoint Cell;
    Qt::KeyboardModifiers Mods;
    TRect Selection;
  };
  const TCase Cases[] = {
      {"the i's stem", {0, 0, 0, 0}, {1, 4}, {}, kI},
      {"the i's dot", {0, 0, 0, 0}, {1, 1}, {}, kI},
      {"the 5, a drag selected before", {2, 2, 12, 8}, {6, 2}, {}, kFive},
      {"the plus's arm", kI, {9, 8}, {}, kPlus},
      {"Ctrl adds the plus to the i", kI, {8, 8}, Qt::ControlModifier, {1, 1, 9, 9}},
      {"Ctrl adds the 4 to the 5", kFive, {11, 5}, Qt::ControlModifier, {4, 1, 11, 5}},
      {"Ctrl on a glyph inside the selection",
       {0, 0, 12, 9},
       {2, 8},
       Qt::ControlModifier,
       {0, 0, 12, 9}},
  };
  for (const TOrder Order : {AfterSecondPress, InPlaceOfSecondPress}) {
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << Case.Name << (Order == AfterSecondPress ? "" : ", bare"));
      Form->DrawGridCharArea->SetSelection(Case.Start);
      Form->ListBox1->setFocus();
      Form->CharX->setValue(0);
      Form->CharY->setValue(0);
      DoubleClick(Case.Cell, Case.Mods, Order);
      EXPECT_EQ(Selection(), Case.Selection);
      EXPECT_EQ(Form->CharX->value(), Case.Selection.Right - Case.Selection.Left + 1);
      EXPECT_EQ(Form->CharY->value(), Case.Selection.Bottom - Case.Selection.Top + 1);
      EXPECT_EQ(FocusName(), QStringLiteral("Edit1"));
      // Moving on over the grid after it starts no drag.
      QTest::mouseMove(Form->DrawGridCharArea->viewport(), CellCenter(13, 9));
      EXPECT_EQ(Selection(), Case.Selection);
    }
  }
}

// On a white cell, inside a glyph's rectangle or not, a double-click does what two single
// clicks do, with or without a modifier.
TEST_F(LabellingGlyphs, DoubleClickOnWhiteIsTwoClicks) {
  struct TCase {
    const char* Name;
    TPoint Cell;
    Qt::KeyboardModifiers Mods;
  };
  const TCase Cases[] = {
      {"inside the 5's rectangle", {5, 2}, {}},
      {"between the lines", {7, 6}, {}},
      {"Ctrl", {5, 4}, Qt::ControlModifier},
      {"Shift", {13, 3}, Qt::ShiftModifier},
  };
  for (const TOrder Order : {AfterSecondPress, InPlaceOfSecondPress}) {
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << Case.Name << (Order == AfterSecondPress ? "" : ", bare"));
      TRect Selections[2];
      QString Focus[2];
      int Sizes[2][2];
      for (const bool Double : {false, true}) {
        Form.reset();
        StartOnPage();
        Form->DrawGridCharArea->SetSelection({1, 1, 2, 2});
        Form->ListBox1->setFocus();
        if (Double) {
          DoubleClick(Case.Cell, Case.Mods, Order);
        } else {
          Click(Case.Cell, Case.Mods);
          Click(Case.Cell, Case.Mods);
        }
        Selections[Double] = Selection();
        Focus[Double] = FocusName();
        Sizes[Double][0] = Form->CharX->value();
        Sizes[Double][1] = Form->CharY->value();
      }
      EXPECT_EQ(Selections[true], Selections[false]);
      EXPECT_EQ(Focus[true], Focus[false]);
      EXPECT_EQ(Sizes[true][0], Sizes[false][0]);
      EXPECT_EQ(Sizes[true][1], Sizes[false][1]);
      if (!Case.Mods) {
        EXPECT_EQ(Selections[true], (TRect{Case.Cell.X, Case.Cell.Y, Case.Cell.X, Case.Cell.Y}));
      }
    }
  }
}

namespace {

void CtrlKey(Qt::Key Key, Qt::KeyboardModifiers Extra = {}) {
  QTest::keyClick(QApplication::focusWidget(), Key, Qt::ControlModifier | Extra);
}

}  // namespace

// Ctrl + Right and Ctrl + Left, from the grid or the character box, select the next or previous
// glyph in reading order: from the glyph the selection covers, or else from its top-left cell.
// The size boxes follow and the focus goes to the character box; at the ends nothing changes.
TEST_F(LabellingGlyphs, CtrlArrowsStepThroughTheGlyphsInReadingOrder) {
  StartOnPage();
  struct TStep {
    const char* Name;
    QWidget* FocusAt;  // where the focus stands before the key; null: where it is
    Qt::Key Key;
    Qt::KeyboardModifiers Extra;
    TRect Selection;
    const char* Focus;
  };
  QWidget* Grid = Form->DrawGridCharArea;
  QWidget* Edit = Form->Edit1;
  const TStep Steps[] = {
      {"nothing before the first cell", Grid, Qt::Key_Left, {}, {0, 0, 0, 0}, "DrawGridCharArea"},
      {"from the first cell to the i", Grid, Qt::Key_Right, {}, kI, "Edit1"},
      {"to the 5", nullptr, Qt::Key_Right, {}, kFive, "Edit1"},
      {"to the 4", Edit, Qt::Key_Right, {}, kFour, "Edit1"},
      {"on to the next line", Edit, Qt::Key_Right, Qt::KeypadModifier, kSquare, "Edit1"},
      {"to the plus", Grid, Qt::Key_Right, {}, kPlus, "Edit1"},
      {"nothing after the last", Grid, Qt::Key_Right, {}, kPlus, "DrawGridCharArea"},
      {"back to the square", Grid, Qt::Key_Left, {}, kSquare, "Edit1"},
      {"back over the line's start", Edit, Qt::Key_Left, {}, kFour, "Edit1"},
      {"back with the keypad", Edit, Qt::Key_Left, Qt::KeypadModifier, kFive, "Edit1"},
  };
  for (const TStep& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    if (Step.FocusAt) Step.FocusAt->setFocus();
    CtrlKey(Step.Key, Step.Extra);
    EXPECT_EQ(Selection(), Step.Selection);
    EXPECT_EQ(FocusName(), QLatin1String(Step.Focus));
    if (Step.Selection != TRect{0, 0, 0, 0}) {
      EXPECT_EQ(Form->CharX->value(), Step.Selection.Right - Step.Selection.Left + 1);
      EXPECT_EQ(Form->CharY->value(), Step.Selection.Bottom - Step.Selection.Top + 1);
    }
  }

  // A selection that covers no glyph steps from its top-left cell.
  struct TFromDrag {
    TPoint From, To;
    Qt::Key Key;
    TRect Selection;
  };
  const TFromDrag FromDrags[] = {
      {{5, 2}, {7, 8}, Qt::Key_Right, kFour},  // inside the 5: the next one
      {{5, 2}, {7, 8}, Qt::Key_Left, kFive},   // ... and back to it
      {{0, 6}, {3, 6}, Qt::Key_Right, kSquare},
      {{0, 6}, {3, 6}, Qt::Key_Left, kFour},
  };
  for (const TFromDrag& Case : FromDrags) {
    SCOPED_TRACE(testing::Message() << "drag from " << Case.From.X << "," << Case.From.Y);
    Drag(Case.From, Case.To);
    CtrlKey(Case.Key);
    EXPECT_EQ(Selection(), Case.Selection);
  }
}

// The memo keeps its own Ctrl + arrow word moves, and the selection stays.
TEST_F(LabellingGlyphs, CtrlArrowsInTheMemoMoveByWords) {
  StartOnPage();
  Form->MemoNeural->setPlainText(QStringLiteral("one two"));
  Form->MemoNeural->setFocus();
  Form->MemoNeural->moveCursor(QTextCursor::Start);
  CtrlKey(Qt::Key_Right);
  EXPECT_EQ(Form->MemoNeural->textCursor().position(), 4);
  CtrlKey(Qt::Key_Left);
  EXPECT_EQ(Form->MemoNeural->textCursor().position(), 0);
  EXPECT_EQ(Selection(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(FocusName(), QStringLiteral("MemoNeural"));
}

// A glyph far out of view is scrolled into it.
TEST_F(LabellingGlyphs, CtrlRightScrollsTheGlyphIntoView) {
  std::vector<std::string> Page(60, std::string(200, '.'));
  for (int y = 50; y < 54; ++y) Page[y].replace(170, 3, "###");
  StartOnPage(Page);
  TCharGridView* Grid = Form->DrawGridCharArea;
  Grid->setFocus();
  CtrlKey(Qt::Key_Right);
  ASSERT_EQ(Selection(), (TRect{170, 50, 172, 53}));
  const QRect Port = Grid->viewport()->rect();
  EXPECT_TRUE(Port.contains(Grid->visualRect(Grid->model()->index(50, 170))));
  EXPECT_TRUE(Port.contains(Grid->visualRect(Grid->model()->index(53, 172))));
}

// A page labelled with two keys per glyph, the character and Ctrl + Enter (main or keypad), or
// with one Ctrl + T line per text line, gives the same memo and files, byte for byte, as drags
// over the same glyphs with the button.
TEST_F(LabellingGlyphs, CtrlEnterAndCtrlTLabelAPageAsDragsDo) {
  const struct {
    TRect Glyph;
    const char* Character;
  } Labels[] = {{kI, "i"}, {kFive, "5"}, {kFour, "4"}, {kSquare, "o"}, {kPlus, "+"}};
  struct TRoad {
    QString Memo, Panel0;
    QByteArray Store, Export, RowCol, Box;
    TRect Last;
  } Roads[3];
  enum TWay { Drags, Keys, Transcript };
  for (const TWay Way : {Drags, Keys, Transcript}) {
    SCOPED_TRACE(Way == Drags ? "drags" : Way == Keys ? "keys" : "transcript");
    const bool ByKeys = Way == Keys;
    Form.reset();
    for (const char* Name : {"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"})
      QFile::remove(AppDir.filePath(QLatin1String(Name)));
    QFile::remove(Pictures.filePath(QStringLiteral("page.box")));
    StartOnPage();
    if (ByKeys) {
      Form->DrawGridCharArea->setFocus();
      CtrlKey(Qt::Key_Right);
      bool Keypad = false;
      for (const auto& Label : Labels) {
        ASSERT_EQ(Selection(), Label.Glyph);
        ASSERT_EQ(FocusName(), QStringLiteral("Edit1"));
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(Label.Character));
        if (Keypad)
          CtrlKey(Qt::Key_Enter, Qt::KeypadModifier);
        else
          CtrlKey(Qt::Key_Return);
        Keypad = !Keypad;
      }
      CtrlKey(Qt::Key_S);
    } else if (Way == Transcript) {
      Form->DrawGridCharArea->setFocus();
      Transcribe(QStringLiteral("i 5 4"));
      EXPECT_EQ(Selection(), kSquare) << "the glyph after the line";
      Transcribe(QStringLiteral("o+"));
      CtrlKey(Qt::Key_S);
    } else {
      for (const auto& Label : Labels) {
        Drag({Label.Glyph.Left, Label.Glyph.Top}, {Label.Glyph.Right, Label.Glyph.Bottom});
        Generate(QLatin1String(Label.Character));
      }
      QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
    }
    TRoad& Road = Roads[Way];
    Road.Memo = Form->MemoNeural->toPlainText();
    Road.Panel0 = Form->Panels[0]->text();
    Road.Store = Bytes("NEURAL.DAT");
    Road.Export = Bytes("NEURAL.TXT");
    Road.RowCol = Bytes("ROWCOL.TXT");
    QFile Box(Pictures.filePath(QStringLiteral("page.box")));
    Road.Box = Box.open(QIODevice::ReadOnly) ? Box.readAll() : QByteArray("(missing)");
    Road.Last = Selection();
    EXPECT_TRUE(Dialogs.Boxes.empty());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
  }
  EXPECT_EQ(Roads[Drags].Panel0, QStringLiteral("+45io"));
  // The page's labels beside it, edges counted from the bottom-left corner of its 10 rows.
  EXPECT_EQ(Roads[Drags].Box,
            "i 1 4 2 9 0\n5 4 4 7 9 0\n4 9 4 12 9 0\no 2 1 4 3 0\n+ 7 0 10 3 0\n");
  for (const TWay Way : {Keys, Transcript}) {
    SCOPED_TRACE(Way == Keys ? "keys" : "transcript");
    EXPECT_EQ(Roads[Way].Memo, Roads[Drags].Memo);
    EXPECT_EQ(Roads[Way].Panel0, Roads[Drags].Panel0);
    EXPECT_EQ(Roads[Way].Store, Roads[Drags].Store);
    EXPECT_EQ(Roads[Way].Export, Roads[Drags].Export);
    EXPECT_EQ(Roads[Way].RowCol, Roads[Drags].RowCol);
    EXPECT_EQ(Roads[Way].Box.toStdString(), Roads[Drags].Box.toStdString());
    EXPECT_EQ(Roads[Way].Last, kPlus);  // nothing after the last glyph
  }
}

// Ctrl + T refuses a line with a character that has no code, or with more characters than
// glyphs are left, with a box that says which, before anything changes; a line it labels is
// one undo step, and redo brings it back whole.
TEST_F(LabellingGlyphs, CtrlTRefusesWholeLinesAndUndoesALineAtOnce) {
  StartOnPage();
  Form->DrawGridCharArea->setFocus();
  const struct {
    const char* Line;
    QString Box;
  } Refusals[] = {
      {"i5\xe4\xb8\xad"
       "4",
       QStringLiteral("The transcript holds a character that has no code: ") +
           QString::fromUtf8("\xe4\xb8\xad")},
      {"i54 o+x", QStringLiteral("The transcript has 6 characters but only 5 glyphs are left.")},
  };
  for (const auto& Refusal : Refusals) {
    SCOPED_TRACE(Refusal.Line);
    const TRect Before = Selection();
    Dialogs.Boxes.clear();
    Transcribe(QString::fromUtf8(Refusal.Line));
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    // The line stays open to be mended; Escape closes it.
    ASSERT_EQ(QApplication::focusWidget(), Form->TranscriptLine);
    EXPECT_EQ(Form->TranscriptLine->text(), QString::fromUtf8(Refusal.Line));
    QTest::keyClick(Form->TranscriptLine, Qt::Key_Escape);
    EXPECT_FALSE(Form->TranscriptLine->isVisible());
    EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Error);
    EXPECT_EQ(Dialogs.Boxes[0].Text, Refusal.Box);
    EXPECT_EQ(Form->Characters().CharCount(), 0);
    EXPECT_TRUE(Form->MemoNeural->toPlainText().isEmpty());
    EXPECT_EQ(Selection(), Before);
  }

  Dialogs.Boxes.clear();
  Transcribe(QStringLiteral("i54"));
  Transcribe(QStringLiteral("o+"));
  const QString Memo = Form->MemoNeural->toPlainText();
  EXPECT_EQ(Form->Panels[0]->text(), QStringLiteral("+45io"));
  const struct {
    Qt::KeyboardModifiers Extra;
    const char* Panel0;
    TRect Selection;
  } Steps[] = {
      {{}, "45i", kSquare},
      {{}, "", kI},
      {Qt::ShiftModifier, "45i", kSquare},
      {Qt::ShiftModifier, "+45io", kPlus},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Panel0);
    CtrlKey(Qt::Key_Z, Step.Extra);
    EXPECT_EQ(Form->Panels[0]->text(), QLatin1String(Step.Panel0));
    EXPECT_EQ(Selection(), Step.Selection);
  }
  EXPECT_EQ(Form->MemoNeural->toPlainText(), Memo);
  EXPECT_TRUE(Dialogs.Boxes.empty());
}

// Enter asks about a character the table holds and labels the glyph only when the table step
// ran: not after an error or a declined overwrite (Cancel, the box's default); after an accepted
// one it does. Ctrl + Enter never asks: the table keeps its pattern, the glyph is labelled and
// the selection steps on. A single cell labels nothing, and the selection stays.
TEST_F(LabellingGlyphs, CtrlEnterLabelsAStoredCharacterWithoutAskingWhileEnterAsks) {
  // No picture yet: the error box, and the selection stays.
  Start();
  QApplication::setActiveWindow(Form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->Edit1->setFocus();
  CtrlKey(Qt::Key_Return);
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(Dialogs.Boxes[0].Icon, TBoxIcon::Error);
  EXPECT_EQ(Selection(), (TRect{0, 0, 0, 0}));
  Form.reset();
  Dialogs = TScriptedDialogs();

  StartOnPage({"#.###", "#.###", "....."});  // a bar and a block
  const TRect Bar{0, 0, 0, 1}, Block{2, 0, 4, 1};
  Form->DrawGridCharArea->setFocus();
  CtrlKey(Qt::Key_Right);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("l"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Selection(), Bar) << "plain Enter stays";
  EXPECT_EQ(Form->Characters().CharCount(), 1);
  EXPECT_EQ(Form->DrawGridCharArea->Labels(), (std::vector<TLabel>{{Bar, "l"}}));

  struct TCase {
    const char* Name;
    bool Ctrl;
    std::optional<TBoxAnswer> Answer;  // none: no box may come
    TRect Selection;
    int Blocks;  // memo line 2
    int Steps;   // the steps made: a table step, a label, or both in one
  };
  const TCase Cases[] = {
      {"Enter, Cancel: nothing changes", false, TBoxAnswer::Cancel, Bar, 1, 0},
      {"Enter, Ignore: overwritten and labelled", false, TBoxAnswer::Ignore, Bar, 2, 1},
      {"Ctrl + Enter: labelled, the pattern kept, on to the next", true, std::nullopt, Block, 2, 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form->DrawGridCharArea->SetSelection(Bar);
    Form->Edit1->setFocus();
    Dialogs.Boxes.clear();
    if (Case.Answer) Dialogs.Answers = {*Case.Answer};
    const std::string Table = TableText(Form->Characters());
    const int Steps = Form->Document().Steps().count();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("l"));
    if (Case.Ctrl)
      CtrlKey(Qt::Key_Return);
    else
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(Dialogs.Boxes.size(), Case.Answer ? 1u : 0u);
    if (Case.Answer) {
      EXPECT_EQ(Dialogs.Boxes[0].Default, TBoxAnswer::Cancel);
    }
    if (Case.Ctrl) {
      EXPECT_EQ(TableText(Form->Characters()), Table);
    }
    EXPECT_EQ(Selection(), Case.Selection);
    EXPECT_EQ(Form->MemoNeural->toPlainText().split(QLatin1Char('\n')).value(1),
              QString::number(Case.Blocks));
    EXPECT_EQ(Form->Document().Steps().count(), Steps + Case.Steps);
    // The bar keeps one label, the last one given.
    EXPECT_EQ(Form->DrawGridCharArea->Labels(), (std::vector<TLabel>{{Bar, "l"}}));
  }

  // A single cell stores nothing, so the selection stays.
  Form->DrawGridCharArea->SetSelection({3, 2, 3, 2});
  Form->Edit1->setFocus();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("m"));
  CtrlKey(Qt::Key_Return);
  EXPECT_EQ(Selection(), (TRect{3, 2, 3, 2}));
  EXPECT_FALSE(Form->Characters().Slot('m').Used);
  EXPECT_EQ(Form->DrawGridCharArea->Labels().size(), 1u);
}

// A line with a character the table holds asks nothing: it labels every glyph in one go, and
// one Ctrl + Z takes the line's labels and patterns back.
TEST_F(LabellingGlyphs, CtrlTLabelsRepeatedCharactersInOneGo) {
  StartOnPage();
  Form->DrawGridCharArea->setFocus();
  Transcribe(QStringLiteral("i5"));
  Transcribe(QStringLiteral("o5+"));
  EXPECT_TRUE(Dialogs.Boxes.empty());
  EXPECT_EQ(Form->Panels[0]->text(), QStringLiteral("+5io"));
  EXPECT_EQ(
      Form->DrawGridCharArea->Labels(),
      (std::vector<TLabel>{{kI, "i"}, {kFive, "5"}, {kFour, "o"}, {kSquare, "5"}, {kPlus, "+"}}));
  EXPECT_EQ(Selection(), kPlus);
  CtrlKey(Qt::Key_Z);
  EXPECT_EQ(Form->Panels[0]->text(), QStringLiteral("5i"));
  EXPECT_EQ(Form->DrawGridCharArea->Labels().size(), 2u);
  EXPECT_EQ(Selection(), kFour);
}

// Ctrl + T names its counts in words, one character and one glyph in the singular.
TEST_F(LabellingGlyphs, CtrlTRefusalCountsInTheSingularForOne) {
  StartOnPage();
  const struct {
    TPoint Cell;
    bool Ink;  // double-clicked to select its glyph, else clicked
    const char* Line;
    const char* Box;
  } Cases[] = {
      {{kPlus.Left + 1, kPlus.Top},
       true,
       "ab",
       "The transcript has 2 characters but only 1 glyph is left."},
      {{14, 9}, false, "a", "The transcript has 1 character but only 0 glyphs are left."},
      {{kFour.Left, kFour.Top},
       true,
       "abcd",
       "The transcript has 4 characters but only 3 glyphs are left."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    if (Case.Ink)
      DoubleClick(Case.Cell);
    else
      Click(Case.Cell);
    Dialogs.Boxes.clear();
    Transcribe(QLatin1String(Case.Line));
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, QLatin1String(Case.Box));
    QTest::keyClick(Form->TranscriptLine, Qt::Key_Escape);
  }
  EXPECT_EQ(Form->Characters().CharCount(), 0);
}

// A character outside the code page, typed or pasted into the character box, empties the box
// at once and says so in panel 2 with a beep: the character the box held before is not stored
// in its place. Ctrl + Enter, Enter and the button meet the question for an empty box, whose
// Cancel stores nothing, and a Ctrl + T line ended with Escape stores nothing either.
TEST_F(LabellingGlyphs, ACharacterOutsideTheCodePageEmptiesTheBox) {
  StartOnPage();
  const auto Type = [](const QString& Text) {
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(Text[0].unicode()), Text,
                        Qt::NoModifier);
  };
  const auto Paste = [](const QString& Text, Qt::Key Key, Qt::KeyboardModifiers Mods) {
    QGuiApplication::clipboard()->setText(Text);
    QTest::keyClick(QApplication::focusWidget(), Key, Mods);
  };
  const QString Omega = QString::fromUtf8("\xce\xa9");
  const struct {
    const char* Name;
    std::function<void()> Refused;
    QString Panel2;
  } Inputs[] = {
      {"typed", [&] { Type(Omega); }, Omega + QStringLiteral(" is not in the code page")},
      {"pasted with Ctrl + V", [&] { Paste(Omega, Qt::Key_V, Qt::ControlModifier); },
       Omega + QStringLiteral(" is not in the code page")},
      {"pasted with Shift + Insert", [&] { Paste(Omega, Qt::Key_Insert, Qt::ShiftModifier); },
       Omega + QStringLiteral(" is not in the code page")},
      {"a CJK character typed", [&] { Type(QString::fromUtf8("\xe4\xb8\xad")); },
       QString::fromUtf8("\xe4\xb8\xad is not in the code page")},
      // The box takes one half of a character beyond 16 bits, which has no name of its own.
      {"an emoji pasted",
       [&] { Paste(QString::fromUtf8("\xf0\x9f\x98\x80"), Qt::Key_V, Qt::ControlModifier); },
       QStringLiteral("\uFFFD is not in the code page")},
  };
  const struct {
    const char* Name;
    std::function<void()> Store;
    bool Asks;  // the question for an empty box
  } Stores[] = {
      {"Ctrl + Enter", [] { CtrlKey(Qt::Key_Return); }, true},
      {"Enter", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, true},
      {"the button", [this] { QTest::mouseClick(Form->Button2GenerateData, Qt::LeftButton); },
       true},
      {"Ctrl + T and Escape", [this] { Transcribe(QStringLiteral("i"), Qt::Key_Escape); }, false},
  };
  for (const auto& Input : Inputs) {
    for (const auto& Store : Stores) {
      SCOPED_TRACE(std::string(Input.Name) + ", then " + Store.Name);
      Form->Edit1->setText(QStringLiteral("C"));
      Form->Panels[2]->clear();
      DoubleClick({kI.Left, kI.Top + 2});
      ASSERT_EQ(FocusName(), QStringLiteral("Edit1"));
      ASSERT_EQ(Form->Edit1->selectedText(), QStringLiteral("C"));
      Dialogs = TScriptedDialogs();
      Input.Refused();
      EXPECT_EQ(Form->Edit1->text(), QString());
      EXPECT_EQ(Form->Panels[2]->text(), Input.Panel2);
      EXPECT_EQ(Dialogs.Beeps, 1);
      Store.Store();
      EXPECT_EQ(Form->Characters().CharCount(), 0);
      EXPECT_EQ(Form->MemoNeural->toPlainText(), QString());
      ASSERT_EQ(Dialogs.Boxes.size(), Store.Asks ? 1u : 0u);
      if (Store.Asks) {
        EXPECT_EQ(Dialogs.Boxes[0].Text, BoxText(kOverwriteQuestion));
      }
    }
  }
  // A character of the code page is taken as before.
  Dialogs = TScriptedDialogs();
  Form->Edit1->setFocus();
  Type(QString::fromUtf8("\xe2\x82\xac"));
  EXPECT_EQ(Form->Edit1->text(), QString::fromUtf8("\xe2\x82\xac"));
  EXPECT_EQ(Dialogs.Beeps, 0);
}
