// Finding the ink pieces of pages that look like users' pictures, in the three layouts the
// decoders give (RGB32, Indexed8, Mono), against reading the raster's bytes once and, when
// OpenCV was found at configure time, against its connected components (8-connected, one
// thread, the threshold to ink included) on the same binary picture; and the boundary tracer's
// piece search on a 2000 x 2000 crop of the text page against the same. Each round times every
// contender once, in turn, so that a busy spell of the machine weighs on all of them; figures
// are medians. Ends with "name: value" lines.
//
// A cold call here is the first call after malloc_trim(0) gave every free page back to the
// system, so that the call's vectors come from pages not touched before; the warm call right
// after it reuses the pages the cold one gave back to malloc.
#include <malloc.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "Boundary.h"
#include "Glyphs.h"
#include "Picture.h"
#include "TextPages.h"

#ifdef QM_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kRounds = 9;

double Millis(auto&& Work) {
  const auto Start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
      .count();
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// The benchmark's 4000 x 4000 page of letter-sized blocks of bars, as the window benchmark
// draws it, in RGB32.
QImage BlockPage() {
  constexpr int kSide = 4000;
  QImage Page(kSide, kSide, QImage::Format_RGB32);
  for (int y = 0; y < kSide; ++y) {
    QRgb* Row = reinterpret_cast<QRgb*>(Page.scanLine(y));
    for (int x = 0; x < kSide; ++x) {
      const bool Ink = (x % 24 < 16) && (y % 32 < 22) && ((x / 24 + y / 32) % 3 != 0) &&
                       ((x % 24) % 5 == 0 || (y % 32) % 7 == 0);
      Row[x] = Ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
  }
  return Page;
}

// Its GIF decodes to Indexed8 with white at index 0 and black at every other index.
QImage BlockIndexed8(const QImage& Page) {
  QList<QRgb> Table(256, qRgb(0, 0, 0));
  Table[0] = qRgb(255, 255, 255);
  return FromValues(Page.width(), Page.height(), QImage::Format_Indexed8, Table,
                    [&](int x, int y) { return (Page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; });
}

// Every byte of Raster once, as a plain loop reads them: the floor for any pass over it.
uint64_t ReadOnce(const QImage& Raster) {
  const uchar* Bits = Raster.constBits();
  const size_t Words = static_cast<size_t>(Raster.sizeInBytes()) / 8;
  uint64_t Sum = 0;
  for (size_t i = 0; i < Words; ++i) {
    uint64_t Word;
    std::memcpy(&Word, Bits + i * 8, 8);
    Sum += Word;
  }
  return Sum;
}

#ifdef QM_HAVE_OPENCV
using TPieceKey = std::tuple<int32_t, int32_t, int32_t, int32_t, int64_t>;

std::vector<TPieceKey> Keys(const std::vector<TPiece>& Pieces) {
  std::vector<TPieceKey> Out;
  for (const TPiece& P : Pieces)
    Out.emplace_back(P.Box.Left, P.Box.Top, P.Box.Right, P.Box.Bottom, P.Cells);
  std::sort(Out.begin(), Out.end());
  return Out;
}

// OpenCV's pieces of Ink (8-bit, non-zero is ink), as sorted keys.
std::vector<TPieceKey> Keys(const cv::Mat& Stats) {
  std::vector<TPieceKey> Out;
  for (int i = 1; i < Stats.rows; ++i) {
    const int* S = Stats.ptr<int>(i);
    Out.emplace_back(S[cv::CC_STAT_LEFT], S[cv::CC_STAT_TOP],
                     S[cv::CC_STAT_LEFT] + S[cv::CC_STAT_WIDTH] - 1,
                     S[cv::CC_STAT_TOP] + S[cv::CC_STAT_HEIGHT] - 1, S[cv::CC_STAT_AREA]);
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The threshold from Raster's pixels to a picture of ink, as OpenCV would be given it: RGB32
// by a range test on the colour channels, Indexed8 by a lookup of the white indexes. A Mono
// raster is handed over unpacked to one byte a pixel, outside the timing (OpenCV reads no
// 1-bit pictures), and thresholded by a compare.
struct TOpenCvInput {
  cv::Mat Source;
  cv::Mat Lookup;
  QImage::Format Format;

  explicit TOpenCvInput(const QImage& Raster, const TRasterView& View) : Format(Raster.format()) {
    if (Format == QImage::Format_RGB32) {
      Source = cv::Mat(Raster.height(), Raster.width(), CV_8UC4,
                       const_cast<uchar*>(Raster.constBits()), Raster.bytesPerLine());
    } else if (Format == QImage::Format_Indexed8) {
      Source = cv::Mat(Raster.height(), Raster.width(), CV_8UC1,
                       const_cast<uchar*>(Raster.constBits()), Raster.bytesPerLine());
      Lookup = cv::Mat(1, 256, CV_8UC1);
      for (int i = 0; i < 256; ++i) Lookup.at<uchar>(i) = View.WhiteIndex[i] ? 0 : 255;
    } else {
      Source = cv::Mat(Raster.height(), Raster.width(), CV_8UC1);
      for (int y = 0; y < Raster.height(); ++y)
        for (int x = 0; x < Raster.width(); ++x)
          Source.at<uchar>(y, x) = IsWhiteAt(View, x, y) ? 0 : 255;
    }
  }
  cv::Mat Ink() const {
    cv::Mat Out;
    if (Format == QImage::Format_RGB32) {
      cv::Mat White;
      cv::inRange(Source, cv::Scalar(255, 255, 255, 0), cv::Scalar(255, 255, 255, 255), White);
      cv::bitwise_not(White, Out);
    } else if (Format == QImage::Format_Indexed8) {
      cv::LUT(Source, Lookup, Out);
    } else {
      cv::compare(Source, 0, Out, cv::CMP_NE);
    }
    return Out;
  }
};

cv::Mat OpenCvStats(const cv::Mat& Ink) {
  cv::Mat Labels, Stats, Centroids;
  cv::connectedComponentsWithStats(Ink, Labels, Stats, Centroids, 8, CV_32S);
  return Stats;
}
#endif

struct TFigures {
  std::vector<std::pair<std::string, double>> Lines;
  void Add(const std::string& Name, double Value) { Lines.emplace_back(Name, Value); }
};

bool TimePieces(const std::string& Name, const QImage& Raster, TFigures& Figures) {
  const TRasterView View = RasterView(Raster);
  std::vector<double> Ours, Read;
  size_t Count = 0;
  uint64_t Sink = 0;
#ifdef QM_HAVE_OPENCV
  const TOpenCvInput Input(Raster, View);
  std::vector<double> Theirs;
  cv::Mat Stats;
#endif
  std::vector<TPiece> Pieces;
  for (int Round = 0; Round < kRounds; ++Round) {
    Read.push_back(Millis([&] { Sink += ReadOnce(Raster); }));
    Pieces.clear();
    Ours.push_back(Millis([&] { Pieces = FindPieces(View); }));
    Count = Pieces.size();
#ifdef QM_HAVE_OPENCV
    Theirs.push_back(Millis([&] { Stats = OpenCvStats(Input.Ink()); }));
#endif
  }
  std::printf("%s: %zu pieces, %.2f ms, read %.3f ms (%llu)\n", Name.c_str(), Count, Median(Ours),
              Median(Read), static_cast<unsigned long long>(Sink & 1));
  Figures.Add("pieces_ms_" + Name, Median(Ours));
  Figures.Add("pieces_vs_read_" + Name, Median(Ours) / Median(Read));
#ifdef QM_HAVE_OPENCV
  if (Keys(Pieces) != Keys(Stats)) {
    std::fprintf(stderr, "%s: OpenCV finds %d pieces, not the same as our %zu\n", Name.c_str(),
                 Stats.rows - 1, Pieces.size());
    return false;
  }
  std::printf("%s: OpenCV %.2f ms\n", Name.c_str(), Median(Theirs));
  Figures.Add("pieces_vs_opencv_" + Name, Median(Ours) / Median(Theirs));
#endif
  return true;
}

// The noisy page's first call on pages fresh from the system against the call after it.
void TimeCold(const QImage& Raster, TFigures& Figures) {
  const TRasterView View = RasterView(Raster);
  std::vector<double> Cold, Warm;
  for (int Round = 0; Round < kRounds; ++Round) {
    malloc_trim(0);
    Cold.push_back(Millis([&] { (void)FindPieces(View); }));
    Warm.push_back(Millis([&] { (void)FindPieces(View); }));
  }
  std::printf("noisy_rgb32: cold %.2f ms, warm %.2f ms\n", Median(Cold), Median(Warm));
  Figures.Add("pieces_noisy_cold_ms", Median(Cold));
  Figures.Add("pieces_noisy_cold_vs_warm", Median(Cold) / Median(Warm));
}

// The tracer's piece search (the private copy and CountComponents) on a crop of the text page.
void TimeTracer(const QImage& Page, TFigures& Figures) {
  constexpr int kSide = 2000;
  TArea Pattern(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      Pattern[y][x] = (Page.pixel(x + 120, y + 200) & 0xFFFFFF) != 0xFFFFFF;
  std::vector<double> Ours;
  int32_t Count = 0;
#ifdef QM_HAVE_OPENCV
  const cv::Mat Cells(kSide, kSide, CV_32SC1, Pattern.Cells().data());
  std::vector<double> Theirs;
#endif
  for (int Round = 0; Round < kRounds; ++Round) {
    Ours.push_back(Millis([&] {
      TBoundary Tracer(Pattern, kSide + 1);
      Count = Tracer.CountComponents();
    }));
#ifdef QM_HAVE_OPENCV
    Theirs.push_back(Millis([&] {
      cv::Mat Ink;
      cv::compare(Cells, 0, Ink, cv::CMP_NE);
      (void)OpenCvStats(Ink);
    }));
#endif
  }
  std::printf("tracer on text: %d pieces, %.2f ms\n", Count, Median(Ours));
  Figures.Add("tracer_ms_text_2000", Median(Ours));
#ifdef QM_HAVE_OPENCV
  Figures.Add("tracer_vs_opencv_text", Median(Ours) / Median(Theirs));
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
#ifdef QM_HAVE_OPENCV
  cv::setNumThreads(1);
#endif
  const QImage Block = BlockPage();
  const QImage Text = TextPage(true);
  const QImage TextMono = TextPage(false);
  const QImage Noisy = WithSaltAndPepper(Text, 0.014, 0.05, 7);
  const struct {
    const char* Name;
    QImage Rgb32;
    QImage Indexed8;
  } Inputs[] = {
      {"bench", Block, BlockIndexed8(Block)},
      {"text", Text, AsGreyIndexed8(Text)},
      {"textmono", TextMono, AsGreyIndexed8(TextMono)},
      {"noisy", Noisy, AsGreyIndexed8(Noisy)},
  };
  TFigures Figures;
  for (const auto& Input : Inputs) {
    const std::string Name = Input.Name;
    if (!TimePieces(Name + "_rgb32", Input.Rgb32, Figures) ||
        !TimePieces(Name + "_indexed8", Input.Indexed8, Figures) ||
        !TimePieces(Name + "_mono", AsMono(Input.Rgb32), Figures))
      return 1;
  }
  TimeCold(Noisy, Figures);
  TimeTracer(Text, Figures);
  for (const auto& [Name, Value] : Figures.Lines) std::printf("%s: %.3f\n", Name.c_str(), Value);
  return 0;
}
