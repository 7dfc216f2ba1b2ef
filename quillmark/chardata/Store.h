#pragma once
// NEURAL.DAT, the binary store of the character table: records back to back, no header. A
// record is the code byte, Width and Height as little-endian signed 32-bit integers, then
// Width x Height little-endian signed 32-bit cells row by row.

#include <filesystem>

#include "CharTable.h"

inline constexpr const char* kStoreName = "NEURAL.DAT";

// Reads Folder/NEURAL.DAT into Table, which should be empty, silently stopping at the first
// damage: a missing or unreadable store is an empty one.
void ReadStore(TCharacterTable& Table, const std::filesystem::path& Folder);
// Writes one record per used slot in code order to Folder/NEURAL.DAT. Throws
// std::system_error, leaving the old file whole.
void WriteStore(const TCharacterTable& Table, const std::filesystem::path& Folder);
