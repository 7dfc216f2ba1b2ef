#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Opponent.h"

// Morvel's command line: --seed N, --cycles N, --load FILE, --save FILE, --no-window,
// --seeds A-B, --paused, --strength, --explain BOARD, --opponent first|random-best,
// --summarize FILE..., --help, --version.
struct tOptions {
  // Without a seed the generator is seeded from the clock.
  std::optional<std::uint32_t> Seed;
  // The program ends after this cycle; without it, it runs until its window is closed. A loaded
  // learner counts on from its own cycle.
  std::optional<std::int64_t> Cycles;
  // The learner file to start from, in place of a new network; not with a seed.
  std::optional<std::string> Load;
  // The learner file written when the program ends.
  std::optional<std::string> Save;
  // An experiment: a new learner for each seed from first to last, up to --cycles, one line of
  // results per seed. Only with --no-window and --cycles, and not with --seed, --load, --save.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> Seeds;
  // The trainer runs on the console alone, without a window or a window system.
  bool NoWindow = false;
  // The window opens with its training paused, so that a new learner can be played at once.
  bool Paused = false;
  // Each score line is followed by a line of the learner's strength, measured exactly.
  bool Strength = false;
  // A board, nine characters of '.', 'C' and 'A' in board-index order: after the run on the
  // console, the learner's scores on it and the subjects behind them. Runs without a window.
  std::optional<std::string> Explain;
  // How the opponent picks among its equally best moves; not with --load, whose file says it.
  std::optional<tTieBreak> Opponent;
  // The files of --summarize, every argument after it; empty for standard input.
  std::optional<std::vector<std::string>> Summarize;
  bool Help = false;
  bool Version = false;
  // One line; empty when the arguments are good.
  std::string Error;
};

// Reads the arguments after the program's name, left to right; the first bad one ends the
// reading with its error, and --help or --version ends it with nothing else checked.
tOptions ParseOptions(const std::vector<std::string>& args);

// The usage lines, each ending in a line break.
std::string OptionsUsage(const std::string& program = "morvel");

// Prints the help or the version on out, or the error and the usage on err, and returns the
// exit status (0 for help and version, 2 for an error); returns -1, printing nothing, when the
// program should run.
int ReportOptions(const tOptions& options, std::ostream& out, std::ostream& err,
                  const std::string& program = "morvel");
