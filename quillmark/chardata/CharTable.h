#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Area.h"
#include "Generate.h"
#include "Messages.h"

struct TDynamicData {
  bool Used = false;
  TArea Area;  // Area[row][column]; 1 ink, 0 white as generated, any value as loaded
};

// What "Save" leaves for the window: a message box of the program's own, or the text for
// the standard error box (the system's description of a failed file operation).
struct TSaveResult {
  std::optional<TMessage> Message;
  std::optional<std::string> Error;
};

// The 256-slot character table, indexed by a character's Windows-1252 byte, with its
// counters. Invariant: every used pattern has at least one row and one column, and MaxX and
// MaxY are at least the width and height of every used pattern.
class TCharacterTable {
 public:
  static constexpr const char* kStoreName = "NEURAL.DAT";
  static constexpr const char* kTrainingName = "NEURAL.TXT";
  static constexpr const char* kMeasuresName = "ROWCOL.TXT";

  TCharacterTable() = default;
  // Copies would share every pattern, so a Save on one would reshape the other.
  TCharacterTable(const TCharacterTable&) = delete;
  TCharacterTable& operator=(const TCharacterTable&) = delete;
  // The moved-from table is left empty.
  TCharacterTable(TCharacterTable&& Other);
  TCharacterTable& operator=(TCharacterTable&& Other);

  // A copy of the slot with a pattern of its own: the table's patterns change only through
  // the table's operations, which keep the invariant.
  TDynamicData Slot(uint8_t Code) const {
    return {FCharacters[Code].Used, FCharacters[Code].Area.Clone()};
  }
  // Widest and highest pattern generated or loaded since start-up; they never shrink.
  int32_t MaxX() const { return FMaxX; }
  int32_t MaxY() const { return FMaxY; }
  // Slots filled by generation plus records read from the store; never lowered.
  int32_t CharCount() const { return FCharCount; }
  int32_t UsedCount() const;

  // The text of status panel 0: every used character in code order.
  std::string ShowAssignedCharacters() const;

  // "Generate data": turns the marked block into the character's pattern.
  TGenerateResult GenerateNeuralData(const TGenerateInput& In);

  // Reads Folder/NEURAL.DAT into the table, silently stopping at the first damage; returns
  // the new text of status panel 0. Call once, on an empty table.
  std::string LoadNeuralData(const std::filesystem::path& Folder);
  // Writes the table to Folder/NEURAL.DAT; throws std::system_error, leaving the old file.
  void SaveNeuralData(const std::filesystem::path& Folder) const;
  // "Save": NEURAL.DAT, then NEURAL.TXT and ROWCOL.TXT. Runs the boundary tracer over every
  // used pattern, which moves each pattern's shape into its top-left corner in the table.
  TSaveResult Save(const std::filesystem::path& Folder);

 private:
  void LoadRecords(const std::filesystem::path& File);

  std::array<TDynamicData, 256> FCharacters;
  int32_t FMaxX = 0;
  int32_t FMaxY = 0;
  int32_t FCharCount = 0;
};
