/*
 * Referees boards, searches them to the end of the game and turns them into numbers or text.
 * MaxScore and MinScore call each other, each adding one mark to a copy, until Terminal, through
 * CheckBoard, finds the game over and sets the value that travels back up. A line counts the same
 * however many moves it takes.
 */
#include "Board.h"

#include <stdexcept>

const char* MarkText(std::uint8_t mark) {
  switch (mark) {
    case MarkEmpty:
      return " ";
    case MarkOpponent:
      return "C";
    default:
      return "AI";
  }
}

// The mark that fills a line is returned as the result itself, so MarkOpponent and MarkLearner
// must keep the values of OpponentLine and LearnerLine.
std::uint8_t CheckBoard(const TBoard& b) {
  // The three corners and the centre cover all eight lines; a line is found before a full
  // board, so the last move that completes a line wins rather than draws.
  if (b[0] != MarkEmpty && ((b[0] == b[4] && b[0] == b[8]) || (b[0] == b[1] && b[0] == b[2]) ||
                            (b[0] == b[3] && b[0] == b[6])))
    return b[0];
  if (b[4] != MarkEmpty && ((b[4] == b[1] && b[4] == b[7]) || (b[4] == b[3] && b[4] == b[5]) ||
                            (b[4] == b[6] && b[4] == b[2])))
    return b[4];
  if (b[8] != MarkEmpty && ((b[8] == b[7] && b[8] == b[6]) || (b[8] == b[5] && b[8] == b[2])))
    return b[8];
  for (std::uint8_t m : b)
    if (m == MarkEmpty) return GameOn;
  return BoardFull;
}

namespace {

constexpr double kLow = -10000000000.0;
constexpr double kHigh = 10000000000.0;

bool Terminal(const TBoard& board, double& value) {
  switch (CheckBoard(board)) {
    case OpponentLine:
      value = 10.0;
      return true;
    case LearnerLine:
      value = -10.0;
      return true;
    case BoardFull:
      value = 0.0;
      return true;
    default:
      return false;
  }
}

}  // namespace

double MaxScore(const TBoard& board) {
  double best;
  if (Terminal(board, best)) return best;
  // Terminal leaves best unset while the game is on. This start lies below every score, and a
  // running game has an empty cell, so some move replaces it.
  best = kLow;
  for (int p = 0; p < 9; ++p) {
    if (board[p] != MarkEmpty) continue;
    TBoard copy = board;
    copy[p] = MarkOpponent;
    double v = MinScore(copy);
    if (v > best) best = v;
  }
  return best;
}

double MinScore(const TBoard& board) {
  double best;
  if (Terminal(board, best)) return best;
  best = kHigh;
  for (int p = 0; p < 9; ++p) {
    if (board[p] != MarkEmpty) continue;
    TBoard copy = board;
    copy[p] = MarkLearner;
    double v = MaxScore(copy);
    if (v < best) best = v;
  }
  return best;
}

int EncodeBoard(const TBoard& board) {
  int code = 0;
  // Going down from index 8 leaves index 0 the lowest digit: C at index 0 and A at index 3 give 1
  // + 2 * 27 = 55.
  for (int p = 8; p >= 0; --p) code = code * 3 + board[p];
  return code;
}

TBoard ParseBoard(const std::string& text) {
  TBoard board{};
  int n = 0;
  for (char c : text) {
    if (c == '/' || c == ' ') continue;
    if (n == 9) throw std::invalid_argument("board text has more than nine cells: " + text);
    std::uint8_t mark;
    switch (c) {
      case '.':
        mark = MarkEmpty;
        break;
      case 'C':
        mark = MarkOpponent;
        break;
      case 'A':
        mark = MarkLearner;
        break;
      default:
        throw std::invalid_argument("bad cell '" + std::string(1, c) + "' in " + text);
    }
    // Text runs row by row but the board is stored by column: in "C.A/..C/..." the A is cell 2 and
    // lands at index 6.
    board[CellToIndex(n++)] = mark;
  }
  if (n != 9) throw std::invalid_argument("board text has fewer than nine cells: " + text);
  return board;
}

// For marks 0 to 2, ParseBoard turns the result back into the same board.
std::string BoardString(const TBoard& board) {
  std::string s;
  for (int n = 0; n < 9; ++n) {
    if (n > 0 && n % 3 == 0) s += '/';
    std::uint8_t m = board[CellToIndex(n)];
    s += m == MarkEmpty ? '.' : m == MarkOpponent ? 'C' : 'A';
  }
  return s;
}
