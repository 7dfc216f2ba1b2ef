#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "Options.h"
#include "Trainer.h"

// How a run starts: the learner of --load, or a new one grown from Seed.
struct tRunStart {
  std::optional<tLearnerState> Loaded;
  std::uint32_t Seed = 0;
};

// Everything that can stop a run before its first cycle, checked before any window or cycle: the
// learner of --load, a --cycles below its cycle, a --save target that cannot be written. Prints
// the error, preceded by program and ": ", on err and returns the exit status 2; otherwise fills
// start and returns -1. A run seeded from the clock tells its seed on err ("program: seed N"), so
// that it can be run again.
int PrepareRun(const tOptions& options, const std::string& program, std::ostream& err,
               tRunStart& start);

// With --seeds, runs the experiment over those seeds and prints each seed's line as soon as it
// and the seeds before it have ended, then the summary. Otherwise runs the trainer with no window
// up to --cycles or for ever (with --explain, to --cycles or not at all), prints the explanation
// of --explain, then saves it to --save; the console lines go to out and the errors,
// preceded by program and ": ", to err. Ctrl-C or SIGTERM ends either at the next cycle, with what
// was done printed or saved. Returns the exit status: 2 for what PrepareRun refuses, 1 for a
// learner that cannot be saved, 128 plus the signal's number when one ended the run, else 0.
int RunConsole(const tOptions& options, const std::string& program, std::ostream& out,
               std::ostream& err);
