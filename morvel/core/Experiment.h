#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Opponent.h"

// Training runs of many seeds, each from a new network, side by side on the machine's cores.

// What one seed's run came to.
struct tSeedResult {
  std::uint32_t Seed = 0;
  // The cycle at which the first test with no game lost was due (a multiple of 120); none when
  // no test ended without a loss.
  std::optional<std::int64_t> FirstPerfect;
  std::int64_t Losses = 0;  // over every test that ended
  // The cycle of the first test at whose end the learner lost no line of a perfect opponent
  // (see Strength.h); none when no test ended so.
  std::optional<std::int64_t> FirstStrong;
  std::int64_t Cycles = 0;  // the run's length
  tTieBreak TieBreak = tTieBreak::First;
};

// Trains a new learner grown from seed up to the given cycle, its opponent picking among its
// best moves by tieBreak; nothing once stop is set.
std::optional<tSeedResult> RunSeed(std::uint32_t seed, std::int64_t cycles,
                                   const std::atomic<bool>* stop = nullptr,
                                   tTieBreak tieBreak = tTieBreak::First);

// Runs the seeds first to last, each alone on one of `threads` threads (0: one per core). Each
// thread takes the next seed from a shared counter and writes only that seed's slot, so the
// results, in seed order, are the same for any number of threads. Each result goes to done as
// soon as it and every seed before it have ended, in seed order and one call at a time. Once
// stop is set, no seed starts and the running ones give up: the results are then those of the
// seeds that ended before the first that did not.
std::vector<tSeedResult> RunSeeds(std::uint32_t first, std::uint32_t last, std::int64_t cycles,
                                  unsigned threads = 0,
                                  const std::function<void(const tSeedResult&)>& done = {},
                                  const std::atomic<bool>* stop = nullptr,
                                  tTieBreak tieBreak = tTieBreak::First);

// "seed S: first perfect test at cycle C, first strong test at cycle D, losses L in N cycles",
// C and D being "none" without such a test, and ", random-best opponent" added for an opponent
// that draws among its best moves.
std::string SeedLine(const tSeedResult& result);
// The result that SeedLine wrote as line; none for anything else.
inline constexpr std::size_t kLongestSeedLine = 256;
std::optional<tSeedResult> ReadSeedLine(const std::string& line);

// "seeds A-B: R of N reached a perfect test; median first perfect cycle M, largest X; R2 of N
// reached a strong test; median first strong cycle M2, largest X2", over the results given.
// With interrupted, only the seeds of the results had ended, and the line reads
// "seeds A-B (interrupted, FIRST-LAST asked): ...". A seed that never reached such a test counts
// as later than any cycle: the median is the middle seed in that order (the earlier of the two
// middle ones for an even count), and either figure is "none" when it falls on such a seed.
std::string SeedsSummary(std::uint32_t first, std::uint32_t last,
                         const std::vector<tSeedResult>& results, bool interrupted = false);
// The same line over results of any seeds in seed order, named by their runs of consecutive
// seeds: "seeds 1-37,81-100: ...", or "seeds 1-100: ..." as one run over them would.
std::string SeedsSummary(const std::vector<tSeedResult>& results);

// One input of --summarize: its name in messages ("-" for standard input) and its text.
struct tSeedLines {
  std::string Name;
  std::string Text;
};
class tSummarizeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The summary that one run over the seeds of every per-seed line of the inputs would print. The
// runs' own summary lines ("seeds ...") are passed over. Throws tSummarizeError, its message
// naming the input and the line, for a line that is neither, a seed given twice, and a line of
// another run length or opponent than the first line's; and when there is no per-seed line.
std::string SummarizeSeedLines(const std::vector<tSeedLines>& inputs);
