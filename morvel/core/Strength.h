#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Board.h"

class tTrainer;

// A learner's policy: the cell number it takes on a board with the learner to move.
using tPolicy = std::function<int(const TBoard&)>;

// How a policy fares, counted exactly over every game it can meet, since a policy gives one move
// for each board. Games open in the ten ways a game can: the learner on the empty board, or the
// opponent on any of the nine cells. A line is one game from its opening to its end.
struct tStrength {
  // Against a perfect opponent: one that takes any of its equally best moves by minimax.
  std::int64_t PerfectLines = 0;
  std::int64_t PerfectLost = 0;
  // Against an opponent that takes any empty cell.
  std::int64_t Lines = 0;
  std::int64_t Lost = 0;
  // The share of games lost against an opponent that takes each empty cell with the same
  // chance, half of the games opened by the learner and half by the opponent.
  double RandomLoss = 0;
};

// Throws std::logic_error when the policy takes a cell that is not empty.
tStrength MeasureStrength(const tPolicy& policy);
// The trainer's test-game policy, asked of a copy: the trainer and its generator stay as they are.
tStrength Strength(const tTrainer& learner);

// "Strength: loses N of M perfect lines, N2 of M2 lines, random opponent R %", R with one
// decimal, without a line break.
std::string StrengthLine(const tStrength& strength);
// What follows a piece of console text when strength is shown: after a score line, the
// learner's strength line; nothing after anything else.
std::string AfterConsoleText(const tTrainer& learner, const std::string& text);
