#pragma once
// The training set NEURAL.TXT and the shape measures ROWCOL.TXT, written from the table.

#include <filesystem>

#include "CharTable.h"

inline constexpr const char* kTrainingName = "NEURAL.TXT";
inline constexpr const char* kMeasuresName = "ROWCOL.TXT";

// Writes Folder/NEURAL.TXT and Folder/ROWCOL.TXT. Runs the boundary tracer over every used
// pattern after writing its lines, which moves the pattern's shape into its top-left corner
// in the table. Throws std::system_error, leaving both old files whole when NEURAL.TXT was
// not replaced.
void WriteTrainingSet(TCharacterTable& Table, const std::filesystem::path& Folder);
