#pragma once

#include <stdexcept>
#include <string>

#include "Trainer.h"

// A learner file: everything a trainer's next cycle depends on, in a binary form of Morvel's own
// (laid out in the README). Loading one and running on gives the run that would have followed.

// A learner file that could not be written, read or taken; the text names the file and says
// what is wrong with it.
class tLearnerFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The newest version. A learner whose opponent takes the first of its best moves is written as
// version 2, which has no field for the opponent; one whose opponent draws among them as version
// 3, which adds it. Version 1, which also kept each mean beside its sum and weight, is read.
inline constexpr std::uint32_t kLearnerFileVersion = 3;

// The whole file as bytes, checksum included.
std::string EncodeLearner(const tLearnerState& state);
// Checks every byte of a learner file before anything is taken from it; name is the file's, for
// the messages. Throws tLearnerFileError for anything that is not a whole, sound learner file.
tLearnerState DecodeLearner(const std::string& bytes, const std::string& name);

// Writes the trainer's state to a new file beside path, flushed to the disk, which then takes
// path's place: a failure at any point leaves whatever file path named as it was.
void SaveLearner(const tTrainer& trainer, const std::string& path);
// Reads and checks the file; the trainer's Restore then takes the state.
tLearnerState LoadLearner(const std::string& path);
