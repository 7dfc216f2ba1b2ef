#include "ConsoleRun.h"

#include <iostream>

#include "Experiment.h"
#include "Explain.h"
#include "Interrupt.h"
#include "LearnerFile.h"
#include "SafeFile.h"
#include "Strength.h"

namespace {

class tConsoleView : public tTrainerView {
 public:
  explicit tConsoleView(std::ostream& out) : Out(out) {}
  void WriteConsole(const std::string& text) override {
    Out << text << std::flush;
    if (Measured) Out << AfterConsoleText(*Measured, text) << std::flush;
  }
  // With --strength, the trainer whose strength follows each score line.
  const tTrainer* Measured = nullptr;

 private:
  std::ostream& Out;
};

int RunSeedsOnConsole(const tOptions& options, std::ostream& out) {
  const auto [first, last] = *options.Seeds;
  const std::vector<tSeedResult> results = RunSeeds(
      first, last, options.Cycles.value_or(0), 0,
      [&out](const tSeedResult& result) { out << SeedLine(result) << std::endl; }, &Interrupted(),
      options.Opponent.value_or(tTieBreak::First));
  const bool partial = results.size() != std::uint64_t{last} - first + 1;
  out << SeedsSummary(first, last, results, partial) << std::endl;
  return InterruptSignal() != 0 ? InterruptedStatus() : 0;
}

// More than five times what the largest run of --seeds prints (1,000,000 lines of at most 188
// bytes).
constexpr std::size_t kLargestSeedLines = std::size_t{1} << 30;

int Summarize(const std::vector<std::string>& files, const std::string& program, std::ostream& out,
              std::ostream& err) {
  std::vector<tSeedLines> inputs;
  try {
    for (const std::string& file : files.empty() ? std::vector<std::string>{"-"} : files) {
      if (file != "-") {
        inputs.push_back({file, ReadFile(file, kLargestSeedLines)});
        continue;
      }
      std::string text;
      char buffer[65536];
      while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (text.size() > kLargestSeedLines)
          throw tSummarizeError("-: more than " + std::to_string(kLargestSeedLines) + " bytes");
      }
      inputs.push_back({"-", std::move(text)});
    }
    out << SummarizeSeedLines(inputs) << std::endl;
    return 0;
  } catch (const std::system_error& error) {
    err << program << ": " << error.what() << std::endl;
  } catch (const tSummarizeError& error) {
    err << program << ": " << error.what() << std::endl;
  }
  return 2;
}

}  // namespace

int PrepareRun(const tOptions& options, const std::string& program, std::ostream& err,
               tRunStart& start) {
  const auto fail = [&](const std::string& message) {
    err << program << ": " << message << std::endl;
    return 2;
  };
  if (options.Load) {
    try {
      start.Loaded = LoadLearner(*options.Load);
    } catch (const tLearnerFileError& error) {
      return fail(error.what());
    }
    // A run that would end before it began is refused rather than saved unchanged.
    if (options.Cycles && *options.Cycles < start.Loaded->Run.Cycle)
      return fail("--cycles " + std::to_string(*options.Cycles) + " is below cycle " +
                  std::to_string(start.Loaded->Run.Cycle) + ", which " + *options.Load +
                  " has reached");
  }
  if (options.Save) {
    try {
      CheckWritable(*options.Save);
    } catch (const std::system_error& error) {
      return fail(*options.Save + ": cannot be written (" + error.code().message() + ")");
    }
  }
  // A loaded learner brings its own generator state, so a seed is chosen only for a new one.
  if (!options.Load) {
    start.Seed = options.Seed.value_or(tRandom::ClockSeed());
    if (!options.Seed) err << program << ": seed " << start.Seed << std::endl;
  }
  // Negative, because the caller takes 0 and above as an exit status.
  return -1;
}

int RunConsole(const tOptions& options, const std::string& program, std::ostream& out,
               std::ostream& err) {
  if (options.Summarize) return Summarize(*options.Summarize, program, out, err);
  CatchInterrupts();
  if (options.Seeds) return RunSeedsOnConsole(options, out);
  std::optional<TBoard> explained;
  if (options.Explain) {
    std::string error;
    explained = ReadBoardArgument(*options.Explain, error);
    if (!explained) {
      err << program << ": --explain: " << error << std::endl;
      return 2;
    }
  }
  tRunStart start;
  if (int status = PrepareRun(options, program, err, start); status >= 0) return status;

  tConsoleView view(out);
  tTrainer trainer(view);
  if (options.Strength) view.Measured = &trainer;
  if (options.Opponent) trainer.SetTieBreak(*options.Opponent);
  if (start.Loaded) {
    view.WriteConsole("Loading " + *options.Load + "...");
    trainer.Restore(*start.Loaded);
    start.Loaded.reset();
    view.WriteConsole("Done!\n");
  } else {
    trainer.Start(start.Seed);
  }
  // An explanation without a cycle limit is of the learner as it starts.
  const std::optional<std::int64_t> last = options.Cycles ? options.Cycles
                                           : explained
                                               ? std::optional<std::int64_t>(trainer.Cycle())
                                               : std::nullopt;
  while ((!last || trainer.Cycle() < *last) && !Interrupted()) trainer.RunCycle();
  if (explained) out << tExplainer(trainer.Snapshot()).Text(*explained) << std::flush;
  try {
    if (options.Save) SaveLearner(trainer, *options.Save);
  } catch (const tLearnerFileError& error) {
    err << program << ": " << error.what() << std::endl;
    return 1;
  }
  return InterruptSignal() != 0 ? InterruptedStatus() : 0;
}
