// Morvel's training cycle against the plain reference: start-up and cycles per second, and a
// soak of a million cycles that watches memory and the range of the means; and the speed-up
// of training many seeds on all cores.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "Experiment.h"
#include "ReferenceTrainer.h"
#include "Strength.h"
#include "Trainer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kSeed = 20261216;

double Seconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The smallest of several runs, the least disturbed by the rest of the machine. Only building
// is timed; what was built is freed outside the timed part.
template <typename Build>
double BestBuildSeconds(int runs, Build build) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    auto built = build();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Where the console measures it: at each score line, after the 120 cycles since the last one.
// Each measure is taken right after the 120 cycles it is set against, so that both see the
// machine alike.
double StrengthCost() {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(kSeed);
  while (trainer.Cycle() < 6000) trainer.RunCycle();
  std::vector<double> cycles, measures;
  for (int round = 0; round < 41; ++round) {
    const std::size_t tests = trainer.TestLosses().size();
    cycles.push_back(Seconds([&] {
      while (trainer.TestLosses().size() == tests) trainer.RunCycle();
    }));
    measures.push_back(Seconds([&] { Strength(trainer); }));
  }
  return Median(measures) / Median(cycles);
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4;
}

void Figure(const char* name, double value) {
  std::printf("%s: %.6g\n", name, value);
}

}  // namespace

int main() {
  tTrainerView quiet;

  double startup = BestBuildSeconds(7, [&] {
    auto t = std::make_unique<tTrainer>(quiet);
    t->Start(kSeed);
    return t;
  });
  double referenceStartup = BestBuildSeconds(3, [] {
    auto t = std::make_unique<reference::Trainer>();
    t->FormCreate(kSeed);
    return t;
  });

  // The two trainers run in turns, a tenth of their cycles at a time, so that a busy spell of
  // the machine slows both alike rather than one of them.
  const int cycles = 200000;
  const int referenceCycles = 5000;
  constexpr int kTurns = 10;
  tTrainer trainer(quiet);
  trainer.Start(kSeed);
  reference::Trainer ref;
  ref.FormCreate(kSeed);
  double ours = 0, theirs = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    ours += Seconds([&] {
      for (int i = 0; i < cycles / kTurns; ++i) trainer.RunCycle();
    });
    theirs += Seconds([&] {
      for (int i = 0; i < referenceCycles / kTurns; ++i) ref.OnIdle();
    });
  }

  // Soak: the same trainer on to a million cycles.
  long residentBefore = ResidentKiB();
  while (trainer.Cycle() < 1000000) trainer.RunCycle();
  long residentAfter = ResidentKiB();
  double maxAbsMean = 0.0;
  for (const auto& table : trainer.Tables())
    for (std::size_t k = 0; k < table->Count(); ++k) {
      tTableItem item = table->Item(k);
      maxAbsMean = std::max({maxAbsMean, std::fabs(item.TrueMean), std::fabs(item.FalseMean)});
    }

  double perSecond = cycles / ours;
  double referencePerSecond = referenceCycles / theirs;
  Figure("morvel_startup_ms", startup * 1000);
  Figure("morvel_reference_startup_ms", referenceStartup * 1000);
  Figure("morvel_startup_speedup", referenceStartup / startup);
  Figure("morvel_cycles_per_second", perSecond);
  Figure("morvel_reference_cycles_per_second", referencePerSecond);
  Figure("morvel_speedup", perSecond / referencePerSecond);
  Figure("morvel_soak_cycles", static_cast<double>(trainer.Cycle()));
  Figure("morvel_soak_resident_growth_kib", static_cast<double>(residentAfter - residentBefore));
  Figure("morvel_soak_max_abs_mean", maxAbsMean);

  // Eight seeds trained on one thread against one thread per core, in turns, the best of three
  // each, so that a busy moment of the machine weighs on both alike.
  constexpr std::int64_t kSeedCycles = 12000;
  double oneThread = 1e300, allCores = 1e300;
  for (int round = 0; round < 3; ++round) {
    oneThread = std::min(oneThread, Seconds([] { RunSeeds(1, 8, kSeedCycles, 1); }));
    allCores = std::min(allCores, Seconds([] { RunSeeds(1, 8, kSeedCycles); }));
  }
  Figure("morvel_seeds_cores", std::max(1u, std::thread::hardware_concurrency()));
  Figure("morvel_seeds_speedup", oneThread / allCores);
  Figure("strength_cost", StrengthCost());
  return 0;
}
