#include "ConsoleRun.h"

#include <optional>

#include "Experiment.h"
#include "LearnerFile.h"
#include "Trainer.h"

namespace {

class tConsoleView : public tTrainerView {
 public:
  explicit tConsoleView(std::ostream& out) : Out(out) {}
  void WriteConsole(const std::string& text) override { Out << text << std::flush; }

 private:
  std::ostream& Out;
};

}  // namespace

int RunConsole(const tOptions& options, const std::string& program, std::ostream& out,
               std::ostream& err) {
  if (options.Seeds) {
    const auto [first, last] = *options.Seeds;
    const std::vector<tSeedResult> results = RunSeeds(first, last, options.Cycles.value_or(0));
    for (const tSeedResult& result : results) out << SeedLine(result) << '\n';
    out << SeedsSummary(first, last, results) << std::endl;
    return 0;
  }
  std::optional<tLearnerState> loaded;
  try {
    if (options.Load) loaded = LoadLearner(*options.Load);
  } catch (const tLearnerFileError& error) {
    err << program << ": " << error.what() << std::endl;
    return 2;
  }

  tConsoleView view(out);
  tTrainer trainer(view);
  if (loaded) {
    view.WriteConsole("Loading " + *options.Load + "...");
    trainer.Restore(*loaded);
    loaded.reset();
    view.WriteConsole("Done!\n");
  } else {
    trainer.Start(options.Seed.value_or(tRandom::ClockSeed()));
  }
  while (!options.Cycles || trainer.Cycle() < *options.Cycles) trainer.RunCycle();
  try {
    if (options.Save) SaveLearner(trainer, *options.Save);
  } catch (const tLearnerFileError& error) {
    err << program << ": " << error.what() << std::endl;
    return 1;
  }
  return 0;
}
