#pragma once

#include <cstdint>
#include <random>

// The program's one random generator: uniform whole numbers in [0, n).
class tRandom {
 public:
  explicit tRandom(std::uint32_t seed = 0) : FEngine(seed) {}
  void Seed(std::uint32_t seed) { FEngine.seed(seed); }
  static std::uint32_t ClockSeed();
  // Multiply-shift of a 32-bit draw: the same sequence on every platform for a given seed.
  int Random(int n) {
    return static_cast<int>(
        (static_cast<std::uint64_t>(FEngine()) * static_cast<std::uint32_t>(n)) >> 32);
  }

 private:
  std::mt19937 FEngine;
};
