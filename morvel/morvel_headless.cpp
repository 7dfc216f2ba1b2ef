// Runs Morvel's training on the console alone: `morvel --no-window` under another name.
//   morvel_headless [--seed N] [--cycles N] [--load FILE] [--save FILE] [--seeds A-B]
// The short form "morvel_headless CYCLES [SEED]" is read as --cycles CYCLES --seed SEED.
// Without a cycle limit it runs until it is interrupted.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ConsoleRun.h"
#include "Options.h"

namespace {

// Gives bare values the names of the short form, so that one parser checks them all, and adds
// --no-window unless it was given.
std::vector<std::string> NameShortForm(std::vector<std::string> args) {
  if (!args.empty() && args[0].rfind("--", 0) != 0) {
    std::vector<std::string> named = {"--cycles", args[0]};
    std::size_t taken = 1;
    if (args.size() > 1 && args[1].rfind("--", 0) != 0) {
      named.insert(named.end(), {"--seed", args[1]});
      taken = 2;
    }
    named.insert(named.end(), args.begin() + taken, args.end());
    args = std::move(named);
  }
  if (std::find(args.begin(), args.end(), "--no-window") == args.end())
    args.insert(args.begin(), "--no-window");
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  const tOptions options =
      ParseOptions(NameShortForm(std::vector<std::string>(argv + 1, argv + argc)));
  if (int status = ReportOptions(options, std::cout, std::cerr, "morvel_headless"); status >= 0)
    return status;

  return RunConsole(options, "morvel_headless", std::cout, std::cerr);
}
