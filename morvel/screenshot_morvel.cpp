// Saves Morvel's window in the middle of a test game: screenshot_morvel OUTPUT.png; and beside it,
// as OUTPUT-play.png, the play window in the middle of a game against that learner.
#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

#include "PlayWindow.h"
#include "Unit1.h"

namespace {

int Marks(const TBoard& board) {
  int marks = 0;
  for (auto mark : board) marks += mark != MarkEmpty;
  return marks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshot_morvel OUTPUT.png\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Morvel"));

  // A fixed seed, so that every run saves the same picture.
  TForm1 form(20240611u);
  form.show();
  QApplication::processEvents();
  // Past the first test trigger, the learner plays its policy; stop in a game with a few marks
  // on the board and nobody's line yet, after a score has been shown once.
  form.StopIdle();
  const tTrainer& trainer = *form.Trainer();
  bool done = false;
  while (!(trainer.Cycle() > 240 && trainer.UsePolicy() && trainer.TestGame() >= 2 &&
           Marks(trainer.Board()) >= 4 && CheckBoard(trainer.Board()) == GameOn))
    form.OnIdle(done);
  // Let the cycle count catch up with the last cycle and the window settle.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 3 * TForm1::kCycleFrameMs) QApplication::processEvents();

  if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "screenshot_morvel: cannot write %s\n", argv[1]);
    return 1;
  }

  // Two moves of the person, the centre first, and the learner's answers.
  form.ShowPlayWindow();
  tPlayWindow& play = *form.PlayWindow();
  play.Cells[4]->click();
  for (int cell = 0; cell < 9; ++cell)
    if (play.Cells[cell]->text().isEmpty()) {
      play.Cells[cell]->click();
      break;
    }
  QApplication::processEvents();
  QString playFile = QString::fromLocal8Bit(argv[1]);
  playFile.insert(playFile.endsWith(QStringLiteral(".png")) ? playFile.size() - 4 : playFile.size(),
                  QStringLiteral("-play"));
  if (!play.grab().save(playFile)) {
    std::fprintf(stderr, "screenshot_morvel: cannot write %s\n", qPrintable(playFile));
    return 1;
  }
  return 0;
}
