#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Board.h"
#include "Opponent.h"
#include "Random.h"

namespace {

TEST(Board, NumberingsAreOneTransposition) {
  // Reading order on screen against column-by-column storage.
  const int indexOfCell[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
  for (int n = 0; n < 9; ++n) {
    EXPECT_EQ(CellToIndex(n), indexOfCell[n]) << "cell " << n;
    EXPECT_EQ(IndexToCell(indexOfCell[n]), n) << "cell " << n;
  }
  TBoard b = ParseBoard(".C./.../..A");
  EXPECT_EQ(b[3], MarkOpponent);  // top-middle
  EXPECT_EQ(b[8], MarkLearner);   // bottom-right
}

TEST(Board, MarkText) {
  EXPECT_STREQ(MarkText(0), " ");
  EXPECT_STREQ(MarkText(1), "C");
  EXPECT_STREQ(MarkText(2), "AI");
  EXPECT_STREQ(MarkText(7), "AI");
}

TEST(Board, CheckBoard) {
  const struct {
    const char* board;
    int result;
  } cases[] = {
      {".../.../...", GameOn},
      {"CCC/AA./...", OpponentLine},  // top row
      {"A../A../A..", LearnerLine},   // left column
      {"C../.C./..C", OpponentLine},  // falling diagonal
      {"..A/.A./A..", LearnerLine},   // rising diagonal
      {".A./.A./.A.", LearnerLine},   // middle column
      {"CAC/CAA/ACC", BoardFull},     // full without a line is a draw
      // The last mark fills the board and completes a line: a win, not a draw.
      {"CAC/ACA/CAC", OpponentLine},
      {"AAC/CAC/CCA", LearnerLine},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckBoard(ParseBoard(c.board)), c.result) << c.board;
}

// The opponent's answers, by the plain search and by the remembering one.
TEST(Opponent, Answers) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {".../.A./...", "C../.A./..."},  // learner in the centre: top-left corner
      {"A../.../...", "A../.C./..."},  // any corner: the centre
      {"..A/.../...", "..A/.C./..."},
      {".../.../A..", ".../.C./A.."},
      {".../.../..A", ".../.C./..A"},
      {".../A../...", "C../A../..."},  // middle-left edge: top-left corner
      // Opponent in the centre, learner on an edge: the top-left corner wins by force.
      {".A./.C./...", "CA./.C./..."},
      {".../AC./...", "C../AC./..."},
      {".../.CA/...", "C../.CA/..."},
      {".../.C./.A.", "C../.C./.A."},
      // The first move of the highest value, not the quickest win.
      {".A./.C./CAA", "CA./.C./CAA"},
  };
  tOpponent opponent;
  for (const auto& c : cases) {
    EXPECT_EQ(BoardString(OpponentMove(ParseBoard(c.before))), c.after) << c.before;
    EXPECT_EQ(BoardString(opponent.OpponentMove(ParseBoard(c.before))), c.after) << c.before;
  }
  EXPECT_EQ(MaxScore(ParseBoard(".A./.C./...")), 10.0);
}

// Every position of play: the learner tries every move, the opponent answers as it would, and
// games start empty or with the opponent in the centre.
void ForEachGame(const std::function<void(const TBoard& opponentToMove)>& visit) {
  std::function<void(TBoard)> learner = [&](TBoard b) {
    for (int p = 0; p < 9; ++p) {
      if (b[p] != MarkEmpty) continue;
      TBoard next = b;
      next[p] = MarkLearner;
      ASSERT_NE(CheckBoard(next), LearnerLine) << BoardString(next);
      if (CheckBoard(next) != GameOn) continue;
      visit(next);
      TBoard answered = OpponentMove(next);
      if (CheckBoard(answered) == GameOn) learner(answered);
    }
  };
  learner(TBoard{});
  TBoard centre{};
  centre[4] = MarkOpponent;
  learner(centre);
}

TEST(Opponent, RememberingSearchAgreesWithPlainSearchAndNeverLoses) {
  tOpponent opponent;
  std::set<int> seen;
  ForEachGame([&](const TBoard& b) {
    if (!seen.insert(EncodeBoard(b)).second) return;
    TBoard chosen = OpponentMove(b);
    EXPECT_EQ(opponent.OpponentMove(b), chosen) << BoardString(b);
    EXPECT_EQ(opponent.MaxScore(b), MaxScore(b)) << BoardString(b);
    EXPECT_EQ(opponent.MinScore(chosen), MinScore(chosen)) << BoardString(chosen);
    EXPECT_GE(MinScore(chosen), 0.0) << BoardString(b);
  });
  EXPECT_GT(seen.size(), 100u);
}

// Drawing among the best moves: each draw is one of the moves of highest value, every one of
// them is drawn, and the generator is asked only where there is a choice.
TEST(Opponent, DrawsAmongItsBestMovesOnly) {
  tOpponent opponent;
  tRandom random;
  random.Seed(11);
  std::set<int> seen;
  int choices = 0;
  ForEachGame([&](const TBoard& b) {
    if (!seen.insert(EncodeBoard(b)).second) return;
    const double best = MinScore(OpponentMove(b));
    std::set<int> bestMoves, drawn;
    for (int p = 0; p < 9; ++p) {
      TBoard trial = b;
      if (trial[p] != MarkEmpty) continue;
      trial[p] = MarkOpponent;
      if (MinScore(trial) == best) bestMoves.insert(EncodeBoard(trial));
    }
    const std::vector<std::uint32_t> before = random.State();
    for (int draw = 0; draw < 40; ++draw)
      drawn.insert(EncodeBoard(opponent.RandomBestMove(b, random)));
    EXPECT_EQ(drawn, bestMoves) << BoardString(b);
    if (bestMoves.size() == 1) {
      EXPECT_EQ(random.State(), before) << BoardString(b);
    }
    choices += bestMoves.size() > 1;
  });
  EXPECT_GT(choices, 50);
}

}  // namespace
