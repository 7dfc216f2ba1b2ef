#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "Experiment.h"
#include "Trainer.h"

namespace {

class tConsoleView : public tTrainerView {
 public:
  void WriteConsole(const std::string& text) override { Console += text; }
  std::string Console;
};

// The seed's result as read from the score lines of a plain run.
tSeedResult FromConsole(std::uint32_t seed, std::int64_t cycles) {
  tConsoleView view;
  tTrainer trainer(view);
  trainer.Start(seed);
  while (trainer.Cycle() < cycles) trainer.RunCycle();
  const std::string prefix = "Total score in 10 games: 0 - ";
  tSeedResult result;
  result.Seed = seed;
  std::istringstream in(view.Console);
  int test = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    ++test;
    const int losses = std::stoi(line.substr(prefix.size()));
    if (losses == 0 && !result.FirstPerfect) result.FirstPerfect = test * 120;
    result.Losses += losses;
  }
  return result;
}

void ExpectSame(const tSeedResult& got, const tSeedResult& want) {
  EXPECT_EQ(got.Seed, want.Seed);
  EXPECT_EQ(got.FirstPerfect, want.FirstPerfect);
  EXPECT_EQ(got.Losses, want.Losses);
}

// Runs cut before the first perfect test (none), just after a test ended, and inside a test.
TEST(Experiment, SeedResultIsReadFromTheRunsScoreLines) {
  for (std::int64_t cycles : {0, 250, 1205, 6000}) {
    for (std::uint32_t seed : {1u, 7u}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", cycles " + std::to_string(cycles));
      ExpectSame(*RunSeed(seed, cycles), FromConsole(seed, cycles));
    }
  }
  const tSeedResult early = *RunSeed(7, 250);
  EXPECT_FALSE(early.FirstPerfect);
  EXPECT_GT(early.Losses, 0);
  EXPECT_TRUE(RunSeed(7, 6000)->FirstPerfect);
}

TEST(Experiment, ResultsAreInSeedOrderWhateverTheNumberOfThreads) {
  const std::vector<tSeedResult> alone = RunSeeds(3, 8, 2400, 1);
  ASSERT_EQ(alone.size(), 6u);
  for (std::size_t k = 0; k < alone.size(); ++k) {
    SCOPED_TRACE(k);
    ExpectSame(alone[k], *RunSeed(static_cast<std::uint32_t>(3 + k), 2400));
  }
  for (unsigned threads : {2u, 4u, 16u, 0u}) {
    SCOPED_TRACE(threads);
    const std::vector<tSeedResult> shared = RunSeeds(3, 8, 2400, threads);
    ASSERT_EQ(shared.size(), alone.size());
    for (std::size_t k = 0; k < alone.size(); ++k) ExpectSame(shared[k], alone[k]);
  }
  // The last seed there is, alone.
  const std::vector<tSeedResult> top = RunSeeds(4294967295u, 4294967295u, 120, 2);
  ASSERT_EQ(top.size(), 1u);
  ExpectSame(top[0], *RunSeed(4294967295u, 120));
}

// Each seed is handed over as soon as it and the seeds before it have ended, in seed order; a
// stop hands over no seed that had not ended, and nothing out of order.
TEST(Experiment, SeedsAreHandedOverInOrderAsTheyEnd) {
  for (unsigned threads : {1u, 2u, 3u}) {
    SCOPED_TRACE(threads);
    std::vector<std::uint32_t> handed;
    const std::vector<tSeedResult> all =
        RunSeeds(10, 15, 360, threads, [&](const tSeedResult& r) { handed.push_back(r.Seed); });
    EXPECT_EQ(handed, (std::vector<std::uint32_t>{10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(all.size(), 6u);

    // Stopped once the third seed is handed over: the seeds handed over are those returned,
    // a run of seeds from the first, and each result is the whole run's.
    std::atomic<bool> stop{false};
    handed.clear();
    const std::vector<tSeedResult> part = RunSeeds(
        10, 15, 360, threads,
        [&](const tSeedResult& r) {
          handed.push_back(r.Seed);
          if (handed.size() == 3) stop = true;
        },
        &stop);
    ASSERT_GE(part.size(), 3u);
    ASSERT_LE(part.size(), 6u);
    ASSERT_EQ(handed.size(), part.size());
    for (std::size_t k = 0; k < part.size(); ++k) {
      EXPECT_EQ(handed[k], 10 + k);
      ExpectSame(part[k], all[k]);
    }
  }
  std::atomic<bool> stopped{true};
  EXPECT_FALSE(RunSeed(3, 360, &stopped));
}

TEST(Experiment, LinesSayEachSeedAndTheSummary) {
  EXPECT_EQ(SeedLine({5, 11880, 37}), "seed 5: first perfect test at cycle 11880, losses 37");
  EXPECT_EQ(SeedLine({6, std::nullopt, 120}),
            "seed 6: first perfect test at cycle none, losses 120");

  struct tCase {
    std::vector<std::optional<std::int64_t>> Cycles;  // for seeds 1, 2, ...
    std::string Summary;
  };
  const std::string kHead = "reached a perfect test; median first perfect cycle ";
  const tCase cases[] = {
      {{240}, "seeds 1-1: 1 of 1 " + kHead + "240, largest 240"},
      {{360, 120, 240}, "seeds 1-3: 3 of 3 " + kHead + "240, largest 360"},
      // An even count takes the earlier middle seed.
      {{480, 120, 360, 240}, "seeds 1-4: 4 of 4 " + kHead + "240, largest 480"},
      // Seeds without a perfect test come after every cycle.
      {{std::nullopt, 120, 240}, "seeds 1-3: 2 of 3 " + kHead + "240, largest none"},
      {{std::nullopt, 120, std::nullopt, 240}, "seeds 1-4: 2 of 4 " + kHead + "240, largest none"},
      {{std::nullopt, 120, std::nullopt}, "seeds 1-3: 1 of 3 " + kHead + "none, largest none"},
      {{std::nullopt, std::nullopt}, "seeds 1-2: 0 of 2 " + kHead + "none, largest none"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Summary);
    std::vector<tSeedResult> results;
    for (const auto& cycle : c.Cycles)
      results.push_back({static_cast<std::uint32_t>(results.size() + 1), cycle, 0});
    EXPECT_EQ(SeedsSummary(1, static_cast<std::uint32_t>(results.size()), results), c.Summary);
  }
  // Interrupted: over the seeds that ended.
  EXPECT_EQ(SeedsSummary(1, 40, {{1, 240, 3}, {2, std::nullopt, 9}}, true),
            "seeds 1-2 (interrupted, 1-40 asked): 1 of 2 " + kHead + "240, largest none");
  EXPECT_EQ(SeedsSummary(1, 40, {}, true),
            "seeds none (interrupted, 1-40 asked): 0 of 0 " + kHead + "none, largest none");
}

}  // namespace
