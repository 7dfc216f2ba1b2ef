#include "Random.h"

#include <chrono>

std::uint32_t tRandom::ClockSeed() {
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}
