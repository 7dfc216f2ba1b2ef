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
  int Quickest = 0;  // the fewest opponent marks on a lost board; 0 without a loss
};

int Quicker(int a, int b) {
  return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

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
    const int marks = static_cast<int>(std::count(trial.begin(), trial.end(), MarkOpponent));
    const tPlainCount line = result == OpponentLine ? tPlainCount{1, 1, 1, marks}
                             : result == BoardFull  ? tPlainCount{1, 0, 0, 0}
                                                    : PlainGames(trial, policy, perfect, any);
    total.Lines += line.Lines;
    total.Lost += line.Lost;
    total.Chance += line.Chance;
    total.Quickest = Quicker(total.Quickest, line.Quickest);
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
    strength.QuickestLoss = Quicker(strength.QuickestLoss, any.Quickest);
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

// Whether line is a game that policy plays and loses, the opponent winning with its last move
// after `quickest` moves of its own.
bool IsLostLine(const tPolicy& policy, const std::vector<int>& line, int quickest) {
  TBoard board{};
  const bool opponentOpens = line.size() % 2 == 1;
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (CheckBoard(board) != GameOn) return false;
    const bool opponent = (k % 2 == 0) == opponentOpens;
    if (!opponent && policy(board) != line[k]) return false;
    if (line[k] < 0 || line[k] > 8 || board[CellToIndex(line[k])] != MarkEmpty) return false;
    board[CellToIndex(line[k])] = opponent ? MarkOpponent : MarkLearner;
  }
  return CheckBoard(board) == OpponentLine &&
         std::count(board.begin(), board.end(), MarkOpponent) == quickest;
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
    EXPECT_EQ(got.QuickestLoss, want.QuickestLoss);
    EXPECT_GT(got.PerfectLines, 10);
    EXPECT_GT(got.Lines, got.PerfectLines);
    EXPECT_EQ(LosesAPerfectLine(p.Policy), want.PerfectLost > 0);
    if (got.QuickestLoss > 0) {
      EXPECT_TRUE(IsLostLine(p.Policy, got.QuickestLine, got.QuickestLoss));
    }
    if (std::string(p.Name) == "perfect") {
      EXPECT_TRUE(got.QuickestLine.empty());
      EXPECT_EQ(got.PerfectLost, 0);
      EXPECT_EQ(got.Lost, 0);
      EXPECT_EQ(got.RandomLoss, 0);
      EXPECT_EQ(got.QuickestLoss, 0);
    } else {
      EXPECT_GT(got.PerfectLost, 0);
      EXPECT_GT(got.Lost, 0);
      EXPECT_GT(got.RandomLoss, 0);
      EXPECT_GE(got.QuickestLoss, 3);
    }
  }
  // Taking the first empty cell, the learner leaves the middle column open; the first quickest
  // loss in cell order comes down it.
  const tStrength firstEmpty = MeasureStrength(FirstEmpty);
  EXPECT_EQ(PerfectShareLost(firstEmpty), static_cast<double>(firstEmpty.PerfectLost) /
                                              static_cast<double>(firstEmpty.PerfectLines));
  EXPECT_EQ(PerfectShareLost(MeasureStrength(Policies()[0].Policy)), 0.0);
  EXPECT_EQ(firstEmpty.QuickestLoss, 3);
  EXPECT_EQ(firstEmpty.QuickestLine, (std::vector<int>{0, 1, 2, 4, 3, 7}));
  EXPECT_EQ(QuickestLossText(firstEmpty), "quickest loss: 3 opponent moves, A0 C1 A2 C4 A3 C7");
  EXPECT_THROW(MeasureStrength([](const TBoard&) { return 4; }), std::logic_error);
}

// The plain count gives no line; where it is the reference, the line is not compared.
void ExpectSame(const tStrength& got, const tStrength& want, bool line = true) {
  EXPECT_EQ(got.PerfectLines, want.PerfectLines);
  EXPECT_EQ(got.PerfectLost, want.PerfectLost);
  EXPECT_EQ(got.Lines, want.Lines);
  EXPECT_EQ(got.Lost, want.Lost);
  EXPECT_EQ(got.QuickestLoss, want.QuickestLoss);
  if (line) {
    EXPECT_EQ(got.QuickestLine, want.QuickestLine);
  }
  EXPECT_NEAR(got.RandomLoss, want.RandomLoss, 1e-12);
}

// The learner's policy read from its own tables against the policy of a copy asked move by move,
// which folds in the reinforcements left waiting: at the start, inside tests and games, with
// reinforcements waiting and after long runs; and once against the plain count.
TEST(Strength, LearnersPolicyReadInPlaceIsTheCopysPolicy) {
  for (std::uint32_t seed : {1u, 7u, 31u}) {
    tTrainerView view;
    tTrainer trainer(view);
    trainer.Start(seed);
    for (std::int64_t cycle : {0, 1, 123, 245, 1203, 3001, 9600}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", cycle " + std::to_string(cycle));
      while (trainer.Cycle() < cycle) trainer.RunCycle();
      tTrainer copy(view);
      copy.Restore(trainer.Snapshot());
      const tStrength plain =
          MeasureStrength([&copy](const TBoard& board) { return copy.PolicyChoice(board); });
      ExpectSame(Strength(trainer), plain);
      EXPECT_EQ(LosesAPerfectLine(trainer), plain.PerfectLost > 0);
      if (seed == 7 && cycle == 3001)
        ExpectSame(Strength(trainer),
                   PlainStrength([&copy](const TBoard& board) { return copy.PolicyChoice(board); }),
                   false);
    }
  }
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
  // Measured again after more cycles, the learner goes on as one that was never measured.
  tTrainer unmeasured(view);
  unmeasured.Restore(trainer.Snapshot());
  for (int cycle = 0; cycle < 500; ++cycle) {
    trainer.RunCycle();
    unmeasured.RunCycle();
    if (cycle % 120 == 7) Strength(trainer);
  }
  EXPECT_TRUE(EncodeLearner(trainer.Snapshot()) == EncodeLearner(unmeasured.Snapshot()));
  EXPECT_GT(strength.PerfectLost, 0);
  EXPECT_GT(strength.RandomLoss, 0);
}

}  // namespace
