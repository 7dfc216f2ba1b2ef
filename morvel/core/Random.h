#pragma once

#include <cstdint>
#include <random>
#include <vector>

// The program's one random generator: uniform whole numbers in [0, n).
class tRandom {
 public:
  explicit tRandom(std::uint32_t seed = 0) : Engine(seed) {}
  void Seed(std::uint32_t seed) { Engine.seed(seed); }
  static std::uint32_t ClockSeed();
  // The generator's whole state as the numbers of its standard text form, in that order; the
  // same numbers put it back where it was. SetState answers false, changing nothing, for
  // numbers that do not read as a state.
  std::vector<std::uint32_t> State() const;
  bool SetState(const std::vector<std::uint32_t>& words);
  // Whether a state holds none of the bits that the twister's recurrence carries on: from it,
  // the generator draws nothing but 0 for ever.
  static bool DrawsOnlyZeros(const std::vector<std::uint32_t>& words);
  // Multiply-shift of a 32-bit draw: the same sequence on every platform for a given seed.
  int Random(int n) {
    return static_cast<int>(
        (static_cast<std::uint64_t>(Engine()) * static_cast<std::uint32_t>(n)) >> 32);
  }

 private:
  std::mt19937 Engine;
};
