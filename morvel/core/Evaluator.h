#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Subjects.h"

// The truth value of every subject on one board, one byte (0 or 1) per subject in list order.
class tSubjectValues {
 public:
  explicit tSubjectValues(std::size_t count) : FValues(count) {}
  bool operator[](std::size_t k) const { return FValues[k] != 0; }
  void Set(std::size_t k) { FValues[k] = 1; }
  const std::uint8_t* Data() const { return FValues.data(); }
  std::uint8_t* Data() { return FValues.data(); }

 private:
  std::vector<std::uint8_t> FValues;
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
  std::size_t FCount;
  std::vector<tGateSpec> FGates;
  std::vector<std::unique_ptr<tSubjectValues>> FKnown;  // by EncodeBoard
};
