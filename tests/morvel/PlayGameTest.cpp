#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LearnerFile.h"
#include "PlayGame.h"
#include "PlaySearch.h"
#include "Trainer.h"

namespace {

int Marks(const TBoard& board, std::uint8_t mark) {
  int count = 0;
  for (std::uint8_t m : board) count += m == mark;
  return count;
}

// The learner's moves are those of its test games: at the start of test game 2, which the
// learner opens, and at every learner move of the test games after it.
TEST(PlayGame, LearnerMovesAsInATestGame) {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(7);
  int compared = 0;
  while (trainer.Cycle() < 2400) {
    const bool policyMove = trainer.UsePolicy() && !trainer.NewGame();
    const bool opensSecond = trainer.Testing() && trainer.NewGame() && trainer.TestGame() == 1;
    if (!policyMove && !opensSecond) {
      trainer.RunCycle();
      continue;
    }
    const tLearnerState before = trainer.Snapshot();
    const TBoard board = trainer.Board();
    trainer.RunCycle();
    // The learner's mark that the cycle added, found before the opponent's answer.
    int taken = -1;
    for (int cell = 0; cell < 9; ++cell)
      if (trainer.Board()[CellToIndex(cell)] == MarkLearner &&
          (opensSecond || board[CellToIndex(cell)] != MarkLearner))
        taken = cell;
    if (opensSecond) {
      tPlayGame game(before);
      game.NewGame();
      ASSERT_FALSE(game.PersonOpened());
      ASSERT_EQ(Marks(game.Board(), MarkLearner), 1);
      EXPECT_EQ(game.Board()[CellToIndex(taken)], MarkLearner);
    } else {
      tTrainer copy(quiet);
      copy.Restore(before);
      EXPECT_EQ(copy.PolicyChoice(board), taken);
    }
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// Openings alternate; moves on a taken cell or after the end change nothing; the tally counts
// each finished game once; and the learner the games were played against is left as it was.
TEST(PlayGame, GamesAlternateAndIgnoreMovesThatCannotBePlayed) {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(5);
  const std::string before = EncodeLearner(trainer.Snapshot());
  tPlayGame game(trainer.Snapshot());
  EXPECT_EQ(game.Game(), 1);
  EXPECT_TRUE(game.PersonOpened());
  EXPECT_EQ(Marks(game.Board(), MarkEmpty), 9);
  ASSERT_TRUE(game.Play(4));
  EXPECT_EQ(Marks(game.Board(), MarkOpponent), 1);
  EXPECT_EQ(Marks(game.Board(), MarkLearner), 1);
  const TBoard board = game.Board();
  for (int cell = 0; cell < 9; ++cell) {
    if (board[CellToIndex(cell)] != MarkEmpty) {
      EXPECT_FALSE(game.Play(cell)) << cell;
    }
  }
  EXPECT_FALSE(game.Play(-1));
  EXPECT_FALSE(game.Play(9));
  EXPECT_EQ(game.Board(), board);

  game.NewGame();
  EXPECT_FALSE(game.PersonOpened());
  EXPECT_EQ(Marks(game.Board(), MarkLearner), 1);
  EXPECT_EQ(Marks(game.Board(), MarkEmpty), 8);
  game.NewGame();
  EXPECT_TRUE(game.PersonOpened());
  EXPECT_EQ(game.LearnerWins() + game.Draws() + game.LearnerLosses(), 0);

  // An untrained learner can be beaten.
  const auto won = FindPersonGame(game, tPlayGame::LearnerLost);
  ASSERT_TRUE(won);
  do game.NewGame();
  while (!game.PersonOpened());
  const int losses = game.LearnerLosses();
  for (int cell : *won) ASSERT_TRUE(game.Play(cell));
  EXPECT_EQ(game.Result(), tPlayGame::LearnerLost);
  EXPECT_EQ(CheckBoard(game.Board()), OpponentLine);
  EXPECT_EQ(game.LearnerLosses(), losses + 1);
  const TBoard ended = game.Board();
  for (int cell = 0; cell < 9; ++cell) EXPECT_FALSE(game.Play(cell));
  EXPECT_EQ(game.Board(), ended);
  EXPECT_EQ(game.LearnerLosses(), losses + 1);

  EXPECT_EQ(EncodeLearner(trainer.Snapshot()), before);
}

// A trained learner, perfect against the opponent it learnt from, is drawn with; the draw is
// counted as such.
TEST(PlayGame, TrainedLearnerDraws) {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(7);
  while (trainer.Cycle() < 6000) trainer.RunCycle();
  ASSERT_EQ(trainer.TestLosses().back(), 0);
  tPlayGame game(trainer.Snapshot());
  const auto drawn = FindPersonGame(game, tPlayGame::Draw);
  ASSERT_TRUE(drawn);
  game.NewGame();
  game.NewGame();
  ASSERT_TRUE(game.PersonOpened());
  const int draws = game.Draws();
  for (int cell : *drawn) ASSERT_TRUE(game.Play(cell));
  EXPECT_EQ(game.Result(), tPlayGame::Draw);
  EXPECT_EQ(Marks(game.Board(), MarkEmpty), 0);
  EXPECT_EQ(game.Draws(), draws + 1);
}

}  // namespace
