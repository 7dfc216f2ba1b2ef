#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Board.h"
#include "Trainer.h"

// One subject's say in a cell's policy score: the item of that cell's table for the subject, and
// the mean that the subject's value on the board selects.
struct tSubjectVoice {
  int Subject = 0;  // list position
  bool Value = false;
  double Mean = 0;  // TrueMean when Value, else FalseMean
  double TrueMean = 0, TrueWeight = 1, FalseMean = 0, FalseWeight = 1;
};

// Why a cell scores as it does. A cell's score is the highest plus the lowest of the means that
// the subjects' values select, so the subjects that decide it are those at either end.
struct tCellReason {
  int Cell = 0;
  double Score = 0;
  // The most hopeful first: Highest[0].Mean is the highest mean, Lowest[0].Mean the lowest.
  // Equal means go by list position.
  std::vector<tSubjectVoice> Highest, Lowest;
  // How many subjects select the highest mean, and how many the lowest.
  int HighestTies = 0, LowestTies = 0;
};

// Reads a learner's policy on a board as the test games play it, and says why: every empty cell's
// score and, for one cell, the subjects that set it. Works on a learner state, so that it never
// touches a running trainer.
class tExplainer {
 public:
  explicit tExplainer(const tLearnerState& learner);

  // By cell number: the policy's score, or nothing for a taken cell.
  std::array<std::optional<double>, 9> Scores(const TBoard& board) const;
  // The cell the policy takes, as the trainer's test games take it; -1 on a full board.
  int Chosen(const TBoard& board) const;
  // The count most hopeful and least hopeful subjects for an empty cell.
  tCellReason Reason(const TBoard& board, int cell, int count = 3) const;
  // What the subject tests on the board, as a formula over the inputs.
  std::string SubjectFormula(int subject) const;
  // The whole explanation of a cell as lines of text: the board with its scores, then the
  // subjects that set the cell's score with their items and formulas.
  std::string Text(const TBoard& board, int cell, int count = 3) const;
  // The same for the cell the policy takes.
  std::string Text(const TBoard& board) const;

  std::size_t SubjectCount() const { return kInputCount + Gates.size(); }

 private:
  std::vector<std::uint8_t> Values(const TBoard& board) const;
  tSubjectVoice Voice(int cell, int subject, bool value) const;

  std::vector<tGateSpec> Gates;
  std::vector<tTableRec::tColumns> Tables;
};

// The name of input subject n (0 to 26): "c4=empty", "c4=C", "c4=AI" for cell 4.
std::string InputName(int input);
// A board written as nine characters in board-index order (3 x column + row): '.' empty, 'C' the
// opponent's mark, 'A' the learner's. Fails on any other character or length, and on a board no
// game reaches with the learner to move (more learner marks than the opponent's, or a line).
std::optional<TBoard> ReadBoardArgument(const std::string& text, std::string& error);
