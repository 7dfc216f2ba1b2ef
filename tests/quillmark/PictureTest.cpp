#include <QBuffer>
#include <QDir>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImageReader>
#include <QImageWriter>
#include <random>

#include "BigHintWindow.h"
#include "CommandLine.h"
#include "Picture.h"
#include "Raster.h"
#include "WindowFixture.h"

namespace {

bool InkAt(const QImage& Raster, int X, int Y) {
  return !IsWhiteAt(RasterView(Raster), X, Y);
}

// The plain way to ink: the picture converted to 24 bits over a white background, pixel by
// pixel, and ink wherever the three bytes are not all 255. Indexed pictures whiten their colour
// table and let the library convert them; RGB32 pixels are taken as opaque, whatever their top
// byte holds.
QImage PlainRaster(const QImage& Picture) {
  auto OverWhite = [](QRgb C) {
    const int A = qAlpha(C);
    auto Over = [A](int V) { return (V * A + 255 * (255 - A) + 127) / 255; };
    return qRgb(Over(qRed(C)), Over(qGreen(C)), Over(qBlue(C)));
  };
  if (Picture.format() == QImage::Format_Indexed8) {
    QImage Opaque = Picture;
    QList<QRgb> Table = Opaque.colorTable();
    for (QRgb& C : Table) C = OverWhite(C);
    Opaque.setColorTable(Table);
    return Opaque.convertToFormat(QImage::Format_RGB888);
  }
  const bool Opaque = Picture.format() == QImage::Format_RGB32;
  const QImage Source = Opaque ? Picture : Picture.convertToFormat(QImage::Format_ARGB32);
  QImage Raster(Source.size(), QImage::Format_RGB888);
  for (int y = 0; y < Source.height(); ++y)
    for (int x = 0; x < Source.width(); ++x) {
      QRgb P = reinterpret_cast<const QRgb*>(Source.constScanLine(y))[x];
      if (Opaque) P |= 0xFF000000;
      const QRgb C = OverWhite(P);
      uchar* Out = Raster.scanLine(y) + 3 * x;
      Out[0] = static_cast<uchar>(qRed(C));
      Out[1] = static_cast<uchar>(qGreen(C));
      Out[2] = static_cast<uchar>(qBlue(C));
    }
  return Raster;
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
    const QImage Picture =
        LoadPicture(QStringLiteral(QM_SAMPLES_DIR "/") + QLatin1String(Case.Name));
    const QImage Raster = ToWorkRaster(Picture);
    ASSERT_EQ(Raster.size(), Case.Size);
    // The decoders' formats are read as they are: the raster is the picture, not a copy.
    EXPECT_EQ(Raster.constBits(), Picture.constBits());
    EXPECT_TRUE(InkAt(Raster, Case.Ink.x(), Case.Ink.y()));
    EXPECT_FALSE(InkAt(Raster, Case.White.x(), Case.White.y()));
  }
}

TEST(PictureFormats, TransparencyBecomesWhiteWhateverTheFormat) {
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
    EXPECT_FALSE(InkAt(Raster, 0, 0));
    EXPECT_TRUE(InkAt(Raster, 1, 0));
    EXPECT_TRUE(InkAt(Raster, 2, 0));
  }
  EXPECT_TRUE(ToWorkRaster(QImage()).isNull());
}

// Every reader of a picture's pixels (the grid, the glyph finder, "Generate data") tells ink
// from white exactly as the plain 24-bit conversion does, whatever format the picture comes in:
// the formats read as they lie, each as the decoders give it too, and the formats converted
// first. Random pictures, with long white stretches and colours at the edge of white.
TEST(PictureFormats, InkIsTheSameAsAtTwentyFourBitsInEveryFormat) {
  struct TCase {
    const char* Name;
    QImage::Format Format;
    int Colours;        // of the colour table; 0 for none
    bool Transparency;  // colours, or pixels, with alpha below 255
  };
  const TCase Cases[] = {
      {"indexed", QImage::Format_Indexed8, 256, false},
      {"indexed with transparency", QImage::Format_Indexed8, 256, true},
      // Pixels past the end of a short table, and a table missing altogether.
      {"indexed, short table", QImage::Format_Indexed8, 5, true},
      {"indexed, no table", QImage::Format_Indexed8, 0, false},
      {"RGB32", QImage::Format_RGB32, 0, false},
      {"ARGB32 with partial alpha", QImage::Format_ARGB32, 0, true},
      {"grayscale", QImage::Format_Grayscale8, 0, false},
      {"1-bit", QImage::Format_Mono, 2, false},
      {"1-bit with transparency", QImage::Format_Mono, 2, true},
      {"1-bit, lowest bit first", QImage::Format_MonoLSB, 2, true},
      {"1-bit, no table", QImage::Format_Mono, 0, false},
      {"RGB888", QImage::Format_RGB888, 0, false},
      {"premultiplied ARGB32", QImage::Format_ARGB32_Premultiplied, 0, true},
      {"RGBA64", QImage::Format_RGBA64, 0, true},
      {"grayscale, 16 bits", QImage::Format_Grayscale16, 0, false},
      {"RGB16", QImage::Format_RGB16, 0, false},
  };
  std::mt19937 Random(20261216);
  auto Pick = [&Random](std::initializer_list<int> Values) {
    return std::data(Values)[std::uniform_int_distribution<size_t>(0, Values.size() - 1)(Random)];
  };
  // Channels and alphas around the edge of white: 254 over an alpha of 127 still comes out
  // white, over 128 it does not.
  auto Colour = [&](bool Transparency) {
    auto Channel = [&] { return Pick({0, 128, 250, 254, 255, 255, 255}); };
    const int Alpha = Transparency ? Pick({0, 1, 2, 127, 128, 200, 255, 255}) : 255;
    return qRgba(Channel(), Channel(), Channel(), Alpha);
  };
  // The ink of Tried as every reader sees it, against the plain conversion's.
  auto ExpectPlainInk = [](const QImage& Tried) {
    const int Width = Tried.width();
    const int Height = Tried.height();
    const QImage Plain = PlainRaster(Tried);
    const QImage Raster = ToWorkRaster(Tried);
    const TRasterView View = RasterView(Raster);
    TCharGridModel Model;
    Model.SetSize(Height, Width);
    Model.SetRaster(Raster);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const bool Ink = !IsWhite(Plain.constScanLine(y) + 3 * x);
        ASSERT_EQ(!IsWhiteAt(View, x, y), Ink) << "pixel " << x << "," << y;
        ASSERT_EQ(Model.data(Model.index(y, x), TCharGridModel::kInkRole).toBool(), Ink)
            << "cell " << x << "," << y;
      }
    const TRasterView PlainView{Plain.constBits(), Width, Height, Plain.bytesPerLine()};
    ASSERT_EQ(FindPieces(View), FindPieces(PlainView));

    // "Generate data" over the whole picture stores the same pattern from either raster.
    TCharacterTable Tables[2];
    for (int i = 0; i < 2; ++i) {
      TGenerateInput In;
      In.PicturePresent = true;
      In.CharText = "A";
      In.Selection = {0, 0, Width - 1, Height - 1};
      In.CharX = Width;
      In.CharY = Height;
      In.Raster = i == 0 ? View : PlainView;
      ASSERT_TRUE(GenerateNeuralData(Tables[i], In).Generated());
    }
    auto Cells = [](const TCharacterTable& Table) {
      const TArea Area = Table.Slot('A').Area;
      return std::vector<int32_t>(Area.Cells().begin(), Area.Cells().end());
    };
    ASSERT_EQ(Cells(Tables[0]), Cells(Tables[1]));
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (int Round = 0; Round < 60; ++Round) {
      const int Width = std::uniform_int_distribution<int>(2, 70)(Random);
      const int Height = std::uniform_int_distribution<int>(1, 9)(Random);
      const double White = std::uniform_real_distribution<double>(0.3, 0.98)(Random);
      std::bernoulli_distribution Blank(White);
      QImage Picture(Width, Height, Case.Format);
      if (Case.Format == QImage::Format_Indexed8 || Case.Format == QImage::Format_Mono ||
          Case.Format == QImage::Format_MonoLSB) {
        QList<QRgb> Table;
        for (int i = 0; i < Case.Colours; ++i)
          Table << (i == 0 ? qRgb(255, 255, 255) : Colour(Case.Transparency));
        Picture.setColorTable(Table);
        const int Values = Case.Format == QImage::Format_Indexed8 ? 256 : 2;
        for (int y = 0; y < Height; ++y)
          for (int x = 0; x < Width; ++x) {
            const int Value =
                Blank(Random) ? 0 : std::uniform_int_distribution<int>(0, Values - 1)(Random);
            if (Values == 2)
              Picture.setPixel(x, y, static_cast<uint>(Value));
            else
              Picture.scanLine(y)[x] = static_cast<uchar>(Value);
          }
      } else if (Case.Format == QImage::Format_Grayscale8) {
        for (int y = 0; y < Height; ++y)
          for (int x = 0; x < Width; ++x)
            Picture.scanLine(y)[x] = static_cast<uchar>(Blank(Random) ? 255 : Pick({0, 254}));
      } else {
        QImage Argb(Width, Height, QImage::Format_ARGB32);
        for (int y = 0; y < Height; ++y)
          for (int x = 0; x < Width; ++x)
            Argb.setPixel(x, y, Blank(Random) ? qRgb(255, 255, 255) : Colour(Case.Transparency));
        Picture = Argb.convertToFormat(Case.Format);
        // RGB32 leaves its top byte unread, whatever it holds.
        if (Case.Format == QImage::Format_RGB32)
          for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) Picture.scanLine(y)[4 * x + 3] = Pick({0, 17, 255});
      }
      // The picture as drawn, and as the decoders give it back from the files it makes; a
      // picture without colours makes no file that reads back.
      std::vector<QImage> Pictures{Picture};
      for (const char* Type : {"png", "bmp"}) {
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        const QImage Decoded =
            QImageWriter(&Buffer, Type).write(Picture) ? QImage::fromData(Bytes) : QImage();
        if (!Decoded.isNull()) Pictures.push_back(Decoded);
      }
      for (const QImage& Tried : Pictures) {
        SCOPED_TRACE(testing::Message() << "round " << Round << ", format " << Tried.format()
                                        << ", " << Width << " x " << Height);
        ExpectPlainInk(Tried);
        if (testing::Test::HasFailure()) return;
      }
    }
  }
  // The GIF decoder's own pictures, with and without a transparent colour.
  for (const char* Name : {"ABC.gif", "Digits-transparent.gif", "Page.gif"}) {
    SCOPED_TRACE(Name);
    ExpectPlainInk(LoadPicture(QStringLiteral(QM_SAMPLES_DIR "/") + QLatin1String(Name)));
  }
}

// The grid's model tells ink by the raster it holds; cells past the raster's edge, and every
// cell before a raster is set, are not ink.
TEST(GridCells, InkIsEveryPixelButPureWhite) {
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

TEST(LongHints, WrapsAtAQuarterOfTheScreen) {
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

TEST_F(MainWindow, EveryHintShowsInTheBigHintWindow) {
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

TEST(ProgramArguments, PicturesAndFoldersReplaceTheDefaultFolders) {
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

// The first picture named on the command line is picked at start, whichever place the list's
// sorting gives it; without one named nothing is.
TEST_F(MainWindow, TheFirstPictureNamedIsOpenedAtStart) {
  const QString Later = Write(QStringLiteral("a-later.png"), PictureOf({"#..", "..."}));
  const QString First = Write(QStringLiteral("b-first.png"), PictureOf(kOneLinePage));
  TFormSettings Settings;
  Settings.AppDir = AppDir.path();
  Settings.Dialogs = &Dialogs;
  Settings.Files = {First, Later};
  Form = std::make_unique<TForm1>(Settings);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  ASSERT_NE(Form->ListBox1->currentItem(), nullptr);
  EXPECT_EQ(Form->ListBox1->currentItem()->text(), First);
  EXPECT_EQ(Form->ListBox1->item(0)->text(), Later);
  EXPECT_EQ(Form->WorkBitmap().size(), QSize(15, 7));
  EXPECT_EQ(Form->Glyphs().size(), 3u);
  EXPECT_EQ(Form->DrawGridCharArea->model()->columnCount(), 15);
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
  EXPECT_TRUE(Dialogs.Boxes.empty());

  // Folders alone name no picture.
  Form.reset();
  Start();
  EXPECT_TRUE(Form->WorkBitmap().isNull());
}

// The chunks of a PNG file up to its first pixel data, none of which follow: enough for a reader
// to tell the picture's size.
QByteArray HugePngHeader(quint32 Width, quint32 Height) {
  const auto Crc = [](const QByteArray& Bytes) {
    quint32 C = 0xFFFFFFFF;
    for (const char Byte : Bytes) {
      C ^= static_cast<uchar>(Byte);
      for (int K = 0; K < 8; ++K) C = C & 1 ? 0xEDB88320 ^ (C >> 1) : C >> 1;
    }
    return ~C;
  };
  const auto Word = [](quint32 V) {
    QByteArray Bytes(4, '\0');
    for (int I = 0; I < 4; ++I) Bytes[I] = static_cast<char>(V >> (24 - 8 * I) & 0xFF);
    return Bytes;
  };

  const auto Chunk = [&](const char* Type, const QByteArray& Data) {
    const QByteArray Body = QByteArray(Type) + Data;
    return Word(static_cast<quint32>(Data.size())) + Body + Word(Crc(Body));
  };
  // 8 bits a channel, RGB, deflate, no filter, no interlace.
  const QByteArray Header = Word(Width) + Word(Height) + QByteArray("\x08\x02\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", Header) + Chunk("IDAT", "\x78\x9C") +
         Chunk("IEND", {});
}

// A page scanned at 600 dpi (A4, 4960 x 7016 pixels, 35 million, in 32 bits) is more than the
// image reader takes by default; it opens. A picture beyond the machine's memory is refused with
// its size, and the window goes on.
TEST_F(MainWindow, AWholeScannedPageOpensAndAPictureTooLargeSaysItsSize) {
  QImage Scan(4960, 7016, QImage::Format_RGB32);
  Scan.fill(qRgb(255, 255, 255));
  for (int y = 100; y < 140; ++y)
    for (int x = 200; x < 230; ++x) Scan.setPixel(x, y, qRgb(0, 0, 0));
  const QString ScanPath = Pictures.filePath(QStringLiteral("scan.png"));
  QImageWriter Writer(ScanPath, "png");
  Writer.setCompression(1);
  ASSERT_TRUE(Writer.write(Scan));
  Scan = QImage();

  // A PNG of 300000 x 300000 pixels in 8-bit RGB, 360 GB decoded, without its pixels.
  const QString HugePath = Pictures.filePath(QStringLiteral("huge.png"));
  QFile File(HugePath);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(HugePngHeader(300000, 300000));
  File.close();
  ASSERT_EQ(QImageReader(HugePath).size(), QSize(300000, 300000));
  ASSERT_LT(PictureByteLimit(), int64_t{300000} * 300000 * 4);

  Start();
  Pick(ScanPath);
  EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Form->WorkBitmap().size(), QSize(4960, 7016));
  EXPECT_EQ(Form->DrawGridCharArea->model()->rowCount(), 7016);
  ASSERT_EQ(Form->Glyphs().size(), 1u);
  EXPECT_EQ(Form->Glyphs()[0].Box, (TRect{200, 100, 229, 139}));

  Pick(HugePath);
  ASSERT_EQ(Dialogs.Errors.size(), 1);
  const QString Message = Dialogs.Errors[0];
  EXPECT_TRUE(Message.startsWith(QStringLiteral("Cannot load ") + HugePath +
                                 QStringLiteral(": the picture is too large: 300000 x 300000 "
                                                "pixels, 90000.0 million; this machine allows up "
                                                "to ")))
      << Message.toStdString();
  EXPECT_TRUE(Message.endsWith(QStringLiteral(" million pixels"))) << Message.toStdString();
  EXPECT_TRUE(Form->Image1().Picture.isNull());
}
