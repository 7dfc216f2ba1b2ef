#pragma once
// "Save": the store, then the training set, from the table.

#include <filesystem>

#include "CharTable.h"

enum class TSaveOutcome {
  Saved,
  NothingToSave,  // refused: no character was generated or loaded, and no file is touched
};

// Writes NEURAL.DAT, then NEURAL.TXT and ROWCOL.TXT, into Folder (see Store.h and
// TrainingSet.h). Throws std::system_error at the first file that fails; the files after it
// are not written.
TSaveOutcome SaveCharacters(TCharacterTable& Table, const std::filesystem::path& Folder);
