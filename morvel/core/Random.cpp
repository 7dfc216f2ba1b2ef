#include "Random.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

std::uint32_t tRandom::ClockSeed() {
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

std::vector<std::uint32_t> tRandom::State() const {
  std::ostringstream text;
  text << Engine;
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
  trial.Engine = engine;
  if (trial.State() != words) return false;
  Engine = engine;
  return true;
}

// The recurrence reads the top bit of the oldest word, which the text form gives first, and all
// of the 623 words after it; the rest of the oldest word is only ever tempered into one draw.
bool tRandom::DrawsOnlyZeros(const std::vector<std::uint32_t>& words) {
  constexpr std::size_t kWords = 624;
  if (words.size() < kWords || (words[0] & 0x80000000u) != 0) return false;
  return std::all_of(words.begin() + 1, words.begin() + kWords,
                     [](std::uint32_t w) { return w == 0; });
}
