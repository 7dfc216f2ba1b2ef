#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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

// Trains a new learner grown from seed up to the given cycle; nothing once stop is set.
std::optional<tSeedResult> RunSeed(std::uint32_t seed, std::int64_t cycles,
                                   const std::atomic<bool>* stop = nullptr);

// Runs the seeds first to last, each alone on one of `threads` threads (0: one per core). Each
// thread takes the next seed from a shared counter and writes only that seed's slot, so the
// results, in seed order, are the same for any number of threads. Each result goes to done as
// soon as it and every seed before it have ended, in seed order and one call at a time. Once
// stop is set, no seed starts and the running ones give up: the results are then those of the
// seeds that ended before the first that did not.
std::vector<tSeedResult> RunSeeds(std::uint32_t first, std::uint32_t last, std::int64_t cycles,
                                  unsigned threads = 0,
                                  const std::function<void(const tSeedResult&)>& done = {},
                                  const std::atomic<bool>* stop = nullptr);

// "seed S: first perfect test at cycle C, losses L", C being "none" without a perfect test.
std::string SeedLine(const tSeedResult& result);

// "seeds A-B: R of N reached a perfect test; median first perfect cycle M, largest X", over the
// results given. With interrupted, only the seeds of the results had ended, and the line reads
// "seeds A-B (interrupted, FIRST-LAST asked): ...". A seed
// that never reached a perfect test counts as later than any cycle: the median is the middle
// seed in that order (the earlier of the two middle ones for an even count), and either figure
// is "none" when it falls on such a seed.
std::string SeedsSummary(std::uint32_t first, std::uint32_t last,
                         const std::vector<tSeedResult>& results, bool interrupted = false);
