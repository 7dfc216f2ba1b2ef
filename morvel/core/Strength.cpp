/*
 * Plays out the games a fixed policy can meet and counts its losses. MeasureStrength starts each
 * opening in one tWalk, where LearnerMoves and OpponentMoves call each other until the game ends,
 * and outcomes are summed on the way back. The policy's answers are kept across all these walks,
 * so it must be repeatable for a given board. Strength takes the policy from a copied trainer.
 */
#include "Strength.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Opponent.h"
#include "Trainer.h"

namespace {

// Any and Random walk the same games; they differ only in which fields of the outcome
// MeasureStrength reads.
enum class tOpponentKind { Perfect, Any, Random };

struct tOutcome {
  std::int64_t Lines = 0;
  std::int64_t Lost = 0;
  double LossChance = 0;
};

class tWalk {
 public:
  // Keeps a reference, so the policy must outlive the walk.
  explicit tWalk(const tPolicy& policy) : Policy(policy), Chosen(kBoardEncodings, -1) {}

  // The games from board, the learner to move.
  tOutcome LearnerMoves(TBoard board, tOpponentKind kind) {
    const int p = CellToIndex(Choice(board));
    board[p] = MarkLearner;
    const std::uint8_t result = CheckBoard(board);
    if (result == LearnerLine || result == BoardFull) return {1, 0, 0};
    return OpponentMoves(board, kind);
  }

 private:
  // The policy's cell, asked once per board.
  int Choice(const TBoard& board) {
    std::int8_t& chosen = Chosen[EncodeBoard(board)];
    if (chosen < 0) {
      const int cell = Policy(board);
      if (cell < 0 || cell > 8 || board[CellToIndex(cell)] != MarkEmpty)
        throw std::logic_error("the policy took a cell that is not empty");
      chosen = static_cast<std::int8_t>(cell);
    }
    return chosen;
  }

  tOutcome OpponentMoves(const TBoard& board, tOpponentKind kind) {
    std::vector<int> moves;
    double best = -1e300;
    for (int p = 0; p < 9; ++p) {
      if (board[p] != MarkEmpty) continue;
      if (kind != tOpponentKind::Perfect) {
        moves.push_back(p);
        continue;
      }
      TBoard trial = board;
      trial[p] = MarkOpponent;
      const double value = Opponent.MinScore(trial);
      // A strictly better value restarts the list and the equality test below then adds its move,
      // so ties stay together: values 0, 1, 1 leave the second and third moves.
      if (value > best) {
        moves.clear();
        best = value;
      }
      if (value == best) moves.push_back(p);
    }
    tOutcome total;
    for (int p : moves) {
      TBoard trial = board;
      trial[p] = MarkOpponent;
      const std::uint8_t result = CheckBoard(trial);
      const tOutcome line = result == OpponentLine ? tOutcome{1, 1, 1}
                            : result == BoardFull  ? tOutcome{1, 0, 0}
                                                   : LearnerMoves(trial, kind);
      total.Lines += line.Lines;
      total.Lost += line.Lost;
      // Moves are equally likely here: with two, one losing at once and one with chance 0.5, the
      // total is 0.5 + 0.25 = 0.75.
      total.LossChance += line.LossChance / static_cast<double>(moves.size());
    }
    return total;
  }

  const tPolicy& Policy;
  std::vector<std::int8_t> Chosen;  // by EncodeBoard; -1 until asked
  tOpponent Opponent;
};

}  // namespace

tStrength MeasureStrength(const tPolicy& policy) {
  tWalk walk(policy);
  tStrength strength;
  double opponentOpensLoss = 0;
  for (int opening = -1; opening < 9; ++opening) {
    TBoard board{};
    if (opening >= 0) board[CellToIndex(opening)] = MarkOpponent;
    const tOutcome perfect = walk.LearnerMoves(board, tOpponentKind::Perfect);
    const tOutcome any = walk.LearnerMoves(board, tOpponentKind::Any);
    const tOutcome random = walk.LearnerMoves(board, tOpponentKind::Random);
    strength.PerfectLines += perfect.Lines;
    strength.PerfectLost += perfect.Lost;
    strength.Lines += any.Lines;
    strength.Lost += any.Lost;
    if (opening < 0)
      strength.RandomLoss += random.LossChance / 2;
    else
      opponentOpensLoss += random.LossChance / 9;
  }
  // The nine opponent openings, already averaged, weigh as much as the learner's single one:
  // chances of 0.3 and 0.1 give 0.15 + 0.05 = 0.2.
  strength.RandomLoss += opponentOpensLoss / 2;
  return strength;
}

tStrength Strength(const tTrainer& learner) {
  // Declared before the copy built on it, so it is destroyed after it.
  tTrainerView quiet;
  tTrainer copy(quiet);
  copy.Restore(learner.Snapshot());
  return MeasureStrength([&copy](const TBoard& board) { return copy.PolicyChoice(board); });
}

std::string StrengthLine(const tStrength& strength) {
  char random[32];
  std::snprintf(random, sizeof random, "%.1f", 100 * strength.RandomLoss);
  return "Strength: loses " + std::to_string(strength.PerfectLost) + " of " +
         std::to_string(strength.PerfectLines) + " perfect lines, " +
         std::to_string(strength.Lost) + " of " + std::to_string(strength.Lines) +
         " lines, random opponent " + random + " %";
}

std::string AfterConsoleText(const tTrainer& learner, const std::string& text) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // measurement runs only when it holds.
  return text.rfind("Total score in 10 games: ", 0) == 0 ? StrengthLine(Strength(learner)) + "\n"
                                                         : std::string();
}
