/*
 * Trains one learner per seed and reports when each first passed a test without a loss. RunSeeds
 * spreads RunSeed over a pool of threads that share a seed counter, a slot per seed and a
 * hand-over position, and SeedLine and SeedsSummary turn the results into text. The summary
 * expects the results in the seed order RunSeeds returns.
 */
#include "Experiment.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <thread>

#include "Trainer.h"

std::optional<tSeedResult> RunSeed(std::uint32_t seed, std::int64_t cycles,
                                   const std::atomic<bool>* stop) {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(seed);
  // The bound is tested before stop, so a run that has reached its last cycle still gives its
  // result; one stopped earlier is dropped whole.
  while (trainer.Cycle() < cycles) {
    if (stop && *stop) return std::nullopt;
    trainer.RunCycle();
  }
  tSeedResult result;
  result.Seed = seed;
  const std::vector<int>& losses = trainer.TestLosses();
  for (std::size_t test = 0; test < losses.size(); ++test) {
    // The test numbered from 1 was due at that many times the test interval.
    if (losses[test] == 0 && !result.FirstPerfect)
      result.FirstPerfect = static_cast<std::int64_t>(test + 1) * tTrainer::kTestEvery;
    result.Losses += losses[test];
  }
  return result;
}

std::vector<tSeedResult> RunSeeds(std::uint32_t first, std::uint32_t last, std::int64_t cycles,
                                  unsigned threads,
                                  const std::function<void(const tSeedResult&)>& done,
                                  const std::atomic<bool>* stop) {
  // Counted in 64 bits because the full range 0 to 4294967295 holds 4294967296 seeds; a reversed
  // range holds none.
  const std::uint64_t count = first <= last ? std::uint64_t{last} - first + 1 : 0;
  std::vector<std::optional<tSeedResult>> results(count);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // With no seeds this gives 0 threads: the pool stays empty and the calling thread's work() ends
  // at once.
  threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, count));
  std::atomic<std::uint64_t> next{0};
  std::mutex handOver;
  std::uint64_t handedOver = 0;  // the seeds before it went to done
  auto work = [&] {
    for (std::uint64_t k = next++; k < count && !(stop && *stop); k = next++) {
      std::optional<tSeedResult> result =
          RunSeed(static_cast<std::uint32_t>(first + k), cycles, stop);
      if (!result) return;
      const std::lock_guard<std::mutex> lock(handOver);
      results[k] = std::move(result);
      // Hands over the unbroken run of finished slots. If slot 2 ends first, nothing goes out;
      // slot 0 then releases itself, and slot 1 releases both 1 and 2. The lock is held during
      // done, so a slow done holds up other threads that have a result to store.
      for (; handedOver < count && results[handedOver]; ++handedOver)
        if (done) done(*results[handedOver]);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();  // the calling thread is one of them
  for (std::thread& thread : pool) thread.join();
  std::vector<tSeedResult> ended;
  // A stopped seed leaves its slot empty and handedOver halts there, so later seeds that did
  // finish are left out.
  for (std::uint64_t k = 0; k < handedOver; ++k) ended.push_back(*results[k]);
  return ended;
}

namespace {

std::string CycleText(const std::optional<std::int64_t>& cycle) {
  return cycle ? std::to_string(*cycle) : "none";
}

}  // namespace

std::string SeedLine(const tSeedResult& result) {
  return "seed " + std::to_string(result.Seed) + ": first perfect test at cycle " +
         CycleText(result.FirstPerfect) + ", losses " + std::to_string(result.Losses);
}

std::string SeedsSummary(std::uint32_t first, std::uint32_t last,
                         const std::vector<tSeedResult>& results, bool interrupted) {
  // None sorts after every cycle.
  std::vector<std::int64_t> cycles;
  for (const tSeedResult& r : results)
    cycles.push_back(r.FirstPerfect.value_or(std::numeric_limits<std::int64_t>::max()));
  std::sort(cycles.begin(), cycles.end());
  const auto reached = std::count_if(cycles.begin(), cycles.end(), [](std::int64_t c) {
    return c != std::numeric_limits<std::int64_t>::max();
  });
  // An empty list makes the size() - 1 passed below wrap to a huge index, which the bounds test
  // turns into "none".
  auto text = [&](std::size_t k) {
    return k < cycles.size() && cycles[k] != std::numeric_limits<std::int64_t>::max()
               ? std::to_string(cycles[k])
               : std::string("none");
  };
  // Four seeds at 240, 360, none, none give index 1: median 360, largest "none".
  const std::size_t middle = cycles.empty() ? 0 : (cycles.size() - 1) / 2;
  const std::string range = std::to_string(first) + "-" + std::to_string(last);
  const std::string seeds = !interrupted      ? range
                            : results.empty() ? "none (interrupted, " + range + " asked)"
                                              : std::to_string(first) + "-" +
                                                    std::to_string(results.back().Seed) +
                                                    " (interrupted, " + range + " asked)";
  return "seeds " + seeds + ": " + std::to_string(reached) + " of " +
         std::to_string(results.size()) + " reached a perfect test; median first perfect cycle " +
         text(middle) + ", largest " + text(cycles.size() - 1);
}
