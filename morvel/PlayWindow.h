#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "Explain.h"
#include "PlayGame.h"

class QLabel;
class QPushButton;
class tExplainPanel;

// How wide a window must be for its title bar to show the whole of title: the title with the
// program's name that the window system adds, in the bold title font, beside the bar's buttons.
int TitleBarWidth(const QString& title);

// A window of its own where the person plays the opponent's mark against the learner's policy
// on a 3 x 3 board, with each game's result and the tally of the games so far. It plays on a
// copy of the learner it was given; it is closed by its close box. Once the learner has moved, each
// cell that was empty before its move shows the score the learner gave it, as a number and a
// shade, and the cell it took is framed; the panel below says why the learner scores a cell so,
// the taken cell's first. A right-click on a scored cell, or a click on the learner's, explains
// that cell.
class tPlayWindow : public QWidget {
 public:
  tPlayWindow(const tLearnerState& learner, QWidget* parent = nullptr);

  // Called once, when the window closes.
  std::function<void()> Closed;

  const tPlayGame& Game() const { return Play; }

  QPushButton* Cells[9];  // cell number n at Cells[n], in reading order
  QLabel* Status;         // whose move it is, or how the game ended
  QLabel* Tally;          // "Learner wins W, draws D, learner losses L"
  QLabel* Scores[9];      // the score on each cell, empty when it has none
  QPushButton* NewGameButton;
  tExplainPanel* Panel;
  // The board the learner last moved on in this game; none before its first move.
  const std::optional<TBoard>& Decided() const { return DecidedBoard; }
  // The cell the learner took on Decided(), or -1.
  int ChosenCell() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A right-click on a cell explains it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CellClicked(int cell);
  void StartNewGame();
  void ShowGame();
  // Explains the cell in the panel, if the learner scored it.
  void ExplainCell(int cell);

  tPlayGame Play;
  tExplainer Explainer;
  std::optional<TBoard> DecidedBoard;
};
