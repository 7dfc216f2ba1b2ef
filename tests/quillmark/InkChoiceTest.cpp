// The ink choice: the combo beside the character box and --ink decide which pixels are ink for
// the grid, the glyphs and "Generate data".
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>

#include "CommandLine.h"
#include "FontPages.h"
#include "Picture.h"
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

// A page of text in a real font, turned by a degree and saved as JPEG, picked in the window:
// under each rule, chosen with the combo, every red cell of the grid, the glyphs and the pattern
// that Enter stores for the first glyph are those of the picture's pixels under the rule as
// worked out here from each pixel's grey.
TEST_F(ChoosingInk, TheRuleDecidesTheGridTheGlyphsAndThePatternOfARealPage) {
  Start();
  const QString Font = QStringLiteral("DejaVuSans.ttf");
  const TFontPage Page = RenderFontPage(
      {Font,
       16,
       {QStringLiteral("Jinxed wizards pluck ivy"), QStringLiteral("from the big quilt.")},
       0,
       1,
       true});
  const QString Path = Pictures.filePath(QStringLiteral("page.jpg"));
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Page.JpegFile), Page.JpegFile.size());
  }
  const QImage Picture = QImage(Path).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(Picture.isNull());
  const int W = Picture.width(), H = Picture.height();
  const auto Grey = [&](int x, int y) {
    const QRgb C = Picture.pixel(x, y);
    return (299 * qRed(C) + 587 * qGreen(C) + 114 * qBlue(C) + 500) / 1000;
  };
  TGreyHistogram Histogram{};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ++Histogram[Grey(x, y)];
  const std::optional<int32_t> Automatic = OtsuLevel(PaperHeldDown(Histogram));
  ASSERT_TRUE(Automatic);
  Pick(Path);

  struct {
    const char* Name;
    int Choice;  // the combo's entry
    int Level;   // darker than this; 256 for not white
    QChar Char;
  } const Cases[] = {
      {"not white", 0, 256, QLatin1Char('A')},
      {"darker than 128", 1, 128, QLatin1Char('B')},
      {"automatic", 2, *Automatic, QLatin1Char('C')},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    QComboBox* Combo = Form->ComboInk;
    QTest::mouseClick(Combo, Qt::LeftButton);
    if (QWidget* Popup = QApplication::activePopupWidget()) QTest::keyClick(Popup, Qt::Key_Escape);
    while (Combo->currentIndex() != Case.Choice)
      QTest::keyClick(Combo, Combo->currentIndex() < Case.Choice ? Qt::Key_Down : Qt::Key_Up);
    if (Case.Choice == 1) {
      QTest::mouseClick(Form->SpinInkLevel, Qt::LeftButton);
      QTest::keyClick(Form->SpinInkLevel, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Form->SpinInkLevel, QString::number(Case.Level));
    }
    if (Case.Choice == 2) {
      EXPECT_EQ(Form->Panels[2]->text(),
                QStringLiteral("Ink: darker than %1 (automatic)").arg(Case.Level));
    }
    const auto IsInk = [&](int x, int y) {
      return Case.Level == 256 ? (Picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF
                               : Grey(x, y) < Case.Level;
    };

    QImage Expected(W, H, QImage::Format_Indexed8);
    Expected.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    int Wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Expected.setPixel(x, y, IsInk(x, y) ? 1 : 0);
        if (Ink(x, y) != IsInk(x, y)) ++Wrong;
      }
    EXPECT_EQ(Wrong, 0) << "grid cells that differ";
    const std::vector<TGlyph> Glyphs = FindGlyphs(RasterView(Expected));
    EXPECT_EQ(Form->Glyphs(), Glyphs);
    ASSERT_FALSE(Glyphs.empty());

    // The first glyph, by Ctrl + Right from the first cell, stored by Enter.
    QTest::mouseClick(Form->DrawGridCharArea->viewport(), Qt::LeftButton, {}, CellCenter(0, 0));
    QTest::keyClick(Form->DrawGridCharArea, Qt::Key_Right, Qt::ControlModifier);
    const TRect Box = Glyphs.front().Box;
    ASSERT_EQ(Form->DrawGridCharArea->Selection(), Box);
    QTest::keyClicks(QApplication::focusWidget(), QString(Case.Char));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const TDynamicData Stored = Form->Characters().Slot(static_cast<uint8_t>(Case.Char.unicode()));
    ASSERT_TRUE(Stored.Used);
    ASSERT_EQ(Stored.Area.Height(), Box.Bottom - Box.Top + 1);
    ASSERT_EQ(Stored.Area.Width(), Box.Right - Box.Left + 1);
    for (int r = 0; r < Stored.Area.Height(); ++r)
      for (int c = 0; c < Stored.Area.Width(); ++c)
        EXPECT_EQ(Stored.Area[r][c], IsInk(Box.Left + c, Box.Top + r) ? 1 : 0) << c << "," << r;
  }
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

// A label's rectangle is the ink of the block that "Generate data" reads, and the window hands
// it the working raster under the rule: a black stroke with light grey edges is labelled with
// its edges under "not white" and without them under the other rules.
TEST(InkAndLabels, ALabelsRectangleIsTheBlocksInkUnderTheRule) {
  QImage Picture(6, 4, QImage::Format_RGB32);
  Picture.fill(qRgb(255, 255, 255));
  for (int y = 0; y < 4; ++y) {
    Picture.setPixel(1, y, qRgb(210, 210, 210));
    Picture.setPixel(2, y, qRgb(0, 0, 0));
    Picture.setPixel(3, y, qRgb(210, 210, 210));
  }
  struct {
    const char* Name;
    TInkRule Rule;
    TRect Label;
  } const Cases[] = {
      {"not white", {}, {1, 0, 3, 3}},
      {"darker than 200", {TInkKind::DarkerThan, 200}, {2, 0, 2, 3}},
      {"darker than 211", {TInkKind::DarkerThan, 211}, {1, 0, 3, 3}},
      {"automatic", {TInkKind::Automatic}, {2, 0, 2, 3}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    QTemporaryDir Folder;
    TCharacterDocument Document;
    Document.OpenPage(std::filesystem::path(Folder.path().toStdString()) / "page.png", 6, 4);
    const QImage Ink = InkRaster(ToWorkRaster(Picture), Case.Rule);
    TGenerateInput In;
    In.PicturePresent = true;
    In.CharText = "I";
    In.Selection = {0, 0, 5, 3};
    In.CharX = 6;
    In.CharY = 4;
    In.Raster = RasterView(Ink);
    In.AskOverwrite = [] { return false; };
    Document.Generate(In);
    ASSERT_EQ(Document.Labels().size(), 1u);
    EXPECT_EQ(Document.Labels()[0].Box, Case.Label);
  }
}
