// Saves Morvel's window in the middle of a test game: screenshot_morvel OUTPUT.png; and beside it,
// as OUTPUT-play.png, the play window in the middle of a game against that learner, its scores on
// the cells and the explanation of its move; as OUTPUT-curve.png, the learning curve of the
// same run some tests later, with the learner's strength at each.
#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

#include "LearningCurve.h"
#include "PlayWindow.h"
#include "Unit1.h"

namespace {

int Marks(const TBoard& board) {
  int marks = 0;
  for (auto mark : board) marks += mark != MarkEmpty;
  return marks;
}

// OUTPUT.png with the suffix put before ".png".
QString Beside(const char* output, const QString& suffix) {
  QString file = QString::fromLocal8Bit(output);
  file.insert(file.endsWith(QStringLiteral(".png")) ? file.size() - 4 : file.size(), suffix);
  return file;
}

bool Save(QWidget& window, const QString& file) {
  if (window.grab().save(file)) return true;
  std::fprintf(stderr, "screenshot_morvel: cannot write %s\n", qPrintable(file));
  return false;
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
  if (!Save(play, Beside(argv[1], QStringLiteral("-play")))) return 1;
  play.close();

  // The curve open while some tests more run, so that the strength is measured at each.
  form.ShowLearningCurve();
  tLearningCurve& curve = *form.LearningCurve();
  while (trainer.TestLosses().size() < 60) form.OnIdle(done);
  curve.DrawPending();
  QApplication::processEvents();
  if (!Save(curve, Beside(argv[1], QStringLiteral("-curve")))) return 1;
  return 0;
}
