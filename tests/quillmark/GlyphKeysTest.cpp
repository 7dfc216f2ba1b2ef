// Glyphs in the window: a double-click selects one, Ctrl + Right and Ctrl + Left step through
// them, and Ctrl + Enter generates and steps on.
#include <QPlainTextEdit>
#include <QSpinBox>

#include "WindowFixture.h"

namespace {

// Line 1 (rows 1 to 5): an i, a 5 and a 4; line 2 (rows 7 to 9): a square and a plus.
const std::vector<std::string> kPage = {
    "...............",  //
    ".#..###..#.#...",  //
    "......#..#.#...",  //
    ".#..###..###...",  //
    ".#..#......#...",  //
    ".#..###....#...",  //
    "...............",  //
    "..##....#......",  //
    "..##...###.....",  //
    "........#......",  //
};
constexpr TRect kI{1, 1, 1, 5};
constexpr TRect kFive{4, 1, 6, 5};
constexpr TRect kFour{9, 1, 11, 5};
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

class GlyphKeysTest : public WindowTest {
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
TEST_F(GlyphKeysTest, DoubleClickOnInkSelectsItsGlyph) {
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
TEST_F(GlyphKeysTest, DoubleClickOnWhiteIsTwoClicks) {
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
