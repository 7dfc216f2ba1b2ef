// The transcript line of Ctrl + T: what the grid shows while it is typed, and what Enter and
// Escape keep.
#include <QLabel>
#include <QPainter>

#include "FontLines.h"
#include "WindowFixture.h"

namespace {

// Line 1: glyphs 3 wide but the fourth, 7 wide (two letters' worth); line 2: two squares.
const std::vector<std::string> kPage = {
    "..........................",  //
    ".###.###.###.#######.###..",  //
    ".#.#.#.#.#.#.#.#.#.#.#.#..",  //
    ".#.#.#.#.#.#.#.#.#.#.#.#..",  //
    "..........................",  //
    ".##..##...................",  //
    ".##..##...................",  //
    "..........................",  //
};
constexpr TRect kGlyph[] = {{1, 1, 3, 3},   {5, 1, 7, 3}, {9, 1, 11, 3}, {13, 1, 19, 3},
                            {21, 1, 23, 3}, {1, 5, 2, 6}, {5, 5, 6, 6}};

using TKind = TGridMark::TKind;

TGridMark Char(int Glyph, const char* Text, TWidthCheck Width = TWidthCheck::Ok) {
  return {kGlyph[Glyph], TKind::Character, QString::fromUtf8(Text), Width};
}
TGridMark Skipped(int Glyph) {
  return {kGlyph[Glyph], TKind::Skipped, {}, TWidthCheck::Ok};
}
TGridMark LeftOver(int Glyph) {
  return {kGlyph[Glyph], TKind::LeftOver, {}, TWidthCheck::Ok};
}

}  // namespace

inline void PrintTo(const TGridMark& Mark, std::ostream* Out) {
  *Out << "{" << Mark.Box.Left << "," << Mark.Box.Top << " " << int(Mark.Kind) << " \""
       << Mark.Text.toStdString() << "\" " << int(Mark.Width) << "}";
}

class TranscriptLine : public MainWindow {
 protected:
  void SetUp() override {
    Start();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Pick(Write(QStringLiteral("page.png"), PictureOf(kPage)));
    ASSERT_EQ(Form->Glyphs().size(), std::size(kGlyph));
    Form->DrawGridCharArea->setFocus();
    QTest::keyClick(Form->DrawGridCharArea, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(Form->DrawGridCharArea->Selection(), kGlyph[0]);
    Form->DrawGridCharArea->setFocus();
  }
  void Key(Qt::Key Key) { QTest::keyClick(QApplication::focusWidget(), Key); }
  void Type(const char* Text) {
    QTest::keyClicks(QApplication::focusWidget(), QLatin1String(Text));
  }
  const std::vector<TGridMark>& Marks() const { return Form->DrawGridCharArea->Marks(); }
  QString Note() const { return Form->TranscriptNote->text(); }
  std::string Table() const { return Form->Characters().ShowAssignedCharacters(); }
};

// Each key typed moves the marks: characters on their glyphs from the selected one on, "_" a
// glyph passed over, the rest of the line left over, a glyph twice as wide as its letter tagged,
// a bracketed pair on one glyph. Enter stores the single characters of the line as the grid
// showed them and selects the glyph after the last.
TEST_F(TranscriptLine, TheGridShowsEachCharacterOnItsGlyphWhileTheLineIsTyped) {
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_T, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), Form->TranscriptLine);
  EXPECT_TRUE(Form->TranscriptNote->isVisible());
  const struct {
    const char* Keys;  // typed; "<" is Backspace
    std::vector<TGridMark> Marks;
    const char* Note;
  } Steps[] = {
      {"",
       {LeftOver(0), LeftOver(1), LeftOver(2), LeftOver(3), LeftOver(4)},
       "0 glyphs, 5 left on the line"},
      {"ab",
       {Char(0, "a"), Char(1, "b"), LeftOver(2), LeftOver(3), LeftOver(4)},
       "2 glyphs, 3 left on the line"},
      {" _",
       {Char(0, "a"), Char(1, "b"), Skipped(2), LeftOver(3), LeftOver(4)},
       "3 glyphs, 2 left on the line"},
      {"c",
       {Char(0, "a"), Char(1, "b"), Skipped(2), Char(3, "c", TWidthCheck::LikelyTwo), LeftOver(4)},
       "4 glyphs, 1 left on the line, 1 of odd width"},
      {"<[cd]e",
       {Char(0, "a"), Char(1, "b"), Skipped(2), Char(3, "cd"), Char(4, "e")},
       "5 glyphs, 0 left on the line"},
      {"f",
       {Char(0, "a"), Char(1, "b"), Skipped(2), Char(3, "cd"), Char(4, "e"), Char(5, "f"),
        LeftOver(6)},
       "6 glyphs, 1 left on the line"},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Keys);
    for (const char* K = Step.Keys; *K; ++K) {
      if (*K == '<')
        Key(Qt::Key_Backspace);
      else
        QTest::keyClick(Form->TranscriptLine, *K);
    }
    EXPECT_EQ(Marks(), Step.Marks);
    EXPECT_EQ(Note(), QLatin1String(Step.Note));
  }
  EXPECT_EQ(Table(), "");
  Key(Qt::Key_Return);
  EXPECT_FALSE(Form->TranscriptLine->isVisible());
  EXPECT_TRUE(Marks().empty());
  // The bracketed pair is a label of the page alone; the glyph passed over has none.
  EXPECT_EQ(Table(), "abef");
  EXPECT_EQ(Form->DrawGridCharArea->Labels(), (std::vector<TLabel>{{kGlyph[0], "a"},
                                                                   {kGlyph[1], "b"},
                                                                   {kGlyph[3], "cd"},
                                                                   {kGlyph[4], "e"},
                                                                   {kGlyph[5], "f"}}));
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), kGlyph[6]);
  EXPECT_TRUE(Dialogs.Boxes.empty());
  // The line is one step, its labels with it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Table(), "");
  EXPECT_TRUE(Form->DrawGridCharArea->Labels().empty());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->DrawGridCharArea->Labels().size(), 5u);

  // A line of letters the table holds asks nothing: the table keeps its patterns, and the
  // glyphs take the new labels.
  Form->DrawGridCharArea->SetSelection(kGlyph[0]);
  Form->DrawGridCharArea->setFocus();
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_T, Qt::ControlModifier);
  Type("ba");
  Key(Qt::Key_Return);
  EXPECT_TRUE(Dialogs.Boxes.empty());
  EXPECT_EQ(Table(), "abef");
  const std::vector<TLabel> Labels = Form->DrawGridCharArea->Labels();
  ASSERT_EQ(Labels.size(), 5u);
  EXPECT_EQ(Labels[0], (TLabel{kGlyph[0], "b"}));
  EXPECT_EQ(Labels[1], (TLabel{kGlyph[1], "a"}));
}

// Escape closes the line and stores nothing; the focus goes back where it was, and the next
// Ctrl + T starts empty.
TEST_F(TranscriptLine, EscapeStoresNothing) {
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_T, Qt::ControlModifier);
  Type("abc");
  ASSERT_EQ(Marks().size(), 5u);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Form->TranscriptLine->isVisible());
  EXPECT_FALSE(Form->TranscriptNote->isVisible());
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(Table(), "");
  EXPECT_EQ(Form->MemoNeural->toPlainText(), QString());
  EXPECT_EQ(QApplication::focusWidget(), Form->DrawGridCharArea);
  EXPECT_EQ(Form->DrawGridCharArea->Selection(), kGlyph[0]);
  EXPECT_FALSE(Form->isWindowModified());
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Form->TranscriptLine->text(), QString());
}

// A line with a fault shows it in the note as it is typed and no marks; Enter refuses it with
// the same words and leaves it open, so the mended line can be entered. One character in
// brackets is that character.
TEST_F(TranscriptLine, AFaultyLineIsShownAsTypedAndMendedInPlace) {
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_T, Qt::ControlModifier);
  Type("a[b");
  EXPECT_EQ(Note(), QStringLiteral("The [ in column 2 has no ] after it"));
  EXPECT_TRUE(Marks().empty());
  Key(Qt::Key_Return);
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(Dialogs.Boxes[0].Text, QStringLiteral("The [ in column 2 has no ] after it"));
  EXPECT_EQ(QApplication::focusWidget(), Form->TranscriptLine);
  EXPECT_EQ(Table(), "");
  Type("]");
  EXPECT_EQ(Marks(), (std::vector<TGridMark>{Char(0, "a"), Char(1, "b"), LeftOver(2), LeftOver(3),
                                             LeftOver(4)}));
  Key(Qt::Key_Return);
  EXPECT_EQ(Table(), "ab");
  EXPECT_EQ(Dialogs.Boxes.size(), 1u);
}

// A bracketed glyph may hold at most as many bytes as a label's text: one longer is refused as
// the line is typed and at Enter, and the line shortened by a key is taken.
TEST_F(TranscriptLine, ABracketedGlyphLongerThanALabelIsRefused) {
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_T, Qt::ControlModifier);
  const std::string Long = "a[" + std::string(kLongestLabelText + 1, 'x') + "]";
  Type(Long.c_str());
  const QString Refusal = QStringLiteral("A glyph's characters are more than 64 bytes: ") +
                          QString(kLongestLabelText + 1, QLatin1Char('x'));
  EXPECT_EQ(Note(), Refusal);
  Key(Qt::Key_Return);
  ASSERT_EQ(Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(Dialogs.Boxes[0].Text, Refusal);
  EXPECT_EQ(QApplication::focusWidget(), Form->TranscriptLine);
  EXPECT_TRUE(Form->Document().Labels().empty());
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  Type("]");
  Key(Qt::Key_Return);
  EXPECT_EQ(Table(), "a");
  ASSERT_EQ(Form->Document().Labels().size(), 2u);
  EXPECT_EQ(Form->Document().Labels()[1].Text, std::string(kLongestLabelText, 'x'));
}

// The line belongs to the glyphs it was opened on: Ctrl + T again returns to it as typed, and
// picking a picture closes it, storing nothing.
TEST_F(TranscriptLine, PickingAPictureClosesTheLine) {
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_T, Qt::ControlModifier);
  Type("ab");
  Form->ListBox1->setFocus();
  QTest::keyClick(Form->ListBox1, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), Form->TranscriptLine);
  EXPECT_EQ(Form->TranscriptLine->text(), QStringLiteral("ab"));
  EXPECT_EQ(Marks().size(), 5u);
  Pick(Write(QStringLiteral("other.png"), PictureOf({"#.#", "..."})));
  EXPECT_FALSE(Form->TranscriptLine->isVisible());
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(Table(), "");
}

// The marks are drawn: the character's colour inside its glyph, the width colour around the
// glyph tagged, the idle colour on the glyph passed over; none once the line is closed.
TEST_F(TranscriptLine, TheMarksArePaintedOverTheirGlyphs) {
  TCharGridView* Grid = Form->DrawGridCharArea;
  const auto Shows = [&](const TRect& Glyph, QRgb Colour) {
    const QImage Shot = Grid->viewport()->grab().toImage();
    const QModelIndex From = Grid->model()->index(Glyph.Top, Glyph.Left);
    const QModelIndex To = Grid->model()->index(Glyph.Bottom, Glyph.Right);
    const QRect Box = Grid->visualRect(From).united(Grid->visualRect(To)).adjusted(-3, -3, 3, 3);
    for (int y = std::max(0, Box.top()); y <= std::min(Shot.height() - 1, Box.bottom()); ++y)
      for (int x = std::max(0, Box.left()); x <= std::min(Shot.width() - 1, Box.right()); ++x)
        if (Shot.pixel(x, y) == Colour) return true;
    return false;
  };
  QTest::keyClick(Grid, Qt::Key_T, Qt::ControlModifier);
  Type("a");
  EXPECT_TRUE(Shows(kGlyph[0], TCharGridView::kMarkText));
  EXPECT_FALSE(Shows(kGlyph[0], TCharGridView::kMarkWidth));
  Type("b_c");
  EXPECT_TRUE(Shows(kGlyph[2], TCharGridView::kMarkIdle));
  EXPECT_FALSE(Shows(kGlyph[2], TCharGridView::kMarkText));
  EXPECT_TRUE(Shows(kGlyph[3], TCharGridView::kMarkWidth));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Shows(kGlyph[0], TCharGridView::kMarkText));
}

// A page drawn in a real font, labelled line by line with Ctrl + T: every character typed goes
// to the glyph it was typed for, whole, and the marks showed no odd width on the way.
TEST_F(MainWindow, APageInARealFontIsLabelledByTranscript) {
  const QStringList Families = DejaVuFamilies();
  if (Families.isEmpty()) GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core)";
  const QFont Font = PlainFont(Families[1], 20);
  const QString Lines[] = {QStringLiteral("Quick fox"), QStringLiteral("Jab DW 42%")};
  QImage Page(420, 120, QImage::Format_RGB32);
  Page.fill(Qt::white);
  {
    QPainter Painter(&Page);
    int Top = 0;
    for (const QString& Text : Lines) {
      const QImage Drawn = Line(Font, Text, 6);
      Painter.drawImage(0, Top, Drawn);
      Top += Drawn.height();
    }
  }
  Start();
  QApplication::setActiveWindow(Form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Pick(Write(QStringLiteral("serif.png"), Page));
  const std::vector<TGlyph> Glyphs = Form->Glyphs();
  ASSERT_EQ(Glyphs.size(), 16u);
  Form->DrawGridCharArea->setFocus();
  QTest::keyClick(Form->DrawGridCharArea, Qt::Key_Right, Qt::ControlModifier);
  size_t Glyph = 0;
  for (const QString& Text : Lines) {
    SCOPED_TRACE(Text.toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClicks(Form->TranscriptLine, Text);
    for (const TGridMark& Mark : Form->DrawGridCharArea->Marks())
      EXPECT_EQ(Mark.Width, TWidthCheck::Ok) << Mark.Text.toStdString();
    QTest::keyClick(Form->TranscriptLine, Qt::Key_Return);
    for (const QChar Char : Text) {
      if (Char == QLatin1Char(' ')) continue;
      const TRect& Box = Glyphs[Glyph++].Box;
      const TDynamicData& Slot = Form->Characters().Slot(static_cast<uint8_t>(Char.toLatin1()));
      ASSERT_TRUE(Slot.Used) << Char.toLatin1();
      EXPECT_EQ(Slot.Area.Width(), Box.Right - Box.Left + 1) << Char.toLatin1();
      EXPECT_EQ(Slot.Area.Height(), Box.Bottom - Box.Top + 1) << Char.toLatin1();
    }
  }
  EXPECT_EQ(Form->Characters().CharCount(), 16);
  EXPECT_TRUE(Dialogs.Boxes.empty());
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
}
