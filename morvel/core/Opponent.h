#pragma once

#include <vector>

#include "Board.h"

// The opponent as the trainer runs it: the same minimax values and the same choice as the plain
// search, each board's value computed once and remembered for the rest of the run.
class tOpponent {
 public:
  tOpponent();
  double MaxScore(const TBoard& board);
  double MinScore(const TBoard& board);
  // The first board index, in index order, among the moves of highest value.
  TBoard OpponentMove(const TBoard& board);

 private:
  double Score(const TBoard& board, bool opponentToMove);
  std::vector<double> Max, Min;  // by EncodeBoard; NaN until known
};
