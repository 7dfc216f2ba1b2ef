// Writes the fuzzer's first corpus into the folder it is given: learner files of a few sizes,
// and copies of them cut short or with a byte changed.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "LearnerFile.h"
#include "Trainer.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::cerr << path << ": cannot be written\n";
    std::exit(1);
  }
}

// A learner of `gates` gates over the inputs, in the middle of a test game. A trainer's own
// network holds thousands of subjects, a file of megabytes, too large for the fuzzer to change
// quickly; these hold every field with far fewer.
tLearnerState SmallLearner(std::uint32_t seed, int gates) {
  tRandom random(seed);
  tLearnerState state;
  for (int g = 0; g < gates; ++g) {
    const std::int32_t k = kInputCount + g;
    const std::int32_t kind = random.Random(KindXor + 1);
    const std::int32_t first = random.Random(k);
    const std::int32_t second = kind == KindNot ? 0 : random.Random(k);
    state.Gates.push_back({kind, first, second});
  }
  const std::size_t n = kInputCount + gates;
  for (std::size_t k = 0; k < n; ++k)
    state.Values.push_back(static_cast<std::uint8_t>(random.Random(2)));
  for (int t = 0; t < 9; ++t) {
    tTableRec::tColumns& table = state.Tables.emplace_back();
    for (std::size_t k = 0; k < n; ++k) {
      // A weight counts its rewards from 1, and its sum is the draws less the losses.
      const int trueRewards = random.Random(5), falseRewards = random.Random(5);
      const double trueWeight = 1 + trueRewards, falseWeight = 1 + falseRewards;
      const double trueSum = 2 * random.Random(trueRewards + 1) - trueRewards;
      const double falseSum = 2 * random.Random(falseRewards + 1) - falseRewards;
      table.TrueSum.push_back(trueSum);
      table.TrueWeight.push_back(trueWeight);
      table.FalseSum.push_back(falseSum);
      table.FalseWeight.push_back(falseWeight);
      table.Trace.push_back(static_cast<std::int8_t>(t == 4 ? random.Random(3) - 1 : 0));
    }
  }
  // The third test, in its second game, which the learner opened in the top-left corner.
  state.Run.Cycle = 370;
  state.Run.TestGame = 2;
  state.Run.TestLosses = 1;
  state.Run.Board = {2, 0, 0, 0, 1, 0, 0, 0, 0};
  state.Run.NewGame = false;
  state.Run.Testing = state.Run.UsePolicy = true;
  state.Run.LossHistory = {3, 4};
  state.Run.MarkedTables = {0};
  state.Generator = random.State();
  return state;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: learner_file_seeds FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  for (int gates : {0, 2, 20, 100}) {
    const std::string bytes = EncodeLearner(SmallLearner(7 + gates, gates));
    const std::string name = folder + "/gates" + std::to_string(gates);
    Write(name + ".mvl", bytes);
    Write(name + "-half.mvl", bytes.substr(0, bytes.size() / 2));
    Write(name + "-head.mvl", bytes.substr(0, 64));
    std::string changed = bytes;
    changed[changed.size() / 3] ^= 0x40;
    Write(name + "-changed.mvl", changed);
    std::cout << name << ".mvl: " << bytes.size() << " bytes\n";
  }
  return 0;
}
