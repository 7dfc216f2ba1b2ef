#include "Options.h"

#include <charconv>
#include <limits>

namespace {

// A whole number of plain decimal digits, with a minus sign only where negatives are asked
// about, so that "-3" is reported as negative rather than as not a number.
template <typename T>
std::optional<T> WholeNumber(const std::string& text) {
  T value{};
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') return std::nullopt;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

bool LooksNegative(const std::string& text) {
  return text.size() > 1 && text[0] == '-' && WholeNumber<long long>(text.substr(1)).has_value();
}

}  // namespace

std::string OptionsUsage() {
  return "Usage: morvel [--seed N] [--cycles N]\n"
         "  --seed N    seed the random generator with N (0 to 4294967295), so that the same N\n"
         "              gives the same network, games and score lines; without it, the clock\n"
         "  --cycles N  end the program after cycle N (0 or more), as if its window were closed\n"
         "  --help      print this help and exit\n";
}

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // "--seed=7" as well as "--seed 7".
    if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (name == "--help" && !value) {
      options.Help = true;
      return options;
    }
    if (name != "--seed" && name != "--cycles") {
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
    if (name == "--seed") {
      if (options.Seed) {
        options.Error = "--seed given twice";
        return options;
      }
      options.Seed = WholeNumber<std::uint32_t>(*value);
      if (!options.Seed) {
        options.Error = "--seed needs a whole number from 0 to 4294967295, not \"" + *value + "\"";
        return options;
      }
    } else {
      if (options.Cycles) {
        options.Error = "--cycles given twice";
        return options;
      }
      options.Cycles = WholeNumber<std::int64_t>(*value);
      if (!options.Cycles || *options.Cycles < 0) {
        options.Cycles.reset();
        options.Error =
            (LooksNegative(*value) ? "--cycles cannot be negative, not \""
                                   : "--cycles needs a whole number of 0 or more, not \"") +
            *value + "\"";
        return options;
      }
    }
  }
  return options;
}

int ReportOptions(const TOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.Error.empty()) {
    err << "morvel: " << options.Error << '\n' << OptionsUsage() << std::flush;
    return 2;
  }
  if (options.Help) {
    out << OptionsUsage() << std::flush;
    return 0;
  }
  return -1;
}
