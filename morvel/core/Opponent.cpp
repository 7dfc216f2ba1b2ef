#include "Opponent.h"

#include <cmath>
#include <limits>

tOpponent::tOpponent() = default;

double tOpponent::MaxScore(const TBoard& board) {
  return Score(board, true);
}
double tOpponent::MinScore(const TBoard& board) {
  return Score(board, false);
}

// The recursion of the plain search with every result remembered: a board's value depends on
// the board and the side to move alone, so remembering changes no value.
double tOpponent::Score(const TBoard& board, bool opponentToMove) {
  if (Max.empty()) {  // made on first use, so that building a trainer stays cheap
    Max.assign(kBoardEncodings, std::numeric_limits<double>::quiet_NaN());
    Min.assign(kBoardEncodings, std::numeric_limits<double>::quiet_NaN());
  }
  double& known = (opponentToMove ? Max : Min)[EncodeBoard(board)];
  if (!std::isnan(known)) return known;
  double best;
  switch (CheckBoard(board)) {
    case OpponentLine:
      best = 10.0;
      break;
    case LearnerLine:
      best = -10.0;
      break;
    case BoardFull:
      best = 0.0;
      break;
    default:
      best = opponentToMove ? -10000000000.0 : 10000000000.0;
      for (int p = 0; p < 9; ++p) {
        if (board[p] != MarkEmpty) continue;
        TBoard copy = board;
        copy[p] = opponentToMove ? MarkOpponent : MarkLearner;
        double v = Score(copy, !opponentToMove);
        if (opponentToMove ? v > best : v < best) best = v;
      }
  }
  known = best;
  return best;
}

TBoard tOpponent::OpponentMove(const TBoard& board) {
  return BestOpponentMove(board, [this](const TBoard& b) { return MinScore(b); });
}

TBoard tOpponent::RandomBestMove(const TBoard& board, tRandom& random) {
  int best[9];
  int count = 0;
  double value = -10000000000.0;
  for (int p = 0; p < 9; ++p) {
    if (board[p] != MarkEmpty) continue;
    TBoard trial = board;
    trial[p] = MarkOpponent;
    const double v = MinScore(trial);
    if (v > value) {
      value = v;
      count = 0;
    }
    if (v == value) best[count++] = p;
  }
  TBoard kept = board;
  if (count > 0) kept[best[count == 1 ? 0 : random.Random(count)]] = MarkOpponent;
  return kept;
}
