#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
  // The worst case among those lines: the quickest loss, as the fewest moves the opponent makes
  // in a line it wins, an opening move included (3 at the least); 0 when it wins none.
  int QuickestLoss = 0;
  // One such line, the first in the order of openings (the learner's, then the opponent's on
  // cells 0 to 8) and of the opponent's moves by cell number: every move's cell number from the
  // opening on, the learner's and the opponent's in turn; empty when no line is lost.
  std::vector<int> QuickestLine;
  // The share of games lost against an opponent that takes each empty cell with the same
  // chance, half of the games opened by the learner and half by the opponent.
  double RandomLoss = 0;
};

// Throws std::logic_error when the policy takes a cell that is not empty.
tStrength MeasureStrength(const tPolicy& policy);
// Whether some perfect opponent beats the policy in some line; it stops at the first such line.
bool LosesAPerfectLine(const tPolicy& policy);

// The same of the trainer's test-game policy, read from its own tables, which it leaves as they
// are: the trainer and its generator stay as they were.
tStrength Strength(const tTrainer& learner);
bool LosesAPerfectLine(const tTrainer& learner);

// The share of perfect lines lost, from 0 to 1: the learning curve's strength at one test.
double PerfectShareLost(const tStrength& strength);

// "Strength: loses N of M perfect lines, N2 of M2 lines, random opponent R %", R with one
// decimal, without a line break.
std::string StrengthLine(const tStrength& strength);
// "quickest loss: K opponent moves, C4 A0 C8 A2 C6" (C the opponent's moves, A the learner's,
// by cell number), or "no line lost".
std::string QuickestLossText(const tStrength& strength);
// What follows a piece of console text when strength is shown: after a score line, the
// learner's strength line; nothing after anything else.
std::string AfterConsoleText(const tTrainer& learner, const std::string& text);
