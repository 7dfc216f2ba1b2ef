// Morvel's window against its headless core: the real form trains on its own event loop on the
// offscreen platform for ten seconds, beside a bare trainer that runs the same cycles from the
// same seed (the same games, so the same work). The close that ends the window's run is timed.
// A second run does the same with the learning-curve window open.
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
class tPaintCounter : public QObject {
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

struct tWindowRun {
  double WindowSeconds = 0;
  double BareSeconds = 0;
  std::int64_t Cycles = 0;
  int Paints = 0;
  int CellPaints = 0;
  double CloseMs = 0;
  double Rate() const { return Cycles / WindowSeconds; }
};

// One run of the form on its event loop, with the learning curve open or not.
tWindowRun RunWindow(bool withCurve) {
  std::ostream discard(nullptr);
  TForm1 form(kSeed, discard);
  tPaintCounter cyclePaints;
  form.LCycle->installEventFilter(&cyclePaints);
  tPaintCounter boardPaints;
  for (QLabel* cell : form.Cells) cell->installEventFilter(&boardPaints);
  form.show();
  if (withCurve) form.ShowLearningCurve();

  // Once a second the bare trainer catches up with the form's cycle count, timed apart from
  // the window, so that both see the same load from the rest of the machine.
  tTrainerView quiet;
  tTrainer bare(quiet);
  bare.Start(kSeed);
  QElapsedTimer clock;
  qint64 bareNs = 0;
  tWindowRun run;
  qint64 postedAt = 0;
  QTimer slice;
  slice.setInterval(1000);
  QObject::connect(&slice, &QTimer::timeout, &form, [&] {
    QElapsedTimer bareClock;
    bareClock.start();
    while (bare.Cycle() < form.Trainer()->Cycle()) bare.RunCycle();
    bareNs += bareClock.nsecsElapsed();
    if ((clock.nsecsElapsed() - bareNs) * 1e-6 < kWindowMs) return;
    // A close arrives as a queued call while cycles run, as a click on the window's close box
    // would; the loop ends with the last window.
    slice.stop();
    run.Cycles = form.Trainer()->Cycle();
    run.Paints = cyclePaints.Paints;
    run.CellPaints = boardPaints.Paints;
    postedAt = clock.nsecsElapsed();
    run.WindowSeconds = (postedAt - bareNs) * 1e-9;
    QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
  });
  slice.start();
  clock.start();
  QApplication::exec();
  run.CloseMs = (clock.nsecsElapsed() - postedAt) * 1e-6;
  run.BareSeconds = bareNs * 1e-9;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const tWindowRun plain = RunWindow(false);
  // The same seed, so the same games: the curve gains one point per test, as in the program.
  const tWindowRun curve = RunWindow(true);
  // A second plain run after it, so that the curve's run is bracketed by two without it.
  const tWindowRun plainAgain = RunWindow(false);

  const double windowRate = plain.Rate();
  Figure("morvel_window_seconds", plain.WindowSeconds);
  Figure("morvel_window_cycles", static_cast<double>(plain.Cycles));
  Figure("morvel_window_headless_cycles_per_second", plain.Cycles / plain.BareSeconds);
  Figure("morvel_window_cycle_repaints_per_second", plain.Paints / plain.WindowSeconds);
  Figure("morvel_window_board_repaints_per_second", plain.CellPaints / plain.WindowSeconds);
  Figure("morvel_window_close_ms", plain.CloseMs);
  Figure("morvel_window_cycles_per_second", windowRate);
  Figure("morvel_window_ratio", windowRate / (plain.Cycles / plain.BareSeconds));
  Figure("morvel_window_chart_cycles_per_second", curve.Rate());
  // Each run against its own bare trainer, timed in turns with it, so that a change of the
  // machine's load between runs mostly cancels out of the cost; the plain runs before and after
  // the curve's run are averaged.
  auto ratio = [](const tWindowRun& run) { return run.Rate() / (run.Cycles / run.BareSeconds); };
  Figure("morvel_window_chart_ratio", ratio(curve));
  Figure("morvel_window_chart_cost", 1 - ratio(curve) / ((ratio(plain) + ratio(plainAgain)) / 2));
  return 0;
}
