#include "Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "Version.h"

namespace {

// Reads the value of --seed or --cycles: plain decimal digits from 0 to max. A minus sign before
// digits is reported as negative, "-0" too, so that both options answer alike.
template <typename T>
std::optional<T> Count(const std::string& name, const std::string& text, std::string& error) {
  // "-5" and "-0" are told apart from malformed text here: a minus counts as negative only when
  // plain digits follow, so "-" and "-5x" get the whole-number message below.
  const bool minus = !text.empty() && text[0] == '-';
  const std::string digits = minus ? text.substr(1) : text;
  // all_of is true for an empty range, hence the separate test for emptiness. isdigit is undefined
  // for negative values other than EOF, so the char is cast first.
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  T value{};
  if (allDigits && minus) {
    error = name + " cannot be negative, not \"" + text + "\"";
    return std::nullopt;
  }
  // from_chars catches what the digit test cannot: 4294967296 is all digits but out of range for a
  // 32-bit T. The digit test stays necessary too, since from_chars would stop quietly after the 7
  // in "7x".
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!allDigits || failure != std::errc() || end != text.data() + text.size()) {
    error = name + " needs a whole number from 0 to " +
            std::to_string(std::numeric_limits<T>::max()) + ", not \"" + text + "\"";
    return std::nullopt;
  }
  return value;
}

// Counts seeds with both ends included, which is why the test below uses >=: "0-999999" has a
// difference of 999999 and passes, "0-1000000" is refused.
constexpr std::uint32_t kMaxSeeds = 1000000;

// Reads the value of --seeds: two seeds "A-B", A not above B.
std::optional<std::pair<std::uint32_t, std::uint32_t>> SeedRange(const std::string& text,
                                                                 std::string& error) {
  // The split is at the first dash, so "-3-5" leaves an empty first part and "1--5" leaves "-5" as
  // the second; Count refuses both.
  const std::size_t dash = text.find('-');
  // Count's own messages are dropped, because one message about the whole range is given instead.
  std::string ignored;
  std::optional<std::uint32_t> first, last;
  if (dash != std::string::npos) {
    first = Count<std::uint32_t>("", text.substr(0, dash), ignored);
    last = Count<std::uint32_t>("", text.substr(dash + 1), ignored);
  }
  // With no dash both seeds are still unset and fail here as well. Past this test the first seed
  // is not above the last, so the unsigned subtraction below cannot wrap round.
  if (!first || !last || *first > *last) {
    error = "--seeds needs two seeds A-B from 0 to 4294967295, A not above B, not \"" + text + "\"";
    return std::nullopt;
  }
  // Each seed keeps a result until all are printed, so the range is bounded.
  if (*last - *first >= kMaxSeeds) {
    error = "--seeds covers at most " + std::to_string(kMaxSeeds) + " seeds, not \"" + text + "\"";
    return std::nullopt;
  }
  return std::pair{*first, *last};
}

// Reads the value of --opponent.
std::optional<tTieBreak> TieBreak(const std::string& text, std::string& error) {
  if (text == "first") return tTieBreak::First;
  if (text == "random-best") return tTieBreak::RandomBest;
  error = "--opponent needs first or random-best, not \"" + text + "\"";
  return std::nullopt;
}

// What --seeds cannot go with, or goes only with; empty when the options agree.
std::string SeedsConflict(const tOptions& options, bool complete) {
  if (!options.Seeds) return {};
  if (options.Seed) return "--seeds and --seed cannot be used together";
  if (options.Load) return "--seeds and --load cannot be used together";
  if (options.Save) return "--seeds and --save cannot be used together";
  if (options.Strength) return "--seeds and --strength cannot be used together";
  if (options.Explain) return "--seeds and --explain cannot be used together";
  if (complete && !options.NoWindow) return "--seeds needs --no-window";
  if (complete && !options.Cycles) return "--seeds needs --cycles";
  return {};
}

}  // namespace

std::string OptionsUsage(const std::string& program) {
  return "Usage: " + program +
         " [--seed N] [--cycles N] [--load FILE] [--save FILE] [--no-window] [--seeds A-B] "
         "[--paused] [--strength] [--explain BOARD] [--opponent first|random-best] "
         "[--summarize FILE...] [--help] [--version]\n"
         "  --seed N    seed the random generator with N (0 to 4294967295), so that the same N\n"
         "              gives the same network, games and score lines; without it, the clock\n"
         "  --cycles N  end the program after cycle N (0 or more), as if its window were closed\n"
         "  --load FILE start from the learner saved in FILE instead of a new network (not with\n"
         "              --seed); cycles count on from the saved cycle\n"
         "  --save FILE save the learner to FILE when the program ends, also when it is ended\n"
         "              by Ctrl-C or SIGTERM\n"
         "  --no-window train on the console alone, with no window and no window system\n"
         "  --seeds A-B with --no-window and --cycles: train a new learner for each seed from A\n"
         "              to B on all cores and print, per seed, the cycle of its first test\n"
         "              without a loss, of its first test at whose end it loses no line of\n"
         "              a perfect opponent (strong), and its losses, then a summary\n"
         "  --paused    open the window with its training paused\n"
         "  --strength  after each score line, the learner's strength: the lines of a perfect\n"
         "              opponent it loses, the lines of any opponent it loses, and its loss\n"
         "              rate against a random opponent, each counted over every game\n"
         "  --explain BOARD\n"
         "              on the console, no window: after the run (the --load learner, or a new\n"
         "              one up to --cycles), the learner's score for each empty cell of BOARD,\n"
         "              nine of '.', 'C', 'A' by board index (down the left column, then the\n"
         "              middle, then the right), and the subjects behind the cell it takes\n"
         "  --opponent first|random-best\n"
         "              how the opponent picks among its equally best moves: the first in\n"
         "              board order (the default), or one drawn from the run's generator (not\n"
         "              with --load, whose file keeps the learner's opponent)\n"
         "  --summarize FILE...\n"
         "              read the per-seed lines that runs of --seeds printed into the files\n"
         "              (standard input for - or for none) and print the summary that one run\n"
         "              over all their seeds would print; every later argument is a file\n"
         "  --help      print this help and exit\n"
         "  --version   print the program's name and version and exit\n";
}

tOptions ParseOptions(const std::vector<std::string>& args) {
  tOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // "--seed=7" as well as "--seed 7".
    if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if ((name == "--help" || name == "--version") && !value) {
      options.Help = name == "--help";
      options.Version = name == "--version";
      return options;
    }
    if (name == "--summarize" && !value) {
      options.Summarize = std::vector<std::string>(args.begin() + i + 1, args.end());
      break;
    }
    if ((name == "--no-window" || name == "--paused" || name == "--strength") && !value) {
      bool& flag = name == "--no-window" ? options.NoWindow
                   : name == "--paused"  ? options.Paused
                                         : options.Strength;
      if (flag) {
        options.Error = name + " given twice";
        return options;
      }
      flag = true;
      if (options.NoWindow && options.Paused) {
        options.Error = "--paused needs a window, not --no-window";
        return options;
      }
      if (options.Explain && options.Paused) {
        options.Error = "--paused needs a window, not --explain";
        return options;
      }
      if (options.Error = SeedsConflict(options, false); !options.Error.empty()) return options;
      continue;
    }
    if (name != "--seed" && name != "--cycles" && name != "--load" && name != "--save" &&
        name != "--seeds" && name != "--explain" && name != "--opponent") {
      options.Error = "unknown option \"" + args[i] + "\"";
      return options;
    }
    if (!value) {
      // A following option is not taken for the value; "-3" is, to be reported as negative.
      if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0) {
        options.Error = name + " needs a value";
        return options;
      }
      value = args[++i];
    }
    const bool given = name == "--seed"       ? options.Seed.has_value()
                       : name == "--cycles"   ? options.Cycles.has_value()
                       : name == "--load"     ? options.Load.has_value()
                       : name == "--seeds"    ? options.Seeds.has_value()
                       : name == "--explain"  ? options.Explain.has_value()
                       : name == "--opponent" ? options.Opponent.has_value()
                                              : options.Save.has_value();
    if (given) {
      options.Error = name + " given twice";
      return options;
    }
    if (name == "--seed")
      options.Seed = Count<std::uint32_t>(name, *value, options.Error);
    else if (name == "--cycles")
      options.Cycles = Count<std::int64_t>(name, *value, options.Error);
    else if (name == "--seeds")
      options.Seeds = SeedRange(*value, options.Error);
    else if (name == "--explain")
      options.Explain = *value;
    else if (name == "--opponent")
      options.Opponent = TieBreak(*value, options.Error);
    else if (value->empty())
      options.Error = name + " needs a file name";
    else
      (name == "--load" ? options.Load : options.Save) = *value;
    if (!options.Error.empty()) return options;
    // A loaded learner brings its own generator state.
    if (options.Seed && options.Load) {
      options.Error = "--seed and --load cannot be used together";
      return options;
    }
    if (options.Explain && options.Paused) {
      options.Error = "--paused needs a window, not --explain";
      return options;
    }
    if (options.Opponent && options.Load) {
      options.Error = "--opponent and --load cannot be used together";
      return options;
    }
    if (options.Error = SeedsConflict(options, false); !options.Error.empty()) return options;
  }
  if (options.Summarize) {
    if (options.Seed || options.Cycles || options.Load || options.Save || options.Seeds ||
        options.Paused || options.Strength || options.Explain || options.Opponent)
      options.Error = "--summarize takes no other option before it but --no-window";
    return options;
  }
  options.Error = SeedsConflict(options, true);
  return options;
}

int ReportOptions(const tOptions& options, std::ostream& out, std::ostream& err,
                  const std::string& program) {
  if (!options.Error.empty()) {
    err << program << ": " << options.Error << '\n' << OptionsUsage(program) << std::flush;
    return 2;
  }
  if (options.Help) {
    out << OptionsUsage(program) << std::flush;
    return 0;
  }
  if (options.Version) {
    out << program << ' ' << kVersion << std::endl;
    return 0;
  }
  return -1;
}
