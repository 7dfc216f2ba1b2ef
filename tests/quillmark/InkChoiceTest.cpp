// The ink choice: the combo beside the character box and --ink decide which pixels are ink for
// the grid, the glyphs and "Generate data".
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>

#include "CommandLine.h"
#include "WindowFixture.h"

namespace {

// Two black strokes joined by a light grey bridge (grey 200), on white.
QImage BridgedStrokes() {
  QImage Image(7, 4, QImage::Format_RGB32);
  Image.fill(qRgb(255, 255, 255));
  for (int y = 0; y < 4; ++y) {
    Image.setPixel(1, y, qRgb(0, 0, 0));
    Image.setPixel(5, y, qRgb(0, 0, 0));
  }
  for (int x = 2; x <= 4; ++x) Image.setPixel(x, 1, qRgb(200, 200, 200));
  return Image;
}

class ChoosingInk : public MainWindow {
 protected:
  bool Ink(int Col, int Row) const {
    const QAbstractItemModel& Model = *Form->DrawGridCharArea->model();
    return Model.data(Model.index(Row, Col), TCharGridModel::kInkRole).toBool();
  }
  // The glyphs' rectangles.
  std::vector<TRect> Glyphs() const {
    std::vector<TRect> Boxes;
    for (const TGlyph& Glyph : Form->Glyphs()) Boxes.push_back(Glyph.Box);
    return Boxes;
  }
};

}  // namespace

inline void PrintTo(const TRect& Rect, std::ostream* Out) {
  *Out << "{" << Rect.Left << "," << Rect.Top << "," << Rect.Right << "," << Rect.Bottom << "}";
}

TEST_F(ChoosingInk, TheComboRemakesTheGridTheGlyphsAndWhatGenerateStores) {
  Start();
  Pick(Write(QStringLiteral("bridge.png"), BridgedStrokes()));
  QComboBox* Combo = Form->ComboInk;
  QSpinBox* Level = Form->SpinInkLevel;
  EXPECT_EQ(Combo->currentText(), QStringLiteral("not white"));
  EXPECT_FALSE(Level->isEnabled());
  // Not white: the bridge is ink, the strokes are one glyph, the grid shows the picture itself.
  EXPECT_TRUE(Ink(3, 1));
  EXPECT_EQ(Glyphs(), (std::vector<TRect>{{1, 0, 5, 3}}));
  EXPECT_EQ(Form->WorkBitmap().constBits(), Form->Image1().Picture.constBits());

  // Automatic, by two presses of the down key on the clicked combo: the grey bridge is lighter
  // than the level chosen from the picture, so two glyphs.
  QTest::mouseClick(Combo, Qt::LeftButton);
  if (QWidget* Popup = QApplication::activePopupWidget()) QTest::keyClick(Popup, Qt::Key_Escape);
  ASSERT_TRUE(Combo->hasFocus());
  QTest::keyClick(Combo, Qt::Key_Down);
  QTest::keyClick(Combo, Qt::Key_Down);
  EXPECT_EQ(Combo->currentText(), QStringLiteral("automatic"));
  EXPECT_EQ(Form->InkRule(), TInkRule{TInkKind::Automatic});
  EXPECT_FALSE(Ink(3, 1));
  EXPECT_TRUE(Ink(1, 1));
  EXPECT_EQ(Glyphs(), (std::vector<TRect>{{1, 0, 1, 3}, {5, 0, 5, 3}}));
  EXPECT_TRUE(Form->Panels[2]->text().startsWith(QStringLiteral("Ink: darker than ")))
      << Form->Panels[2]->text().toStdString();

  // "Generate data" stores the block as the rule sees it.
  Drag({1, 0}, {5, 3});
  Generate(QStringLiteral("H"));
  ASSERT_TRUE(Form->Characters().Slot('H').Used);
  const TArea& H = Form->Characters().Slot('H').Area;
  EXPECT_EQ(H[1][0], 1);
  EXPECT_EQ(H[1][2], 0);

  // Darker than a typed level: 250 takes the bridge in again, 200 leaves it out.
  QTest::keyClick(Combo, Qt::Key_Up);
  EXPECT_EQ(Combo->currentText(), QStringLiteral("darker than"));
  EXPECT_TRUE(Level->isEnabled());
  QTest::mouseClick(Level, Qt::LeftButton);
  QTest::keyClick(Level, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Level, QStringLiteral("250"));
  EXPECT_EQ(Form->InkRule(), (TInkRule{TInkKind::DarkerThan, 250}));
  EXPECT_TRUE(Ink(3, 1));
  EXPECT_EQ(Glyphs().size(), 1u);
  QTest::keyClick(Level, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Level, QStringLiteral("200"));
  EXPECT_FALSE(Ink(3, 1));
  EXPECT_EQ(Glyphs().size(), 2u);

  // Back to not white: the picture itself again, with its one glyph.
  QTest::mouseClick(Combo, Qt::LeftButton);
  if (QWidget* Popup = QApplication::activePopupWidget()) QTest::keyClick(Popup, Qt::Key_Escape);
  QTest::keyClick(Combo, Qt::Key_Up);
  EXPECT_EQ(Form->InkRule().Kind, TInkKind::NotWhite);
  EXPECT_FALSE(Level->isEnabled());
  EXPECT_TRUE(Ink(3, 1));
  EXPECT_EQ(Glyphs().size(), 1u);
  EXPECT_EQ(Form->WorkBitmap().constBits(), Form->Image1().Picture.constBits());
}

TEST_F(ChoosingInk, TheRuleOfTheSettingsHoldsFromTheFirstPick) {
  TFormSettings Settings;
  Settings.AppDir = AppDir.path();
  Settings.Dialogs = &Dialogs;
  Settings.SearchPaths = std::vector<std::string>{};
  Settings.Ink = {TInkKind::DarkerThan, 150};
  Form = std::make_unique<TForm1>(Settings);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  EXPECT_EQ(Form->ComboInk->currentText(), QStringLiteral("darker than"));
  EXPECT_EQ(Form->SpinInkLevel->value(), 150);
  Pick(Write(QStringLiteral("bridge.png"), BridgedStrokes()));
  EXPECT_FALSE(Ink(3, 1));
  EXPECT_EQ(Glyphs().size(), 2u);
}

TEST(InkOption, TakesTheRuleOutOfTheArgumentsOrSaysWhyNot) {
  const QString A = QStringLiteral("a.gif");
  struct {
    const char* Name;
    QStringList Arguments;
    TInkRule Rule;
    QStringList Rest;
    bool Refused;
  } const Cases[] = {
      {"none", {A}, {}, {A}, false},
      {"separate value",
       {QStringLiteral("--ink"), QStringLiteral("auto"), A},
       {TInkKind::Automatic},
       {A},
       false},
      {"joined value",
       {A, QStringLiteral("--ink=darker:90")},
       {TInkKind::DarkerThan, 90},
       {A},
       false},
      {"the last counts",
       {QStringLiteral("--ink=auto"), QStringLiteral("--ink"), QStringLiteral("not-white")},
       {},
       {},
       false},
      {"missing value", {QStringLiteral("--ink")}, {}, {}, true},
      {"unknown rule", {QStringLiteral("--ink"), QStringLiteral("grey")}, {}, {}, true},
      {"level past 254", {QStringLiteral("--ink=darker:255")}, {}, {}, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TInkOption Option = TakeInkOption(Case.Arguments);
    EXPECT_EQ(!Option.Error.isEmpty(), Case.Refused) << Option.Error.toStdString();
    if (Case.Refused) continue;
    EXPECT_EQ(Option.Rule, Case.Rule);
    EXPECT_EQ(Option.Rest, Case.Rest);
  }
}

// A rule that cannot be read ends the program before any window, with no display needed.
TEST(InkOption, ABadRuleEndsTheProgramWithStatus2) {
  QProcess Program;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.remove(QStringLiteral("DISPLAY"));
  Environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  Program.setProcessEnvironment(Environment);
  Program.start(QStringLiteral(QM_QUILLMARK_PROGRAM), {QStringLiteral("--ink=darker:300")});
  ASSERT_TRUE(Program.waitForFinished(10000));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program.exitCode(), 2);
  EXPECT_TRUE(
      Program.readAllStandardError().startsWith("quillmark: --ink: \"darker:300\" is no rule"));
}
