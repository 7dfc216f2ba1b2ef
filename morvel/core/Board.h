#pragma once

#include <array>
#include <cstdint>
#include <string>

// Nine mark bytes stored column by column: board index p = 3 * column + row.
// Cell numbers count in reading order on screen: n = 3 * row + column.
using TBoard = std::array<std::uint8_t, 9>;

enum : std::uint8_t { MarkEmpty = 0, MarkOpponent = 1, MarkLearner = 2 };

// Referee results.
enum : std::uint8_t { GameOn = 0, OpponentLine = 1, LearnerLine = 2, BoardFull = 3 };

// The same transposition turns a cell number into a board index and back.
constexpr int CellToIndex(int n) {
  return 3 * (n % 3) + n / 3;
}
constexpr int IndexToCell(int p) {
  return 3 * (p % 3) + p / 3;
}

// " " for an empty cell, "C" for the opponent, "AI" for any other mark.
const char* MarkText(std::uint8_t mark);

std::uint8_t CheckBoard(const TBoard& board);

// Plain full-depth minimax, no pruning and no memory: the value of a board with the opponent
// (MaxScore) or the learner (MinScore) to move. +10 opponent line, -10 learner line, 0 draw.
double MaxScore(const TBoard& board);
double MinScore(const TBoard& board);

// The opponent's reply: the first board index, in index order, among the moves of highest
// value, valued by minScore (the learner to move). Only for boards where CheckBoard gives GameOn.
template <typename MinScoreOf>
TBoard BestOpponentMove(const TBoard& board, MinScoreOf minScore) {
  double best = -10000000000.0;
  TBoard kept = board;
  for (int p = 0; p < 9; ++p) {
    if (board[p] != MarkEmpty) continue;
    TBoard trial = board;
    trial[p] = MarkOpponent;
    double v = minScore(trial);
    if (v > best) {
      best = v;
      kept = trial;
    }
  }
  return kept;
}

// The opponent's reply by the plain search.
inline TBoard OpponentMove(const TBoard& board) {
  return BestOpponentMove(board, MinScore);
}

// Boards of marks 0 to 2 as base-3 numbers, index 0 the lowest digit; 3^9 encodings.
constexpr int kBoardEncodings = 19683;
int EncodeBoard(const TBoard& board);

// Short text form for tests and messages: rows top to bottom separated by '/', each cell
// '.', 'C' or 'A' from left to right, e.g. "C.A/..C/...".
TBoard ParseBoard(const std::string& text);
std::string BoardString(const TBoard& board);
