/*
 * Writes the store before the training set, whose tracer shifts the table's patterns into their
 * corners.
 */
#include "Save.h"

#include "Store.h"
#include "TrainingSet.h"

TSaveOutcome SaveCharacters(TCharacterTable& Table, const std::filesystem::path& Folder) {
  if (Table.CharCount() == 0) return TSaveOutcome::NothingToSave;
  WriteStore(Table, Folder);
  WriteTrainingSet(Table, Folder);
  return TSaveOutcome::Saved;
}
