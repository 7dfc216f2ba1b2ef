// Morvel: a learner of noughts and crosses training against a perfect opponent in its window,
// with its score lines on standard output.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <iostream>
#include <optional>

#include "ConsoleRun.h"
#include "Interrupt.h"
#include "LearnerFile.h"
#include "Options.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  // Read before the application object exists, so that help and errors need no window system.
  const tOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (int status = ReportOptions(options, std::cout, std::cerr); status >= 0) return status;
  // Decided before any application object, so that no window system is looked for.
  if (options.NoWindow || options.Explain || options.Summarize)
    return RunConsole(options, "morvel", std::cout, std::cerr);

  // A bad learner file or a --save that cannot be written ends the program before any window,
  // as a bad argument does.
  tRunStart start;
  if (int status = PrepareRun(options, "morvel", std::cerr, start); status >= 0) return status;
  std::optional<tLoadedLearner> loaded;
  if (start.Loaded) loaded = tLoadedLearner{*options.Load, std::move(*start.Loaded)};

  CatchInterrupts();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Morvel"));
  TForm1 Form1(start.Seed, std::cout, nullptr, std::move(loaded));
  if (options.Cycles) Form1.EndAfterCycle(*options.Cycles);
  if (options.Paused) Form1.SetTrainingPaused(true);
  Form1.SetShowStrength(options.Strength);
  if (options.Opponent) Form1.SetTieBreak(*options.Opponent);
  QApplication::setWindowIcon(Form1.windowIcon());
  // Ctrl-C or SIGTERM closes the window between two cycles, as its close box does.
  QTimer interrupts;
  QObject::connect(&interrupts, &QTimer::timeout, [&Form1] {
    if (Interrupted()) Form1.close();
  });
  interrupts.start(100);
  Form1.show();
  const int status = QApplication::exec();
  try {
    if (options.Save) SaveLearner(*Form1.Trainer(), *options.Save);
  } catch (const tLearnerFileError& error) {
    std::cerr << "morvel: " << error.what() << std::endl;
    return 1;
  }
  return InterruptSignal() != 0 ? InterruptedStatus() : status;
}
