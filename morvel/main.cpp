// Morvel: a learner of noughts and crosses training against a perfect opponent in its window,
// with its score lines on standard output.
#include <QApplication>
#include <QIcon>

#include "Unit1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Morvel"));
  TForm1 Form1(tRandom::ClockSeed());
  QApplication::setWindowIcon(Form1.windowIcon());
  Form1.show();
  return QApplication::exec();
}
