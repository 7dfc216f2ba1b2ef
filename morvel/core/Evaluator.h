#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Subjects.h"

// The truth value of every subject on one board, one bit per subject in list order: subject k is
// bit k % 64 of word k / 64, and the bits past the last subject are 0. Packed, so that marking a
// table copies a few words and a pass over the items reads one bit per item.
class tSubjectValues {
 public:
  static std::size_t WordCount(std::size_t count) { return (count + 63) / 64; }
  // board: the board's EncodeBoard number when these are the values of that board, which the
  // tables then take as their name; -1 for values of no board.
  explicit tSubjectValues(std::size_t count, int board = -1)
      : BoardNumber(board), Bits(WordCount(count)) {}
  bool operator[](std::size_t k) const { return Bits[k / 64] >> (k % 64) & 1; }
  void Set(std::size_t k) { Bits[k / 64] |= std::uint64_t{1} << (k % 64); }
  const std::uint64_t* Words() const { return Bits.data(); }
  int Board() const { return BoardNumber; }

 private:
  int BoardNumber;
  std::vector<std::uint64_t> Bits;
};

// Evaluates the finished network as the trainer needs it. Every gate's value is a function of
// the inputs alone, and the inputs of the board alone, so each board's values are computed once,
// in list order exactly as EvaluateSubjects does, and remembered. The network must not change
// after this is built. Boards hold marks 0 to 2 only.
class tEvaluator {
 public:
  // The gates as BuildNetwork gives them, for the list positions from 27 on.
  explicit tEvaluator(std::vector<tGateSpec> gates);
  const tSubjectValues& Values(const TBoard& board);

 private:
  std::size_t Count;
  std::vector<tGateSpec> Gates;
  std::vector<std::unique_ptr<tSubjectValues>> Known;  // by EncodeBoard
  std::vector<std::uint8_t> Bytes;  // one board's values a byte each, while they are computed
};
