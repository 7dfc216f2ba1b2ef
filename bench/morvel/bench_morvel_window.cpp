// Morvel's window against its headless core: the real form trains on its own event loop on the
// offscreen platform for ten seconds, beside a bare trainer that runs the same cycles from the
// same seed (the same games, so the same work). The close that ends the window's run is timed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "Unit1.h"

namespace {

constexpr std::uint32_t kSeed = 20261216;
constexpr int kWindowMs = 10000;

// Counts the paint events of one widget.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(watched, event);
  }
};

void Figure(const char* name, double value) {
  std::printf("%s: %.6g\n", name, value);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::ostream discard(nullptr);

  TForm1 form(kSeed, discard);
  TPaintCounter cyclePaints;
  form.LCycle->installEventFilter(&cyclePaints);
  TPaintCounter boardPaints;
  for (QLabel* cell : form.Cells) cell->installEventFilter(&boardPaints);
  form.show();

  // Once a second the bare trainer catches up with the form's cycle count, timed apart from
  // the window, so that both see the same load from the rest of the machine.
  tTrainerView quiet;
  tTrainer bare(quiet);
  bare.FormCreate(kSeed);
  QElapsedTimer clock;
  qint64 bareNs = 0;
  double windowSeconds = 0;
  std::int64_t cycles = 0;
  int paints = 0;
  int cellPaints = 0;
  qint64 postedAt = 0;
  QTimer slice;
  slice.setInterval(1000);
  QObject::connect(&slice, &QTimer::timeout, &form, [&] {
    QElapsedTimer bareClock;
    bareClock.start();
    while (bare.Cycle < form.Trainer()->Cycle) bare.OnIdle();
    bareNs += bareClock.nsecsElapsed();
    if ((clock.nsecsElapsed() - bareNs) * 1e-6 < kWindowMs) return;
    // A close arrives as a queued call while cycles run, as a click on the window's close box
    // would; the loop ends with the last window.
    slice.stop();
    cycles = form.Trainer()->Cycle;
    paints = cyclePaints.Paints;
    cellPaints = boardPaints.Paints;
    postedAt = clock.nsecsElapsed();
    windowSeconds = (postedAt - bareNs) * 1e-9;
    QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
  });
  slice.start();
  clock.start();
  QApplication::exec();
  const double closeMs = (clock.nsecsElapsed() - postedAt) * 1e-6;
  const double bareSeconds = bareNs * 1e-9;

  const double windowRate = cycles / windowSeconds;
  Figure("morvel_window_seconds", windowSeconds);
  Figure("morvel_window_cycles", static_cast<double>(cycles));
  Figure("morvel_window_headless_cycles_per_second", cycles / bareSeconds);
  Figure("morvel_window_cycle_repaints_per_second", paints / windowSeconds);
  Figure("morvel_window_board_repaints_per_second", cellPaints / windowSeconds);
  Figure("morvel_window_close_ms", closeMs);
  Figure("morvel_window_cycles_per_second", windowRate);
  Figure("morvel_window_ratio", windowRate / (cycles / bareSeconds));
  return 0;
}
