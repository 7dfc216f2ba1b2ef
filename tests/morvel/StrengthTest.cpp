#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LearnerFile.h"
#include "Opponent.h"
#include "Strength.h"
#include "Trainer.h"

namespace {

// The plain count: every game from board with the learner to move, the opponent's moves chosen
// by the plain search without memory. Lines, lines lost, and the chance of a loss when each of
// the opponent's moves is as likely.
struct tPlainCount {
  std::int64_t Lines = 0, Lost = 0;
  double Chance = 0;
};

tPlainCount PlainGames(TBoard board, const tPolicy& policy, bool perfect, bool any) {
  board[CellToIndex(policy(board))] = MarkLearner;
  if (CheckBoard(board) != GameOn) return {1, 0, 0};
  double best = -1e300;
  for (int p = 0; p < 9; ++p) {
    if (board[p] != MarkEmpty) continue;
    TBoard trial = board;
    trial[p] = MarkOpponent;
    best = std::max(best, MinScore(trial));
  }
  tPlainCount total;
  int moves = 0;
  for (int p = 0; p < 9; ++p) {
    if (board[p] != MarkEmpty) continue;
    TBoard trial = board;
    trial[p] = MarkOpponent;
    if (perfect && !any && MinScore(trial) != best) continue;
    ++moves;
    const std::uint8_t result = CheckBoard(trial);
    const tPlainCount line = result == OpponentLine ? tPlainCount{1, 1, 1}
                             : result == BoardFull  ? tPlainCount{1, 0, 0}
                                                    : PlainGames(trial, policy, perfect, any);
    total.Lines += line.Lines;
    total.Lost += line.Lost;
    total.Chance += line.Chance;
  }
  total.Chance /= moves;
  return total;
}

tStrength PlainStrength(const tPolicy& policy) {
  tStrength strength;
  for (int opening = -1; opening < 9; ++opening) {
    TBoard board{};
    if (opening >= 0) board[CellToIndex(opening)] = MarkOpponent;
    const tPlainCount perfect = PlainGames(board, policy, true, false);
    const tPlainCount any = PlainGames(board, policy, false, true);
    strength.PerfectLines += perfect.Lines;
    strength.PerfectLost += perfect.Lost;
    strength.Lines += any.Lines;
    strength.Lost += any.Lost;
    strength.RandomLoss += opening < 0 ? any.Chance / 2 : any.Chance / 18;
  }
  return strength;
}

int FirstEmpty(const TBoard& board) {
  for (int cell = 0; cell < 9; ++cell)
    if (board[CellToIndex(cell)] == MarkEmpty) return cell;
  return -1;
}

// Hand-made policies: one that plays perfectly, one that never blocks (it takes the first empty
// cell), and one that takes an empty cell picked by the board's number.
struct tNamedPolicy {
  const char* Name;
  tPolicy Policy;
};

std::vector<tNamedPolicy> Policies() {
  auto opponent = std::make_shared<tOpponent>();
  const tPolicy perfect = [opponent](const TBoard& board) {
    int chosen = -1;
    double best = 1e300;
    for (int cell = 0; cell < 9; ++cell) {
      TBoard trial = board;
      if (trial[CellToIndex(cell)] != MarkEmpty) continue;
      trial[CellToIndex(cell)] = MarkLearner;
      const double value = CheckBoard(trial) == GameOn        ? opponent->MaxScore(trial)
                           : CheckBoard(trial) == LearnerLine ? -10
                                                              : 0;
      if (value < best) {
        best = value;
        chosen = cell;
      }
    }
    return chosen;
  };
  const tPolicy hashed = [](const TBoard& board) {
    int empty = 0;
    for (std::uint8_t mark : board) empty += mark == MarkEmpty;
    int skip = EncodeBoard(board) * 7919 % empty;
    for (int cell = 0; cell < 9; ++cell)
      if (board[CellToIndex(cell)] == MarkEmpty && skip-- == 0) return cell;
    return -1;
  };
  return {{"perfect", perfect}, {"first empty cell", FirstEmpty}, {"hashed", hashed}};
}

// Each count against the plain one, for every policy; the perfect policy loses nothing, the one
// that never blocks is beaten by a perfect opponent and by a random one.
TEST(Strength, CountsEveryLineAsThePlainSearchDoes) {
  for (const tNamedPolicy& p : Policies()) {
    SCOPED_TRACE(p.Name);
    const tStrength got = MeasureStrength(p.Policy), want = PlainStrength(p.Policy);
    EXPECT_EQ(got.PerfectLines, want.PerfectLines);
    EXPECT_EQ(got.PerfectLost, want.PerfectLost);
    EXPECT_EQ(got.Lines, want.Lines);
    EXPECT_EQ(got.Lost, want.Lost);
    EXPECT_NEAR(got.RandomLoss, want.RandomLoss, 1e-12);
    EXPECT_GT(got.PerfectLines, 10);
    EXPECT_GT(got.Lines, got.PerfectLines);
    if (std::string(p.Name) == "perfect") {
      EXPECT_EQ(got.PerfectLost, 0);
      EXPECT_EQ(got.Lost, 0);
      EXPECT_EQ(got.RandomLoss, 0);
    } else {
      EXPECT_GT(got.PerfectLost, 0);
      EXPECT_GT(got.Lost, 0);
      EXPECT_GT(got.RandomLoss, 0);
    }
  }
  EXPECT_THROW(MeasureStrength([](const TBoard&) { return 4; }), std::logic_error);
}

// A learner whose test was lost by no game still loses lines that a perfect opponent may play;
// measuring it changes nothing of the learner or its generator.
TEST(Strength, LeavesTheLearnerAsItWasAndSeesWhatATestMisses) {
  tTrainerView view;
  tTrainer trainer(view);
  trainer.Start(7);
  while (trainer.TestLosses().empty() || trainer.TestLosses().back() != 0 ||
         trainer.TestGame() != tTrainer::kTestGames + 1)
    trainer.RunCycle();
  const std::string before = EncodeLearner(trainer.Snapshot());
  const tStrength strength = Strength(trainer);
  EXPECT_TRUE(EncodeLearner(trainer.Snapshot()) == before);
  EXPECT_GT(strength.PerfectLost, 0);
  EXPECT_GT(strength.RandomLoss, 0);
}

}  // namespace
