// Morvel: a learner of noughts and crosses training against a perfect opponent in its window,
// with its score lines on standard output.
#include <QApplication>
#include <QIcon>
#include <iostream>

#include "Options.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  // Read before the application object exists, so that help and errors need no window system.
  const TOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (int status = ReportOptions(options, std::cout, std::cerr); status >= 0) return status;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Morvel"));
  TForm1 Form1(options.Seed.value_or(tRandom::ClockSeed()));
  if (options.Cycles) Form1.EndAfterCycle(*options.Cycles);
  QApplication::setWindowIcon(Form1.windowIcon());
  Form1.show();
  return QApplication::exec();
}
