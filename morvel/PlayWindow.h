#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "PlayGame.h"

class QLabel;
class QPushButton;

// How wide a window must be for its title bar to show the whole of title: the title with the
// program's name that the window system adds, in the bold title font, beside the bar's buttons.
int TitleBarWidth(const QString& title);

// A window of its own where the person plays the opponent's mark against the learner's policy
// on a 3 x 3 board, with each game's result and the tally of the games so far. It plays on a
// copy of the learner it was given; it is closed by its close box.
class tPlayWindow : public QWidget {
 public:
  tPlayWindow(const tLearnerState& learner, QWidget* parent = nullptr);

  // Called once, when the window closes.
  std::function<void()> Closed;

  const tPlayGame& Game() const { return Play; }

  QPushButton* Cells[9];  // cell number n at Cells[n], in reading order
  QLabel* Status;         // whose move it is, or how the game ended
  QLabel* Tally;          // "Learner wins W, draws D, learner losses L"
  QPushButton* NewGameButton;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CellClicked(int cell);
  void StartNewGame();
  void ShowGame();

  tPlayGame Play;
};
