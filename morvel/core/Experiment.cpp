#include "Experiment.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "Strength.h"
#include "Trainer.h"

std::optional<tSeedResult> RunSeed(std::uint32_t seed, std::int64_t cycles,
                                   const std::atomic<bool>* stop, tTieBreak tieBreak) {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.SetTieBreak(tieBreak);
  trainer.Start(seed);
  tSeedResult result;
  result.Seed = seed;
  result.Cycles = cycles;
  result.TieBreak = tieBreak;
  while (trainer.Cycle() < cycles) {
    if (stop && *stop) return std::nullopt;
    const std::size_t tests = trainer.TestLosses().size();
    trainer.RunCycle();
    // Measured as --strength measures it: when the test's score line is written.
    if (!result.FirstStrong && trainer.TestLosses().size() > tests && !LosesAPerfectLine(trainer))
      result.FirstStrong = static_cast<std::int64_t>(tests + 1) * tTrainer::kTestEvery;
  }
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
                                  const std::atomic<bool>* stop, tTieBreak tieBreak) {
  const std::uint64_t count = first <= last ? std::uint64_t{last} - first + 1 : 0;
  std::vector<std::optional<tSeedResult>> results(count);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, count));
  std::atomic<std::uint64_t> next{0};
  std::mutex handOver;
  std::uint64_t handedOver = 0;  // the seeds before it went to done
  auto work = [&] {
    for (std::uint64_t k = next++; k < count && !(stop && *stop); k = next++) {
      std::optional<tSeedResult> result =
          RunSeed(static_cast<std::uint32_t>(first + k), cycles, stop, tieBreak);
      if (!result) return;
      const std::lock_guard<std::mutex> lock(handOver);
      results[k] = std::move(result);
      for (; handedOver < count && results[handedOver]; ++handedOver)
        if (done) done(*results[handedOver]);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();  // the calling thread is one of them
  for (std::thread& thread : pool) thread.join();
  std::vector<tSeedResult> ended;
  for (std::uint64_t k = 0; k < handedOver; ++k) ended.push_back(*results[k]);
  return ended;
}

namespace {

std::string CycleText(const std::optional<std::int64_t>& cycle) {
  return cycle ? std::to_string(*cycle) : "none";
}

// "R of N reached a WHAT test; median first WHAT cycle M, largest X" over the cycles given.
std::string Reached(std::vector<std::optional<std::int64_t>> cycles, const std::string& what) {
  // None sorts after every cycle.
  std::sort(cycles.begin(), cycles.end(),
            [](const auto& a, const auto& b) { return a && (!b || *a < *b); });
  const auto reached =
      std::count_if(cycles.begin(), cycles.end(), [](const auto& c) { return c.has_value(); });
  const std::size_t middle = cycles.empty() ? 0 : (cycles.size() - 1) / 2;
  const auto text = [&](std::size_t k) {
    return k < cycles.size() ? CycleText(cycles[k]) : std::string("none");
  };
  return std::to_string(reached) + " of " + std::to_string(cycles.size()) + " reached a " + what +
         " test; median first " + what + " cycle " + text(middle) + ", largest " +
         text(cycles.size() - 1);
}

std::string Summary(const std::string& seeds, const std::vector<tSeedResult>& results) {
  std::vector<std::optional<std::int64_t>> perfect, strong;
  for (const tSeedResult& r : results) {
    perfect.push_back(r.FirstPerfect);
    strong.push_back(r.FirstStrong);
  }
  return "seeds " + seeds + ": " + Reached(perfect, "perfect") + "; " + Reached(strong, "strong");
}

// A whole number of at most 18 digits without a leading zero, as std::to_string writes it.
std::optional<std::int64_t> Number(const std::string& text) {
  if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return std::nullopt;
  return std::stoll(text);
}

std::optional<std::optional<std::int64_t>> CycleOf(const std::string& text) {
  if (text == "none") return std::optional<std::int64_t>();
  const auto number = Number(text);
  if (!number) return std::nullopt;
  return std::optional<std::int64_t>(*number);
}

// The start of a line for a message: its first 80 bytes, those that are not printable ASCII
// written as \xNN, so that no byte of the input reaches the terminal as a control.
std::string Shown(const std::string& line) {
  std::string shown;
  for (std::size_t k = 0; k < line.size() && k < 80; ++k) {
    const auto c = static_cast<unsigned char>(line[k]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return line.size() > 80 ? shown + "..." : shown;
}

// Longer than any summary line of --seeds, by far.
constexpr std::size_t kLongestSummaryLine = 1024;

// Whether line is a summary line as SeedsSummary writes it, of one range of seeds (--seeds
// writes no other), of several or of none. The recursive matcher sees only the counts after the
// seeds, which are short.
bool IsSummaryLine(const std::string& line) {
  static const std::regex counts(
      "[0-9]+ of [0-9]+ reached a perfect test; median first perfect cycle ([0-9]+|none), largest "
      "([0-9]+|none); [0-9]+ of [0-9]+ reached a strong test; median first strong cycle "
      "([0-9]+|none), largest ([0-9]+|none)");
  const std::size_t colon = line.find(": ");
  if (line.rfind("seeds ", 0) != 0 || colon == std::string::npos ||
      line.size() - colon > kLongestSeedLine)
    return false;
  std::string seeds = line.substr(6, colon - 6);
  const std::string asked = " (interrupted, ";
  if (const std::size_t open = seeds.find(asked); open != std::string::npos) {
    const std::string range = seeds.substr(open + asked.size());
    if (range.size() < 10 || range.compare(range.size() - 7, 7, " asked)") != 0 ||
        range.find_first_not_of("0123456789-") != range.size() - 7)
      return false;
    seeds.resize(open);
  }
  const bool ranges =
      !seeds.empty() && seeds.find_first_not_of("0123456789-,") == std::string::npos;
  return (seeds == "none" || ranges) &&
         std::regex_match(line.begin() + colon + 2, line.end(), counts);
}

}  // namespace

std::string SeedLine(const tSeedResult& result) {
  return "seed " + std::to_string(result.Seed) + ": first perfect test at cycle " +
         CycleText(result.FirstPerfect) + ", first strong test at cycle " +
         CycleText(result.FirstStrong) + ", losses " + std::to_string(result.Losses) + " in " +
         std::to_string(result.Cycles) + " cycles" +
         (result.TieBreak == tTieBreak::RandomBest ? ", random-best opponent" : "");
}

std::optional<tSeedResult> ReadSeedLine(const std::string& line) {
  // Longer than any line SeedLine writes; the matcher recurses per character, so a long line
  // must not reach it.
  if (line.size() > kLongestSeedLine) return std::nullopt;
  static const std::regex form(
      "seed ([0-9]+): first perfect test at cycle ([0-9]+|none), first strong test at cycle "
      "([0-9]+|none), losses ([0-9]+) in ([0-9]+) cycles(, random-best opponent)?");
  std::smatch m;
  if (!std::regex_match(line, m, form)) return std::nullopt;
  const auto seed = Number(m[1]);
  const auto perfect = CycleOf(m[2]), strong = CycleOf(m[3]);
  const auto losses = Number(m[4]), cycles = Number(m[5]);
  if (!seed || *seed > 4294967295 || !perfect || !strong || !losses || !cycles) return std::nullopt;
  tSeedResult result{static_cast<std::uint32_t>(*seed),
                     *perfect,
                     *losses,
                     *strong,
                     *cycles,
                     m[6].matched ? tTieBreak::RandomBest : tTieBreak::First};
  // A test's cycle is a multiple of the interval, within the run; each test loses at most all
  // of its games.
  const std::int64_t tests = *cycles / tTrainer::kTestEvery;
  for (const auto& cycle : {*perfect, *strong})
    if (cycle && (*cycle == 0 || *cycle % tTrainer::kTestEvery != 0 || *cycle > *cycles))
      return std::nullopt;
  if (*losses > tests * tTrainer::kTestGames) return std::nullopt;
  return result;
}

std::string SeedsSummary(std::uint32_t first, std::uint32_t last,
                         const std::vector<tSeedResult>& results, bool interrupted) {
  const std::string range = std::to_string(first) + "-" + std::to_string(last);
  const std::string seeds = !interrupted      ? range
                            : results.empty() ? "none (interrupted, " + range + " asked)"
                                              : std::to_string(first) + "-" +
                                                    std::to_string(results.back().Seed) +
                                                    " (interrupted, " + range + " asked)";
  return Summary(seeds, results);
}

std::string SeedsSummary(const std::vector<tSeedResult>& results) {
  std::string seeds;
  for (std::size_t k = 0; k < results.size();) {
    std::size_t end = k + 1;
    while (end < results.size() && results[end].Seed == results[end - 1].Seed + 1) ++end;
    seeds += (seeds.empty() ? "" : ",") + std::to_string(results[k].Seed) + "-" +
             std::to_string(results[end - 1].Seed);
    k = end;
  }
  return Summary(seeds.empty() ? "none" : seeds, results);
}

std::string SummarizeSeedLines(const std::vector<tSeedLines>& inputs) {
  struct tRead {
    tSeedResult Result;
    std::string Where;  // "NAME:LINE"
  };
  std::map<std::uint32_t, tRead> seeds;
  const tRead* first = nullptr;
  for (const tSeedLines& input : inputs) {
    std::size_t number = 0;
    for (std::size_t at = 0; at < input.Text.size();) {
      std::size_t end = input.Text.find('\n', at);
      if (end == std::string::npos) end = input.Text.size();
      // A line SeedLine wrote, read from a file that went through a system ending lines with
      // CR LF, is still that line. Only the start of a line too long to be one is kept.
      const std::size_t length = end > at && input.Text[end - 1] == '\r' ? end - at - 1 : end - at;
      const std::string line = input.Text.substr(at, std::min(length, kLongestSummaryLine + 1));
      at = end + 1;
      const std::string where = input.Name + ":" + std::to_string(++number);
      if (IsSummaryLine(line)) continue;
      const std::optional<tSeedResult> result = ReadSeedLine(line);
      if (!result)
        throw tSummarizeError(where + ": not a line of --seeds: \"" + Shown(line) + "\"");
      if (const auto seen = seeds.find(result->Seed); seen != seeds.end())
        throw tSummarizeError(where + ": seed " + std::to_string(result->Seed) +
                              " was given before, at " + seen->second.Where);
      if (first && result->Cycles != first->Result.Cycles)
        throw tSummarizeError(where + ": a run of " + std::to_string(result->Cycles) +
                              " cycles, but the run at " + first->Where + " has " +
                              std::to_string(first->Result.Cycles));
      if (first && result->TieBreak != first->Result.TieBreak)
        throw tSummarizeError(where + ": another opponent than the run at " + first->Where);
      const tRead& kept = seeds[result->Seed] = {*result, where};
      if (!first) first = &kept;
    }
  }
  if (seeds.empty()) {
    std::string names;
    for (const tSeedLines& input : inputs) names += (names.empty() ? "" : ", ") + input.Name;
    throw tSummarizeError("no line of --seeds in " + names);
  }
  std::vector<tSeedResult> results;
  for (const auto& [seed, read] : seeds) results.push_back(read.Result);
  return SeedsSummary(results);
}
