#include "Random.h"

#include <chrono>
#include <sstream>
#include <string>

std::uint32_t tRandom::ClockSeed() {
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

std::vector<std::uint32_t> tRandom::State() const {
  std::ostringstream text;
  text << FEngine;
  std::istringstream numbers(text.str());
  std::vector<std::uint32_t> words;
  for (std::uint32_t w; numbers >> w;) words.push_back(w);
  return words;
}

// A state is taken only if the engine writes back exactly the numbers it read.
bool tRandom::SetState(const std::vector<std::uint32_t>& words) {
  if (words.size() != State().size()) return false;
  std::string text;
  for (std::uint32_t w : words) text += std::to_string(w) + ' ';
  std::istringstream numbers(text);
  std::mt19937 engine;
  if (!(numbers >> engine)) return false;
  tRandom trial;
  trial.FEngine = engine;
  if (trial.State() != words) return false;
  FEngine = engine;
  return true;
}
