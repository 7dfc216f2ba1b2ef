// Morvel: a learner of noughts and crosses training against a perfect opponent in its window,
// with its score lines on standard output.
#include <QApplication>
#include <QIcon>
#include <iostream>
#include <optional>

#include "ConsoleRun.h"
#include "LearnerFile.h"
#include "Options.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  // Read before the application object exists, so that help and errors need no window system.
  const tOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (int status = ReportOptions(options, std::cout, std::cerr); status >= 0) return status;
  // Decided before any application object, so that no window system is looked for.
  if (options.NoWindow) return RunConsole(options, "morvel", std::cout, std::cerr);

  // A bad learner file ends the program before any window, as a bad argument does.
  std::optional<tLoadedLearner> loaded;
  try {
    if (options.Load) loaded = tLoadedLearner{*options.Load, LoadLearner(*options.Load)};
  } catch (const tLearnerFileError& error) {
    std::cerr << "morvel: " << error.what() << std::endl;
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Morvel"));
  TForm1 Form1(options.Seed.value_or(tRandom::ClockSeed()), std::cout, nullptr, std::move(loaded));
  if (options.Cycles) Form1.EndAfterCycle(*options.Cycles);
  QApplication::setWindowIcon(Form1.windowIcon());
  Form1.show();
  const int status = QApplication::exec();
  try {
    if (options.Save) SaveLearner(*Form1.Trainer(), *options.Save);
  } catch (const tLearnerFileError& error) {
    std::cerr << "morvel: " << error.what() << std::endl;
    return 1;
  }
  return status;
}
