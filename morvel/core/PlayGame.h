#pragma once

#include <cstdint>

#include "Board.h"
#include "Trainer.h"

// Games of a person against the learner's policy. The person plays the opponent's mark; the
// learner answers as in a test game. The games are played on a copy of the learner, so nothing
// of them reaches the learner they were started from.
class tPlayGame {
 public:
  enum tResult { Playing, LearnerWon, Draw, LearnerLost };

  // Starts the first game, which the person opens.
  explicit tPlayGame(const tLearnerState& learner);

  // The next game, whatever became of this one: the person and the learner open by turns, and
  // the learner makes its opening move at once.
  void NewGame();
  // The person's move into a cell number; the learner answers unless the game is over. Does
  // nothing and returns false on an occupied cell or once the game is over.
  bool Play(int cell);

  const TBoard& Board() const { return GameBoard; }
  tResult Result() const { return GameResult; }
  // The number of the running game from 1; the person opens the odd ones.
  int Game() const { return GameCount; }
  bool PersonOpened() const { return GameCount % 2 == 1; }
  // Finished games by their result.
  int LearnerWins() const { return Wins; }
  int Draws() const { return Drawn; }
  int LearnerLosses() const { return Losses; }

 private:
  void LearnerMove();
  // Ends the game if the board says so.
  void Judge();

  tTrainerView Quiet;
  tTrainer Learner;
  TBoard GameBoard{};
  tResult GameResult = Playing;
  int GameCount = 0;
  int Wins = 0;
  int Drawn = 0;
  int Losses = 0;
};
