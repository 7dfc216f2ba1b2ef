#include <QDir>
#include <QFontMetrics>
#include <QHelpEvent>

#include "BigHintWindow.h"
#include "CommandLine.h"
#include "Encoding.h"
#include "Picture.h"
#include "WindowFixture.h"

namespace {

bool InkAt(const QImage& Raster, int X, int Y) {
  return !IsWhite(Raster.constScanLine(Y) + 3 * X);
}

}  // namespace

// The committed samples, read the way a pick reads them.
TEST(Samples, LoadAsTheirFirstFrameOverWhite) {
  struct TCase {
    const char* Name;
    QSize Size;
    QPoint Ink, White;
  };
  const TCase Cases[] = {
      {"ABC.gif", {40, 18}, {2, 4}, {0, 0}},
      // The transparent colour is black in the palette, so only the transparency whitens it.
      {"Digits-transparent.gif", {24, 11}, {4, 2}, {0, 0}},
      // X in the first frame has ink at its bottom-left corner, the Y of the second has none.
      {"XY-two-frames.gif", {14, 18}, {2, 14}, {6, 14}},
      {"LT-small.gif", {12, 8}, {2, 5}, {3, 2}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QImage Raster =
        ToWorkRaster(LoadPicture(QStringLiteral(QM_SAMPLES_DIR "/") + QLatin1String(Case.Name)));
    ASSERT_EQ(Raster.size(), Case.Size);
    EXPECT_EQ(Raster.format(), QImage::Format_RGB888);
    EXPECT_TRUE(InkAt(Raster, Case.Ink.x(), Case.Ink.y()));
    EXPECT_FALSE(InkAt(Raster, Case.White.x(), Case.White.y()));
  }
}

TEST(WorkRaster, TransparencyBecomesWhiteWhateverTheFormat) {
  QImage Argb(3, 1, QImage::Format_ARGB32);
  Argb.setPixel(0, 0, qRgba(0, 0, 0, 0));
  Argb.setPixel(1, 0, qRgba(10, 20, 30, 255));
  Argb.setPixel(2, 0, qRgba(254, 255, 255, 255));
  QImage Indexed(3, 1, QImage::Format_Indexed8);
  Indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(10, 20, 30), qRgb(254, 255, 255)});
  for (int x = 0; x < 3; ++x) Indexed.setPixel(x, 0, x);
  for (const QImage& Picture : {Argb, Indexed, Argb.convertToFormat(QImage::Format_RGBA64)}) {
    SCOPED_TRACE(Picture.format());
    const QImage Raster = ToWorkRaster(Picture);
    const uchar* P = Raster.constScanLine(0);
    EXPECT_EQ(std::vector<int>(P, P + 9),
              (std::vector<int>{255, 255, 255, 10, 20, 30, 254, 255, 255}));
  }
  EXPECT_TRUE(ToWorkRaster(QImage()).isNull());
}

// The grid's model tells ink by the raster it holds; cells past the raster's edge, and every
// cell before a raster is set, are not ink.
TEST(GridModel, InkIsEveryPixelButPureWhite) {
  TCharGridModel Model;
  Model.SetSize(3, 4);
  auto Ink = [&](int Row, int Col) {
    return Model.data(Model.index(Row, Col), TCharGridModel::kInkRole).toBool();
  };
  EXPECT_FALSE(Ink(0, 0));
  Model.SetRaster(ToWorkRaster(PictureOf({"#.g", "..."})));
  const struct {
    int Row, Col;
    bool Ink;
  } Cases[] = {{0, 0, true},  {0, 1, false}, {0, 2, true},
               {1, 2, false}, {0, 3, false}, {2, 0, false}};
  for (const auto& Case : Cases)
    EXPECT_EQ(Ink(Case.Row, Case.Col), Case.Ink) << Case.Row << "," << Case.Col;
  EXPECT_FALSE(Model.data(Model.index(0, 0), Qt::DisplayRole).isValid());
  Model.SetRaster(QImage());
  EXPECT_FALSE(Ink(0, 0));
}

TEST(BigHint, WrapsAtAQuarterOfTheScreen) {
  TBigHintWindow Hint;
  const QFontMetrics Metrics(Hint.font());
  const QString Long = QStringLiteral(
      "Shows the graphic file that you've selected in the listbox. In order to generate the "
      "character, you need to select it's area here. Click and drag to select the area "
      "occupied by the character.");
  const QRect Rect = Hint.CalcHintRect(10000, Long, 1024);
  EXPECT_EQ(Rect.topLeft(), QPoint(0, 0));
  EXPECT_LE(Rect.width(), 256 + 6);
  EXPECT_GT(Rect.width(), 200);
  const int Lines = (Rect.height() - 2 + Metrics.leading()) / Metrics.lineSpacing();
  EXPECT_GE(Lines, 3);
  EXPECT_EQ(Rect.height() - 2,
            Metrics.boundingRect(QRect(0, 0, 256, 0), Qt::TextWordWrap, Long).height());

  // "&" is an ordinary character, and a short hint keeps its own width in either reading
  // order.
  const QString Short = QStringLiteral("Save && exit");
  for (const Qt::LayoutDirection Direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(Direction);
    Hint.setLayoutDirection(Direction);
    EXPECT_EQ(Hint.CalcHintRect(0, Short, 1024).size(),
              Metrics.boundingRect(Short).size() + QSize(6, 2));
    EXPECT_EQ(Hint.CalcHintRect(0, Short, 1024).height(), Metrics.height() + 2);
  }
  Hint.setLayoutDirection(Qt::LeftToRight);

  // One word wider than the limit widens the window past it.
  const QString Word(80, QLatin1Char('W'));
  EXPECT_GT(Hint.CalcHintRect(0, Word, 1024).width(), 256 + 6);
}

TEST_F(WindowTest, EveryHintShowsInTheBigHintWindow) {
  TBigHintWindow::Install();
  Start();
  TBigHintWindow* Window = TBigHintWindow::Instance();
  ASSERT_NE(Window, nullptr);
  QWidget* Port = Form->ListBox1->viewport();  // no hint of its own: its list's hint shows
  QHelpEvent Event(QEvent::ToolTip, QPoint(5, 5), Port->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Port, &Event);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->size(), Window->CalcHintRect(0, Form->ListBox1->toolTip()).size());
  QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);  // any click hides it
  EXPECT_FALSE(Window->isVisible());
}

TEST(CommandLine, PicturesAndFoldersReplaceTheDefaultFolders) {
  QTemporaryDir Folder;
  TScriptedDialogs Dialogs;
  const TFormSettings None = SettingsFromArguments({}, QStringLiteral("/app"), &Dialogs);
  EXPECT_EQ(None.SearchPaths, DefaultSearchPaths());
  EXPECT_EQ(
      None.SearchPaths,
      (std::vector<std::string>{
          QFile::encodeName(QDir::homePath() + QStringLiteral("/TANWICK/NEURAL/")).toStdString(),
          QFile::encodeName(QDir::homePath() + QStringLiteral("/TEMP/")).toStdString(),
          QFile::encodeName(QDir::homePath() + QStringLiteral("/VELMORA PROJECT/"))
              .toStdString()}));
  EXPECT_TRUE(None.Files.isEmpty());
  EXPECT_EQ(None.AppDir, QStringLiteral("/app"));

  // Pictures are listed by their full paths, however they were typed.
  const TFormSettings Some =
      SettingsFromArguments({QStringLiteral("a.gif"), Folder.path(), QStringLiteral("/x/b.png"),
                             QStringLiteral("../x/plain.png"), QStringLiteral("./y/../c.gif")},
                            QStringLiteral("/app"), &Dialogs);
  const QDir Here = QDir::current();
  EXPECT_EQ(Some.Files,
            (QStringList{Here.filePath(QStringLiteral("a.gif")), QStringLiteral("/x/b.png"),
                         QDir::cleanPath(Here.filePath(QStringLiteral("../x/plain.png"))),
                         Here.filePath(QStringLiteral("c.gif"))}));
  for (const QString& File : Some.Files)
    EXPECT_TRUE(QDir::isAbsolutePath(File)) << File.toStdString();
  EXPECT_EQ(Some.SearchPaths,
            std::vector<std::string>{
                QFile::encodeName(Folder.path() + QStringLiteral("/")).toStdString()});

  const TFormSettings FilesOnly =
      SettingsFromArguments({QStringLiteral("a.gif")}, QStringLiteral("/app"), &Dialogs);
  EXPECT_TRUE(FilesOnly.SearchPaths.empty());
}
