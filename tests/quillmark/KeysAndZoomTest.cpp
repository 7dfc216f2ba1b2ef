// The keyboard's ways to the window's handlers, and the grid's zoom.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QWheelEvent>

#include "WindowFixture.h"

namespace {

QString Sample(const char* Name) {
  return QStringLiteral(QM_SAMPLES_DIR "/") + QLatin1String(Name);
}

// What a road through the window leaves behind.
struct TRoadResult {
  std::vector<QString> Boxes;
  QStringList Errors;
  QString Memo, Panel0, Panel1;
  QByteArray Store, Export, RowCol;
};

}  // namespace

// Shortcuts answer only in the active window.
class KeysTest : public WindowTest {
 protected:
  void StartActive() {
    Start();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
};

// One road by the buttons, the same road by the keys: Enter (main and keypad) in the character
// box generates, Ctrl+S saves wherever the focus is; boxes, memo, panels and files agree.
TEST_F(KeysTest, EnterAndCtrlSTakeTheButtonsRoad) {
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
TEST_F(KeysTest, ZoomKeepsThePointerOnItsCell) {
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
