#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "Experiment.h"
#include "Strength.h"
#include "Trainer.h"

namespace {

// Each score line followed by the strength line, as --strength prints them.
class tConsoleView : public tTrainerView {
 public:
  void WriteConsole(const std::string& text) override {
    Console += text;
    if (Measured) Console += AfterConsoleText(*Measured, text);
  }
  std::string Console;
  const tTrainer* Measured = nullptr;
};

// The seed's result as read from the score lines and strength lines of a plain run.
tSeedResult FromConsole(std::uint32_t seed, std::int64_t cycles,
                        tTieBreak tieBreak = tTieBreak::First) {
  tConsoleView view;
  tTrainer trainer(view);
  view.Measured = &trainer;
  trainer.SetTieBreak(tieBreak);
  trainer.Start(seed);
  while (trainer.Cycle() < cycles) trainer.RunCycle();
  const std::string prefix = "Total score in 10 games: 0 - ";
  tSeedResult result;
  result.Seed = seed;
  result.Cycles = cycles;
  result.TieBreak = tieBreak;
  std::istringstream in(view.Console);
  int test = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Strength: loses 0 of ", 0) == 0 && !result.FirstStrong)
      result.FirstStrong = test * 120;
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
  EXPECT_EQ(got.FirstStrong, want.FirstStrong);
  EXPECT_EQ(got.Cycles, want.Cycles);
  EXPECT_EQ(got.TieBreak, want.TieBreak);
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
  EXPECT_EQ(
      SeedLine({5, 11880, 37, 24000, 60000}),
      "seed 5: first perfect test at cycle 11880, first strong test at cycle 24000, losses 37 "
      "in 60000 cycles");
  EXPECT_EQ(SeedLine({6, std::nullopt, 120, std::nullopt, 2400, tTieBreak::RandomBest}),
            "seed 6: first perfect test at cycle none, first strong test at cycle none, losses 120 "
            "in 2400 cycles, random-best opponent");

  struct tCase {
    std::vector<std::optional<std::int64_t>> Perfect, Strong;  // for seeds 1, 2, ...
    std::string Summary;
  };
  const std::string kPerfect = "reached a perfect test; median first perfect cycle ";
  const std::string kStrong = "reached a strong test; median first strong cycle ";
  const std::optional<std::int64_t> none;
  const tCase cases[] = {
      {{240},
       {none},
       "seeds 1-1: 1 of 1 " + kPerfect + "240, largest 240; 0 of 1 " + kStrong +
           "none, largest none"},
      {{360, 120, 240},
       {none, 960, 480},
       "seeds 1-3: 3 of 3 " + kPerfect + "240, largest 360; 2 of 3 " + kStrong +
           "960, largest none"},
      // An even count takes the earlier middle seed.
      {{480, 120, 360, 240},
       {480, 120, 360, 240},
       "seeds 1-4: 4 of 4 " + kPerfect + "240, largest 480; 4 of 4 " + kStrong +
           "240, largest 480"},
      // Seeds without such a test come after every cycle.
      {{none, 120, none, 240},
       {none, none, none, none},
       "seeds 1-4: 2 of 4 " + kPerfect + "240, largest none; 0 of 4 " + kStrong +
           "none, largest none"},
      {{none, 120, none},
       {none, 120, none},
       "seeds 1-3: 1 of 3 " + kPerfect + "none, largest none; 1 of 3 " + kStrong +
           "none, largest none"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Summary);
    std::vector<tSeedResult> results;
    for (std::size_t k = 0; k < c.Perfect.size(); ++k)
      results.push_back({static_cast<std::uint32_t>(k + 1), c.Perfect[k], 0, c.Strong[k]});
    EXPECT_EQ(SeedsSummary(1, static_cast<std::uint32_t>(results.size()), results), c.Summary);
    EXPECT_EQ(SeedsSummary(results), c.Summary);
  }
  // Interrupted: over the seeds that ended.
  EXPECT_EQ(SeedsSummary(1, 40, {{1, 240, 3, 240}, {2, none, 9, none}}, true),
            "seeds 1-2 (interrupted, 1-40 asked): 1 of 2 " + kPerfect +
                "240, largest none; 1 of 2 " + kStrong + "240, largest none");
  EXPECT_EQ(SeedsSummary(1, 40, {}, true), "seeds none (interrupted, 1-40 asked): 0 of 0 " +
                                               kPerfect + "none, largest none; 0 of 0 " + kStrong +
                                               "none, largest none");
  // Seeds that are not one run are named by their runs.
  EXPECT_EQ(SeedsSummary({{1, 120, 0, none}, {2, 120, 0, none}, {5, 120, 0, none}}),
            "seeds 1-2,5-5: 3 of 3 " + kPerfect + "120, largest 120; 0 of 3 " + kStrong +
                "none, largest none");
}

// Each line that SeedLine writes is read back as it was; anything else is not a seed line.
TEST(Experiment, SeedLinesAreReadBackExactly) {
  const tSeedResult written[] = {{5, 11880, 37, 24000, 60000},
                                 {0, std::nullopt, 0, std::nullopt, 0},
                                 {4294967295u, 120, 10, 120, 240, tTieBreak::RandomBest}};
  for (const tSeedResult& r : written) {
    SCOPED_TRACE(SeedLine(r));
    const std::optional<tSeedResult> read = ReadSeedLine(SeedLine(r));
    ASSERT_TRUE(read);
    ExpectSame(*read, r);
  }
  const std::string good =
      "seed 5: first perfect test at cycle 240, first strong test at cycle none, losses 3 in 2400 "
      "cycles";
  ASSERT_TRUE(ReadSeedLine(good));
  const std::string bad[] = {
      "",
      good + " ",                                           // something after the line
      good + ", first-best opponent",                       // an opponent it never names
      "seed 5: first perfect test at cycle 240, losses 3",  // the line of an older run
      "seed 05: first perfect test at cycle 240, first strong test at cycle none, losses 3 in "
      "2400 cycles",  // a number not as written
      "seed 4294967296: first perfect test at cycle 240, first strong test at cycle none, losses "
      "3 in 2400 cycles",  // beyond the seeds
      "seed 5: first perfect test at cycle 250, first strong test at cycle none, losses 3 in 2400 "
      "cycles",  // not a test's cycle
      "seed 5: first perfect test at cycle 0, first strong test at cycle none, losses 3 in 2400 "
      "cycles",  // no test is due at cycle 0
      "seed 5: first perfect test at cycle 2520, first strong test at cycle none, losses 3 in "
      "2400 cycles",  // after the run's end
      "seed 5: first perfect test at cycle 240, first strong test at cycle none, losses 201 in "
      "2400 cycles",  // more games than its tests had
      "seed 5: first perfect test at cycle 240, first strong test at cycle none, losses "
      "9999999999999999999 in 2400 cycles",  // beyond any count
      "seed 5: first perfect test at cycle " + std::string(1000000, '1') +
          ", first strong test at cycle none, losses 3 in 2400 cycles",  // once overflowed the
                                                                         // stack
  };
  for (const std::string& line : bad) EXPECT_FALSE(ReadSeedLine(line)) << line;
}

// The summary of several runs' lines is the summary of one run over their seeds; a seed given
// twice, another run length or another opponent, and any other line are refused with the input
// and line named.
TEST(Experiment, SummaryOfSeveralRunsIsTheSummaryOfOne) {
  const auto result = [](std::uint32_t seed, std::int64_t cycles, tTieBreak tieBreak) {
    return tSeedResult{seed,   seed % 3 ? std::optional<std::int64_t>(seed * 120) : std::nullopt,
                       seed,   seed % 4 ? std::optional<std::int64_t>(seed * 240) : std::nullopt,
                       cycles, tieBreak};
  };
  const auto lines = [&result](std::uint32_t first, std::uint32_t last, std::int64_t cycles,
                               tTieBreak tieBreak = tTieBreak::First) {
    std::string text;
    for (std::uint32_t seed = first; seed <= last; ++seed)
      text += SeedLine(result(seed, cycles, tieBreak)) + "\n";
    return text;
  };
  std::vector<tSeedResult> whole;
  for (std::uint32_t seed = 1; seed <= 30; ++seed)
    whole.push_back(result(seed, 9600, tTieBreak::First));
  const std::string want = SeedsSummary(1, 30, whole);
  std::string crlf;
  for (char c : lines(1, 12, 9600)) crlf += c == '\n' ? "\r\n" : std::string(1, c);
  EXPECT_EQ(
      SummarizeSeedLines({{"a", lines(21, 30, 9600)}, {"b", crlf}, {"c", lines(13, 20, 9600)}}),
      want);
  // Summary lines of every form are passed over: of a run, of an interrupted one, of several.
  std::vector<tSeedResult> scattered;
  for (std::uint32_t seed = 1000000; scattered.size() < 40; seed += 2)
    scattered.push_back(result(seed, 9600, tTieBreak::First));
  const std::string summaries =
      SeedsSummary(1, 12, {}) + "\n" + SeedsSummary(1, 40, {whole[0], whole[1]}, true) + "\n" +
      SeedsSummary(1, 40, {}, true) + "\n" + SeedsSummary(scattered) + "\n";
  EXPECT_EQ(SummarizeSeedLines({{"a", lines(21, 30, 9600)},
                                {"b", lines(1, 12, 9600) + summaries},
                                {"c", lines(13, 20, 9600)}}),
            want);

  struct tBad {
    std::vector<tSeedLines> Inputs;
    std::string Message;
  };
  const tBad bad[] = {
      {{{"a", lines(1, 10, 9600)}, {"b", lines(10, 12, 9600)}},
       "b:1: seed 10 was given before, at a:10"},
      {{{"a", lines(1, 10, 9600)}, {"b", lines(11, 12, 24000)}},
       "b:1: a run of 24000 cycles, but the run at a:1 has 9600"},
      {{{"a", lines(1, 10, 9600)}, {"b", lines(11, 12, 9600, tTieBreak::RandomBest)}},
       "b:1: another opponent than the run at a:1"},
      {{{"a", lines(1, 2, 9600) + "\n" + lines(3, 3, 9600)}}, "a:3: not a line of --seeds: \"\""},
      {{{"a", lines(1, 2, 9600)}, {"-", "Total score in 10 games: 0 - 3\n"}},
       "-:1: not a line of --seeds: \"Total score in 10 games: 0 - 3\""},
      {{{"a", ""}, {"b", SeedsSummary(1, 3, {}) + "\n"}}, "no line of --seeds in a, b"},
      {{{"a", lines(1, 2, 9600) + "seeds 1-2: all strong\n"}},
       "a:3: not a line of --seeds: \"seeds 1-2: all strong\""},  // no summary line
      // Bytes that would act on the terminal are written out, and a long line is cut.
      {{{"a", std::string("seed\x1b[2J\\\0\xff\r\n", 14)}},
       "a:1: not a line of --seeds: \"seed\\x1B[2J\\x5C\\x00\\xFF\""},
      {{{"a", "seed 1: first perfect test at cycle " + std::string(3000000, '1') + "\n"}},
       "a:1: not a line of --seeds: \"seed 1: first perfect test at cycle " + std::string(44, '1') +
           "...\""},
  };
  for (const tBad& b : bad) {
    SCOPED_TRACE(b.Message);
    try {
      SummarizeSeedLines(b.Inputs);
      ADD_FAILURE() << "taken";
    } catch (const tSummarizeError& error) {
      EXPECT_EQ(std::string(error.what()), b.Message);
    }
  }
}

}  // namespace
