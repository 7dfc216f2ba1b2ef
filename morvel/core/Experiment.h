#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Training runs of many seeds, each from a new network, side by side on the machine's cores.

// What one seed's run came to.
struct tSeedResult {
  std::uint32_t Seed = 0;
  // The cycle at which the first test with no game lost was due (a multiple of 120); none when
  // no test ended without a loss.
  std::optional<std::int64_t> FirstPerfect;
  std::int64_t Losses = 0;  // over every test that ended
};

// Trains a new learner grown from seed up to the given cycle.
tSeedResult RunSeed(std::uint32_t seed, std::int64_t cycles);

// Runs the seeds first to last, each alone on one of `threads` threads (0: one per core). Each
// thread takes the next seed from a shared counter and writes only that seed's slot, so the
// results, in seed order, are the same for any number of threads.
std::vector<tSeedResult> RunSeeds(std::uint32_t first, std::uint32_t last, std::int64_t cycles,
                                  unsigned threads = 0);

// "seed S: first perfect test at cycle C, losses L", C being "none" without a perfect test.
std::string SeedLine(const tSeedResult& result);

// "seeds A-B: R of N reached a perfect test; median first perfect cycle M, largest X". A seed
// that never reached a perfect test counts as later than any cycle: the median is the middle
// seed in that order (the earlier of the two middle ones for an even count), and either figure
// is "none" when it falls on such a seed.
std::string SeedsSummary(std::uint32_t first, std::uint32_t last,
                         const std::vector<tSeedResult>& results);
