// The keyboard's ways to the window's handlers, and the grid's zoom.
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>

#include "WindowFixture.h"

namespace {

// What a road through the window leaves behind.
struct TRoadResult {
  std::vector<QString> Boxes;
  QStringList Errors;
  QString Memo, Panel0, Panel1;
  QByteArray Store, Export, RowCol;
};

}  // namespace

// Shortcuts answer only in the active window.
class KeysAndZoom : public MainWindow {
 protected:
  void StartActive(TDialogs* With = nullptr) {
    Start(With);
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
};

// One road by the buttons, the same road by the keys: Enter (main and keypad) in the character
// box generates, Ctrl+S saves wherever the focus is; boxes, memo, panels and files agree.
TEST_F(KeysAndZoom, EnterAndCtrlSTakeTheButtonsRoad) {
  enum TWay { Buttons, Keys };
  TRoadResult Results[2];
  for (const TWay Way : {Buttons, Keys}) {
    SCOPED_TRACE(Way == Buttons ? "buttons" : "keys");
    Form.reset();
    Dialogs = TScriptedDialogs();
    for (const char* Name : {"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"})
      QFile::remove(AppDir.filePath(QLatin1String(Name)));
    StartActive();
    // Each step names where the focus stands for Ctrl+S; the button road clicks instead.
    auto Save = [&](QWidget* FocusAt) {
      if (Way == Buttons) return QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
      FocusAt->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    };
    auto GenerateAs = [&](const char* Character, Qt::Key Enter, Qt::KeyboardModifiers Mods) {
      QTest::keyClicks(Form->Edit1, QLatin1String(Character));
      if (Way == Buttons) return QTest::mouseClick(Form->Button2GenerateData, Qt::LeftButton);
      ASSERT_EQ(QApplication::focusWidget(), Form->Edit1);
      QTest::keyClick(Form->Edit1, Enter, Mods);
    };
    Save(Form->ListBox1);  // nothing generated yet: its box
    Pick(Sample("LT-small.gif"));
    Drag({2, 2}, {4, 5});
    GenerateAs("L", Qt::Key_Return, Qt::NoModifier);
    Drag({8, 5}, {6, 2});
    GenerateAs("T", Qt::Key_Enter, Qt::KeypadModifier);
    GenerateAs("L", Qt::Key_Return, Qt::NoModifier);  // already there: its box, Cancel
    Save(Form->MemoNeural);
    TRoadResult& R = Results[Way];
    for (const TScriptedDialogs::TBox& Box : Dialogs.Boxes) R.Boxes.push_back(Box.Text);
    R.Errors = Dialogs.Errors;
    R.Memo = Form->MemoNeural->toPlainText();
    R.Panel0 = Form->Panels[0]->text();
    R.Panel1 = Form->Panels[1]->text();
    R.Store = Bytes("NEURAL.DAT");
    R.Export = Bytes("NEURAL.TXT");
    R.RowCol = Bytes("ROWCOL.TXT");
  }
  const TRoadResult& B = Results[Buttons];
  const TRoadResult& K = Results[Keys];
  ASSERT_EQ(B.Boxes.size(), 2u);  // the road itself is the one meant
  EXPECT_EQ(B.Panel0, QStringLiteral("LT"));
  EXPECT_TRUE(B.Errors.isEmpty());
  EXPECT_EQ(K.Boxes, B.Boxes);
  EXPECT_EQ(K.Errors, B.Errors);
  EXPECT_EQ(K.Memo, B.Memo);
  EXPECT_EQ(K.Panel0, B.Panel0);
  EXPECT_EQ(K.Panel1, B.Panel1);
  EXPECT_EQ(K.Store, B.Store);
  EXPECT_EQ(K.Export, B.Export);
  EXPECT_EQ(K.RowCol, B.RowCol);
}

namespace {

// Ctrl + wheel notches sent to the grid at the viewport point At.
void CtrlWheel(TCharGridView* Grid, QPoint At, int Notches) {
  for (int i = 0; i < std::abs(Notches); ++i) {
    QWheelEvent Wheel(At, Grid->viewport()->mapToGlobal(At), QPoint(),
                      QPoint(0, Notches > 0 ? 120 : -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid->viewport(), &Wheel);
  }
}

}  // namespace

// At every size a drag selects the cells under the pointer, and the zoom keeps its anchor cell:
// the one under the pointer for the wheel, the current one for the keys. Ctrl+0 goes back to 20.
TEST_F(KeysAndZoom, ZoomKeepsThePointerOnItsCell) {
  StartActive();
  QImage Page(300, 200, QImage::Format_RGB32);
  Page.fill(Qt::white);
  Pick(Write(QStringLiteral("page.png"), Page));
  TCharGridView* Grid = Form->DrawGridCharArea;
  enum TGesture { None, Keys, Wheel };
  struct TCase {
    const char* Name;
    TGesture Gesture;
    Qt::Key Key;
    int Steps;  // key presses or wheel notches, up when positive
    int CellSize, Section;
  };
  const TCase Cases[] = {
      {"unzoomed", None, Qt::Key_unknown, 0, 20, 21},
      {"Ctrl+- to the smallest", Keys, Qt::Key_Minus, 20, 2, 2},
      {"Ctrl++ to the largest", Keys, Qt::Key_Plus, 20, 40, 41},
      {"Ctrl+= one step", Keys, Qt::Key_Equal, 1, 24, 25},
      {"Ctrl+wheel down to the smallest", Wheel, Qt::Key_unknown, -20, 2, 2},
      {"Ctrl+wheel down to the first lined size", Wheel, Qt::Key_unknown, -8, 4, 5},
      {"Ctrl+wheel up to the largest", Wheel, Qt::Key_unknown, 20, 40, 41},
  };
  const TPoint Anchor{150, 100};
  const TPoint To{152, 101};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Grid->SetSelection({Anchor.X, Anchor.Y, Anchor.X, Anchor.Y});
    Grid->scrollTo(Grid->model()->index(Anchor.Y, Anchor.X), QAbstractItemView::PositionAtCenter);
    const QPoint Pointer = CellCenter(Anchor.X, Anchor.Y);
    QTest::mouseMove(Grid->viewport(), Pointer);
    if (Case.Gesture == Keys)
      for (int i = 0; i < Case.Steps; ++i)
        QTest::keyClick(QApplication::focusWidget(), Case.Key, Qt::ControlModifier);
    if (Case.Gesture == Wheel) CtrlWheel(Grid, Pointer, Case.Steps);

    ASSERT_EQ(Grid->CellSize(), Case.CellSize);
    EXPECT_EQ(Grid->columnWidth(0), Case.Section);
    EXPECT_EQ(Grid->rowHeight(0), Case.Section);
    const QRect AnchorRect = Grid->visualRect(Grid->model()->index(Anchor.Y, Anchor.X));
    EXPECT_EQ(AnchorRect.size(), QSize(Case.CellSize, Case.CellSize));
    if (Case.Gesture == Wheel) {
      EXPECT_EQ(Grid->MouseCoord(Pointer), Anchor);
      EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("X: 150, Y: 100"));
    } else {
      EXPECT_TRUE(Grid->viewport()->rect().contains(AnchorRect));
    }

    ASSERT_TRUE(
        Grid->viewport()->rect().contains(Grid->visualRect(Grid->model()->index(To.Y, To.X))));
    Drag(To, Anchor);
    EXPECT_EQ(Grid->Selection(), (TRect{150, 100, 152, 101}));
    EXPECT_EQ(Form->CharX->value(), 3);
    EXPECT_EQ(Form->CharY->value(), 2);
    EXPECT_EQ(Form->Panels[2]->text(), QStringLiteral("X: 150, Y: 100"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Grid->CellSize(), 20);
    EXPECT_EQ(Grid->columnWidth(0), 21);
  }
}

namespace {

// Names of the controls that the focus visits, for readable failures.
QString FocusName() {
  const QWidget* W = QApplication::focusWidget();
  return W ? W->objectName() : QStringLiteral("(none)");
}

// Sends an Enter press and release to W; a held key repeats its press.
void Enter(QWidget* W, bool AutoRepeat) {
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                  AutoRepeat);
  QApplication::sendEvent(W, &Press);
  QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                    AutoRepeat);
  QApplication::sendEvent(W, &Release);
}

// As soon as the next modal box shows, presses Enter on its focused widget Presses times, or
// until the box is gone; repeats of a held key when AutoRepeat.
void EnterInNextBox(int Presses, bool AutoRepeat) {
  auto* Timer = new QTimer;
  Timer->setInterval(5);
  QObject::connect(Timer, &QTimer::timeout, [Timer, Presses, AutoRepeat] {
    QWidget* Box = QApplication::activeModalWidget();
    if (!Box) return;
    Timer->stop();
    Timer->deleteLater();
    for (int i = 0; i < Presses && QApplication::activeModalWidget() == Box; ++i) {
      QWidget* Focus = QApplication::focusWidget();
      Enter(Focus && Box->isAncestorOf(Focus) ? Focus : Box, AutoRepeat);
    }
  });
  Timer->start();
}

}  // namespace

// Tab and Shift+Tab go round the nine controls in the window's order, from wherever the focus
// is, and leave the grid's selection, the size boxes and the memo as they were.
TEST_F(KeysAndZoom, TabAndShiftTabGoRoundTheControlsAndKeepTheSelection) {
  StartActive();
  Pick(Write(QStringLiteral("page.png"), PictureOf({"#...", ".#..", "..#.", "...#"})));
  QTest::keyClicks(Form->MemoNeural, QStringLiteral("typed"));
  Drag({1, 1}, {3, 2});
  ASSERT_EQ(FocusName(), QStringLiteral("Edit1"));
  const TRect Selection{1, 1, 3, 2};
  ASSERT_EQ(Form->DrawGridCharArea->Selection(), Selection);

  const QStringList Order{QStringLiteral("ButtonSave"),
                          QStringLiteral("CharX"),
                          QStringLiteral("CharY"),
                          QStringLiteral("ListBox1"),
                          QStringLiteral("Button2GenerateData"),
                          QStringLiteral("MemoNeural"),
                          QStringLiteral("BitBtnSelectFiles"),
                          QStringLiteral("DrawGridCharArea"),
                          QStringLiteral("Edit1")};
  struct TWay {
    const char* Name;
    Qt::KeyboardModifiers Mods;
  };
  for (const TWay Way : {TWay{"Tab", Qt::NoModifier}, TWay{"Shift+Tab", Qt::ShiftModifier}}) {
    SCOPED_TRACE(Way.Name);
    QStringList Expected = Order;
    if (Way.Mods) {
      // Backwards from Edit1: the same ring the other way round, back to Edit1.
      Expected.removeLast();
      std::reverse(Expected.begin(), Expected.end());
      Expected << QStringLiteral("Edit1");
    }
    QStringList Visited;
    for (int i = 0; i < Order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Way.Mods);
      Visited << FocusName();
      EXPECT_EQ(Form->DrawGridCharArea->Selection(), Selection)
          << "at " << FocusName().toStdString();
    }
    EXPECT_EQ(Visited, Expected);
  }
  EXPECT_EQ(Form->MemoNeural->toPlainText(), QStringLiteral("typed"));
  EXPECT_EQ(Form->CharX->value(), 3);
  EXPECT_EQ(Form->CharY->value(), 2);
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("C"));
}

// After Enter has generated a character the box's text is selected, so the next key replaces it
// and the next Enter generates that one.
TEST_F(KeysAndZoom, AfterEnterTheNextKeyReplacesTheCharacter) {
  StartActive();
  Pick(Sample("LT-small.gif"));
  Drag({2, 2}, {4, 5});
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(Form->Panels[0]->text(), QStringLiteral("L"));
  ASSERT_EQ(FocusName(), QStringLiteral("Edit1"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("T"));
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("T"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Form->Panels[0]->text(), QStringLiteral("LT"));
  EXPECT_TRUE(Dialogs.Boxes.empty());
}

// With the real boxes: Enter pressed again, or held, on a character that is already stored
// meets the warning box, whose default is Cancel, so the stored character stays.
TEST_F(KeysAndZoom, EnterAgainOrHeldDoesNotOverwriteAStoredCharacter) {
  struct TCase {
    const char* Name;
    int BoxPresses;  // presses that reach the box: the second Enter, or a held key's repeats
    bool Held;
    int LaterRepeats;  // repeats of the held key after the box has gone
  };
  const TCase Cases[] = {{"Enter twice", 1, false, 0}, {"Enter held", 3, true, 4}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.reset();
    TQtDialogs RealBoxes;
    StartActive(&RealBoxes);
    Pick(Sample("LT-small.gif"));
    Drag({2, 2}, {4, 5});
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QString Memo = Form->MemoNeural->toPlainText();
    ASSERT_EQ(Memo.split(QLatin1Char('\n')).value(1), QStringLiteral("1"));

    Drag({6, 2}, {8, 5});  // another block under the same character
    EnterInNextBox(Case.BoxPresses, Case.Held);
    Enter(QApplication::focusWidget(), false);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The offscreen platform does not hand the activation back when a box closes; a window
    // system does.
    QApplication::setActiveWindow(Form.get());
    ASSERT_EQ(FocusName(), QStringLiteral("Edit1"));
    for (int i = 0; i < Case.LaterRepeats; ++i) Enter(QApplication::focusWidget(), true);
    EXPECT_EQ(Form->MemoNeural->toPlainText(), Memo);
    EXPECT_EQ(Form->Characters().CharCount(), 1);
  }
}

// A real box pressed with Enter answers the default button that the window asked for.
TEST(MessageBoxes, EnterPressesTheDefaultButton) {
  struct TCase {
    TBoxButtons Buttons;
    TBoxAnswer Default;
  };
  const TCase Cases[] = {
      {TBoxButtons::Ok, TBoxAnswer::Ok},
      {TBoxButtons::CancelIgnore, TBoxAnswer::Cancel},
      {TBoxButtons::CancelIgnore, TBoxAnswer::Ignore},
      {TBoxButtons::YesNoCancel, TBoxAnswer::Yes},
      {TBoxButtons::YesNoCancel, TBoxAnswer::No},
  };
  TQtDialogs Boxes;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(Case.Buttons) << " default "
                                    << static_cast<int>(Case.Default));
    EnterInNextBox(1, false);
    EXPECT_EQ(Boxes.Ask(nullptr, TBoxIcon::Warning, Case.Buttons, Case.Default,
                        QStringLiteral("question")),
              Case.Default);
  }
}

// A size box that the user empties, or leaves with a lone minus sign, counts as 0 and brings
// the size refusal, whether the button or Enter in the character box runs "Generate data"; a
// number typed into it is the block's size.
TEST_F(KeysAndZoom, ATypedSizeThatIsNotANumberCountsAsZero) {
  const QString kBadSize = QStringLiteral("The character's width and height must be 1 or more!");
  struct TCase {
    const char* Name;
    const char* Box;
    QString Typed;  // after select all and Backspace
    int Size;       // the box's value afterwards
  };
  const TCase Cases[] = {
      {"X emptied", "CharX", QString(), 0},           {"X minus", "CharX", QStringLiteral("-"), 0},
      {"Y emptied", "CharY", QString(), 0},           {"Y minus", "CharY", QStringLiteral("-"), 0},
      {"X typed 2", "CharX", QStringLiteral("2"), 2},
  };
  for (const bool ByEnter : {false, true}) {
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << Case.Name << (ByEnter ? ", Enter" : ", button"));
      Form.reset();
      Dialogs = TScriptedDialogs();
      StartActive();
      Pick(Write(QStringLiteral("ink.png"), PictureOf({"###", "###", "###"})));
      Drag({0, 0}, {2, 2});
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
      auto* Box = Form->findChild<QSpinBox*>(QLatin1String(Case.Box));
      QTest::mouseClick(Box->findChild<QLineEdit*>(), Qt::LeftButton);
      ASSERT_EQ(FocusName(), QLatin1String(Case.Box));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
      QTest::keyClicks(QApplication::focusWidget(), Case.Typed);
      if (ByEnter) {
        QTest::mouseClick(Form->Edit1, Qt::LeftButton);
        ASSERT_EQ(FocusName(), QStringLiteral("Edit1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      } else {
        QTest::mouseClick(Form->Button2GenerateData, Qt::LeftButton);
      }
      EXPECT_EQ(Box->value(), Case.Size);
      const TDynamicData Slot = Form->Characters().Slot('A');
      if (Case.Size == 0) {
        ASSERT_EQ(Dialogs.Boxes.size(), 1u);
        EXPECT_EQ(Dialogs.Boxes[0].Text, kBadSize);
        EXPECT_FALSE(Slot.Used);
      } else {
        EXPECT_TRUE(Dialogs.Boxes.empty());
        EXPECT_TRUE(Slot.Used);
        EXPECT_EQ(Slot.Area.Width(), Case.Size);
        EXPECT_EQ(Slot.Area.Height(), 3);
      }
    }
  }
}
