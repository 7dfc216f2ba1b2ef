#pragma once

#include <vector>

#include "Board.h"
#include "Random.h"

// How the opponent picks among its moves of highest value: the first in board-index order, or
// one drawn from the run's generator, each as likely.
enum class tTieBreak : std::uint8_t { First = 0, RandomBest = 1 };

// The opponent as the trainer runs it: the same minimax values and the same choice as the plain
// search, each board's value computed once and remembered for the rest of the run.
class tOpponent {
 public:
  tOpponent();
  double MaxScore(const TBoard& board);
  double MinScore(const TBoard& board);
  // The first board index, in index order, among the moves of highest value.
  TBoard OpponentMove(const TBoard& board);
  // One of the moves of highest value, drawn from random only when there is more than one.
  TBoard RandomBestMove(const TBoard& board, tRandom& random);

 private:
  double Score(const TBoard& board, bool opponentToMove);
  std::vector<double> Max, Min;  // by EncodeBoard; NaN until known
};
