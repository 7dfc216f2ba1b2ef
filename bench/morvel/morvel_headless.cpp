// Runs Morvel's training on the console alone: morvel_headless CYCLES [SEED]
#include <cstdlib>
#include <iostream>
#include <string>

#include "Trainer.h"

namespace {

// Trains without a window: a view sends the trainer's text to standard output while main runs
// cycles until the requested count is reached.
class tConsoleView : public tTrainerView {
 public:
  void WriteConsole(const std::string& text) override { std::cout << text << std::flush; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: morvel_headless CYCLES [SEED]\n";
    return 2;
  }
  // atoll gives 0 for text that does not start with a number.
  long long cycles = std::atoll(argv[1]);
  std::uint32_t seed = argc == 3 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10))
                                 : tRandom::ClockSeed();
  tConsoleView view;
  tTrainer trainer(view);
  trainer.FormCreate(seed);
  while (trainer.Cycle < cycles) trainer.OnIdle();
  return 0;
}
