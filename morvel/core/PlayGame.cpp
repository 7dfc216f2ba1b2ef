/*
 * Runs games between a person and a restored learner, judging the board after every mark so that
 * the result and tallies stay current.
 */
#include "PlayGame.h"

tPlayGame::tPlayGame(const tLearnerState& learner) : Learner(Quiet) {
  Learner.Restore(learner);
  NewGame();
}

void tPlayGame::NewGame() {
  // Counted first, since the parity picks the opener: in game 2 the learner moves at once.
  ++GameCount;
  GameBoard.fill(MarkEmpty);
  GameResult = Playing;
  if (!PersonOpened()) LearnerMove();
}

bool tPlayGame::Play(int cell) {
  if (GameResult != Playing || cell < 0 || cell > 8) return false;
  std::uint8_t& mark = GameBoard[CellToIndex(cell)];
  if (mark != MarkEmpty) return false;
  mark = MarkOpponent;
  Judge();
  // Judged before the answer, as the person's mark may have won or filled the last cell.
  if (GameResult == Playing) LearnerMove();
  return true;
}

void tPlayGame::LearnerMove() {
  GameBoard[CellToIndex(Learner.PolicyChoice(GameBoard))] = MarkLearner;
  Judge();
}

void tPlayGame::Judge() {
  switch (CheckBoard(GameBoard)) {
    case OpponentLine:
      GameResult = LearnerLost;
      ++Losses;
      break;
    case LearnerLine:
      GameResult = LearnerWon;
      ++Wins;
      break;
    case BoardFull:
      GameResult = Draw;
      ++Drawn;
      break;
    default:
      break;
  }
}
