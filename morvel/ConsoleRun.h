#pragma once

#include <ostream>
#include <string>

#include "Options.h"

// With --seeds, runs the experiment over those seeds and prints a line per seed and the summary.
// Otherwise runs the trainer with no window: a new learner from --seed (or the clock) or one loaded
// from
// --load, up to --cycles or for ever, then saved to --save; the console lines go to out and the
// errors, preceded by program and ": ", to err. Returns the exit status: 2 for a learner file
// that cannot be loaded, 1 for one that cannot be saved.
int RunConsole(const tOptions& options, const std::string& program, std::ostream& out,
               std::ostream& err);
