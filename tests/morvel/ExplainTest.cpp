#include <gtest/gtest.h>

#include <string>

#include "Explain.h"
#include "Trainer.h"

namespace {

// A learner of 27 inputs and the gates given, every item fresh: all means 0.
tLearnerState HandMadeLearner(const std::vector<tGateSpec>& gates) {
  tLearnerState learner;
  learner.Gates = gates;
  const std::size_t count = kInputCount + gates.size();
  learner.Values.assign(count, 0);
  for (int cell = 0; cell < 9; ++cell)
    learner.Tables.push_back({std::vector<double>(count, 0.0), std::vector<double>(count, 1.0),
                              std::vector<double>(count, 0.0), std::vector<double>(count, 1.0),
                              std::vector<std::int8_t>(count, 0)});
  return learner;
}

// s27 = NOT c4=C, s28 = c0=empty AND s27, s29 = s28 OR c8=AI, s30 = s29 XOR s29.
const std::vector<tGateSpec> kGates = {
    {KindNot, 13, 0}, {KindAnd, 0, 27}, {KindOr, 28, 26}, {KindXor, 29, 29}};

TEST(Explain, FormulasNameTheInputsAndBracketOnlyWhereTheyMustRead) {
  const tExplainer explainer(HandMadeLearner(kGates));
  EXPECT_EQ(explainer.SubjectFormula(4), "c4=empty");
  EXPECT_EQ(explainer.SubjectFormula(13), "c4=C");
  EXPECT_EQ(explainer.SubjectFormula(26), "c8=AI");
  EXPECT_EQ(explainer.SubjectFormula(27), "NOT c4=C");
  EXPECT_EQ(explainer.SubjectFormula(29), "(c0=empty AND NOT c4=C) OR c8=AI");
  EXPECT_EQ(explainer.SubjectFormula(30),
            "((c0=empty AND NOT c4=C) OR c8=AI) XOR ((c0=empty AND NOT c4=C) OR c8=AI)");
}

TEST(Explain, AFormulaTooLongToWriteNamesItsDeeperGatesAndTheTextWritesThemOut) {
  // Each XOR doubles the formula of the one before: s27 = c0=C, then s(k+1) = sk XOR sk.
  std::vector<tGateSpec> gates = {{KindOr, 9, 9}};
  for (int k = 27; k < 40; ++k) gates.push_back({KindXor, k, k});
  tLearnerState learner = HandMadeLearner(gates);
  const int last = kInputCount + static_cast<int>(gates.size()) - 1;
  learner.Tables[2].TrueSum[static_cast<std::size_t>(last)] = 0;
  learner.Tables[2].FalseSum[static_cast<std::size_t>(last)] = 1;
  learner.Tables[2].FalseWeight[static_cast<std::size_t>(last)] = 2;
  const tExplainer explainer(learner);
  const std::string formula = explainer.SubjectFormula(last);
  EXPECT_LE(formula.size(), 160u);
  EXPECT_NE(formula.find("s3"), std::string::npos) << formula;
  const std::string text = explainer.Text(TBoard{}, 2);
  EXPECT_NE(text.find("where s"), std::string::npos) << text;
}

// One subject of one cell's table holds the only evidence: the policy takes that cell, and the
// explanation of it names that subject, its item and what it tests.
TEST(Explain, ALearnerWhoseOneSubjectDecidesACellIsExplainedByThatSubject) {
  tLearnerState learner = HandMadeLearner(kGates);
  // Subject 29 true on the empty board (c0 is empty and c4 holds no C): mean 3 / 4 in cell 5.
  learner.Tables[5].TrueSum[29] = 3;
  learner.Tables[5].TrueWeight[29] = 4;
  const tExplainer explainer(learner);
  const TBoard empty{};
  const auto scores = explainer.Scores(empty);
  for (int cell = 0; cell < 9; ++cell)
    EXPECT_EQ(*scores[static_cast<std::size_t>(cell)], cell == 5 ? 0.75 : 0.0) << cell;
  EXPECT_EQ(explainer.Chosen(empty), 5);

  const tCellReason reason = explainer.Reason(empty, 5);
  EXPECT_EQ(reason.Score, 0.75);
  ASSERT_EQ(reason.Highest.size(), 3u);
  EXPECT_EQ(reason.Highest[0].Subject, 29);
  EXPECT_TRUE(reason.Highest[0].Value);
  EXPECT_EQ(reason.Highest[0].TrueMean, 0.75);
  EXPECT_EQ(reason.Highest[0].TrueWeight, 4);
  EXPECT_EQ(reason.HighestTies, 1);
  // Every other subject's mean is 0; the lowest of those goes by list position.
  EXPECT_EQ(reason.Lowest[0].Subject, 0);
  EXPECT_EQ(reason.LowestTies, 30);

  const std::string text = explainer.Text(empty);
  EXPECT_NE(text.find("c5 +0.7500*"), std::string::npos) << text;
  EXPECT_NE(text.find("Cell 5 scores +0.7500 = highest mean +0.7500 + lowest mean +0.0000"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("s29 is true: mean +0.7500  (true mean +0.7500, weight 4; false mean "
                      "+0.0000, weight 1)\n    (c0=empty AND NOT c4=C) OR c8=AI\n"),
            std::string::npos)
      << text;

  // With a C in the centre the subject is false and its false mean, 0, speaks: a tie again.
  TBoard centre{};
  centre[CellToIndex(4)] = MarkOpponent;
  EXPECT_EQ(explainer.Chosen(centre), 0);
  EXPECT_FALSE(explainer.Reason(centre, 5).Highest[0].Value &&
               explainer.Reason(centre, 5).Highest[0].Subject == 29);
}

// On every board a game can reach with the learner to move, a trained learner's explainer takes
// the cell that the trainer's own policy takes, and gives the score that the policy compares.
TEST(Explain, TheExplainedChoiceIsThePolicysOnEveryBoard) {
  tTrainerView quiet;
  tTrainer trained(quiet);
  trained.Start(3);
  while (trained.Cycle() < 1500) trained.RunCycle();
  const tExplainer explainer(trained.Snapshot());
  tTrainer copy(quiet);
  copy.Restore(trained.Snapshot());
  int boards = 0;
  for (int code = 0; code < kBoardEncodings; ++code) {
    std::string text;
    for (int p = 0, c = code; p < 9; ++p, c /= 3) text += ".CA"[c % 3];
    std::string error;
    const auto board = ReadBoardArgument(text, error);
    if (!board) continue;
    ++boards;
    ASSERT_EQ(explainer.Chosen(*board), copy.PolicyChoice(*board)) << text;
  }
  EXPECT_EQ(boards, 4520);
}

TEST(Explain, BoardArgumentsThatNoGameHasWithTheLearnerToMoveAreRefused) {
  const struct {
    const char* Text;
    const char* Error;  // a piece of the message
  } bad[] = {
      {"", "nine characters"},
      {"........", "nine characters"},            // eight
      {"....x....", "nine characters"},           // not a mark
      {"....c....", "nine characters"},           // marks are capitals
      {"AA.......", "0 C against 2 A"},           // the learner has more marks
      {"CC.C.....", "3 C against 0 A"},           // the opponent is two ahead
      {"CCCAA....", "is over"},                   // the opponent's column
      {"CACACACAC", "is over"},                   // full
      {"CCCAAA...", "both C and A have a line"},  // no game goes on past its first line
      {"AAACCC...", "both C and A have a line"},
  };
  for (const auto& b : bad) {
    std::string error;
    EXPECT_FALSE(ReadBoardArgument(b.Text, error)) << b.Text;
    EXPECT_NE(error.find(b.Error), std::string::npos) << b.Text << ": " << error;
  }
  std::string error;
  const auto board = ReadBoardArgument("C...A...C", error);
  ASSERT_TRUE(board);
  EXPECT_EQ((*board)[0], MarkOpponent);
  EXPECT_EQ((*board)[4], MarkLearner);
  EXPECT_EQ((*board)[8], MarkOpponent);
}

}  // namespace
