// Times a pick of a 4000 x 4000 GIF in the real main window against decoding the file alone,
// the memory the pick adds, one repaint of the visible cells in the middle of the grid, and
// finding all ink pieces of the picture, and opening the characters window over a full table.
// Ends with "name: value" lines.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "CharGrid.h"
#include "CharactersWindow.h"
#include "Generate.h"
#include "GenerateRecog.h"
#include "Glyphs.h"
#include "Picture.h"
#include "ScriptedDialogs.h"

namespace {

constexpr int kSide = 4000;
constexpr int kRuns = 5;

// A two-colour GIF of rows of letter-sized black blocks on white. The LZW stream holds only
// 9-bit literal codes with a clear code every 250 pixels, so the table never widens the code.
void WriteGif(const QString& Path) {
  std::vector<unsigned char> Out = {'G', 'I', 'F', '8', '9', 'a'};
  auto Put16 = [&](int V) {
    Out.push_back(static_cast<unsigned char>(V & 0xFF));
    Out.push_back(static_cast<unsigned char>(V >> 8));
  };
  Put16(kSide);
  Put16(kSide);
  Out.insert(Out.end(), {0xF7, 0, 0});
  for (int i = 0; i < 256; ++i) {
    const unsigned char C = i == 0 ? 255 : 0;
    Out.insert(Out.end(), {C, C, C});
  }
  Out.push_back(0x2C);
  Put16(0);
  Put16(0);
  Put16(kSide);
  Put16(kSide);
  Out.push_back(0);
  Out.push_back(8);
  std::vector<unsigned char> Data;
  uint32_t Acc = 0;
  int Bits = 0;
  auto Emit = [&](int Code) {
    Acc |= static_cast<uint32_t>(Code) << Bits;
    Bits += 9;
    while (Bits >= 8) {
      Data.push_back(static_cast<unsigned char>(Acc & 0xFF));
      Acc >>= 8;
      Bits -= 8;
    }
  };
  long Count = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x, ++Count) {
      if (Count % 250 == 0) Emit(256);
      const bool Ink = (x % 24 < 16) && (y % 32 < 22) && ((x / 24 + y / 32) % 3 != 0) &&
                       ((x % 24) % 5 == 0 || (y % 32) % 7 == 0);
      Emit(Ink ? 1 : 0);
    }
  Emit(257);
  if (Bits) Data.push_back(static_cast<unsigned char>(Acc & 0xFF));
  for (size_t At = 0; At < Data.size(); At += 255) {
    const size_t Len = std::min<size_t>(255, Data.size() - At);
    Out.push_back(static_cast<unsigned char>(Len));
    Out.insert(Out.end(), Data.begin() + static_cast<long>(At),
               Data.begin() + static_cast<long>(At + Len));
  }
  Out.push_back(0);
  Out.push_back(0x3B);
  std::ofstream(QFile::encodeName(Path).toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(Out.data()), static_cast<std::streamsize>(Out.size()));
}

long ResidentBytes() {
  long Pages = 0, Resident = 0;
  if (FILE* F = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
    std::fclose(F);
  }
  return Resident * sysconf(_SC_PAGESIZE);
}

// Fills all 256 slots with 64 x 64 patterns, each its own: a frame, a diagonal shifted by
// the code and a grid of dots.
void FillTable(TCharacterTable& Table) {
  constexpr int kCell = 64;
  const int Width = 256 * kCell;
  std::vector<uint8_t> Bits(static_cast<size_t>(Width) * kCell * 3, 255);
  for (int Code = 0; Code < 256; ++Code)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const bool Ink = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1 ||
                         (x + Code) % kCell == y || (x % 8 == 4 && y % (2 + Code % 7) == 0);
        if (Ink) {
          uint8_t* Pixel = &Bits[(static_cast<size_t>(y) * Width + Code * kCell + x) * 3];
          Pixel[0] = Pixel[1] = Pixel[2] = 0;
        }
      }
  TGenerateInput In;
  In.PicturePresent = true;
  In.CharX = kCell;
  In.CharY = kCell;
  In.Raster = {Bits.data(), Width, kCell, Width * 3};
  for (int Code = 0; Code < 256; ++Code) {
    In.CharText = std::string(1, static_cast<char>(Code));
    In.Selection = {Code * kCell, 0, Code * kCell + kCell - 1, kCell - 1};
    GenerateNeuralData(Table, In);
  }
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  QImageReader::setAllocationLimit(0);
  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("big.gif"));
  WriteGif(Path);

  // Making the working raster alone, the part of a pick beyond decoding besides the glyphs; no
  // work for the formats the decoders give, as the raster is then the picture itself.
  std::vector<double> Convert;
  {
    const QImage Picture = QImageReader(Path).read();
    for (int i = 0; i < kRuns; ++i) {
      QElapsedTimer Clock;
      Clock.start();
      const QImage Raster = ToWorkRaster(Picture);
      Convert.push_back(Clock.nsecsElapsed() / 1e6);
    }
  }

  TScriptedDialogs Dialogs;
  Dialogs.Echo = true;
  TFormSettings Settings;
  Settings.AppDir = Folder.path();
  Settings.Dialogs = &Dialogs;
  Settings.SearchPaths = std::vector<std::string>{};
  Settings.Files = {Path};
  TForm1 Form(Settings);
  Form.show();
  QApplication::processEvents();

  // Decoding alone and picking in turns, so that a busy spell of the machine weighs on both.
  std::vector<double> Decode, Pick;
  QImage::Format Decoded = QImage::Format_Invalid;
  long Added = 0;
  for (int i = 0; i < kRuns; ++i) {
    Form.ListBox1->clearSelection();
    const long Before = ResidentBytes();
    QElapsedTimer Clock;
    Clock.start();
    Form.ListBox1->item(0)->setSelected(true);
    Pick.push_back(Clock.nsecsElapsed() / 1e6);
    if (i == 0) Added = ResidentBytes() - Before;

    Clock.start();
    QImageReader Reader(Path);
    const QImage Picture = Reader.read();
    Decode.push_back(Clock.nsecsElapsed() / 1e6);
    if (Picture.isNull()) {
      std::fprintf(stderr, "cannot decode: %s\n", qPrintable(Reader.errorString()));
      return 1;
    }
    Decoded = Picture.format();
  }
  if (Form.DrawGridCharArea->model()->columnCount() != kSide) {
    std::fprintf(stderr, "the pick did not size the grid\n");
    return 1;
  }

  TCharGridView* Grid = Form.DrawGridCharArea;
  Grid->scrollTo(Grid->model()->index(kSide / 2, kSide / 2), QAbstractItemView::PositionAtCenter);
  QApplication::processEvents();
  std::vector<double> Paint;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer Clock;
    Clock.start();
    Grid->viewport()->repaint();
    Paint.push_back(Clock.nsecsElapsed() / 1e6);
  }

  // All pieces of the picked picture, the part of finding its glyphs that reads every pixel.
  const TRasterView View = RasterView(Form.WorkBitmap());
  std::vector<double> Pieces;
  size_t PieceCount = 0;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer Clock;
    Clock.start();
    PieceCount = FindPieces(View).size();
    Pieces.push_back(Clock.nsecsElapsed() / 1e6);
  }

  // The characters window from its making to its first paint done, over 256 patterns of
  // 64 x 64; the best of a few runs, as the first pays for loading fonts and styles.
  TCharacterTable Table;
  FillTable(Table);
  if (Table.UsedCount() != 256) {
    std::fprintf(stderr, "the table holds %d characters, not 256\n", Table.UsedCount());
    return 1;
  }
  double CharactersWindow = 1e9;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer Clock;
    Clock.start();
    TCharactersWindow Window(Table);
    Window.Refresh();
    Window.show();
    QApplication::processEvents();
    const QPixmap Painted = Window.grab();
    CharactersWindow = std::min(CharactersWindow, Clock.nsecsElapsed() / 1e6);
    if (Painted.isNull()) return 1;
  }

  const double RasterBytes = static_cast<double>(Form.WorkBitmap().sizeInBytes());
  std::printf("decoded_format: %d\n", static_cast<int>(Decoded));
  std::printf("pick_ms_4000: %.1f\n", Median(Pick));
  std::printf("decode_ms_4000: %.1f\n", Median(Decode));
  std::printf("convert_ms_4000: %.1f\n", Median(Convert));
  std::printf("pick_vs_decode: %.2f\n", Median(Pick) / Median(Decode));
  std::printf("paint_ms_visible: %.2f\n", Median(Paint));
  std::printf("pick_memory_mb: %.1f\n", Added / 1048576.0);
  std::printf("pieces_4000: %zu\n", PieceCount);
  std::printf("glyphs_4000: %zu\n", Form.Glyphs().size());
  std::printf("pieces_ms_4000: %.1f\n", Median(Pieces));
  std::printf("pieces_vs_decode: %.2f\n", Median(Pieces) / Median(Decode));
  std::printf("raster_mb: %.1f\n", RasterBytes / 1048576.0);
  std::printf("pick_memory_ratio: %.2f\n", Added / RasterBytes);
  std::printf("characters_window_ms: %.1f\n", CharactersWindow);
  return 0;
}
