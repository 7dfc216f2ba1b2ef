#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Area.h"

struct TDynamicData {
  bool Used = false;
  TArea Area;  // Area[row][column]; 1 ink, 0 white as generated, any value as loaded
};

struct TGenerateInput;
struct TGenerateResult;

// The 256-slot character table, indexed by a character's Windows-1252 byte, with its
// counters. Invariant: every used pattern has at least one row and one column, and MaxX and
// MaxY are at least the width and height of every used pattern.
class TCharacterTable {
 public:
  TCharacterTable() = default;
  // Copies would share every pattern, so a Save on one would reshape the other.
  TCharacterTable(const TCharacterTable&) = delete;
  TCharacterTable& operator=(const TCharacterTable&) = delete;
  // The moved-from table is left empty.
  TCharacterTable(TCharacterTable&& Other);
  TCharacterTable& operator=(TCharacterTable&& Other);

  bool Used(uint8_t Code) const { return FCharacters[Code].Used; }
  // A copy of the slot with a pattern of its own: the table's patterns change only through
  // the table's operations, which keep the invariant.
  TDynamicData Slot(uint8_t Code) const {
    return {FCharacters[Code].Used, FCharacters[Code].Area.Clone()};
  }
  // At least the width and height of every used pattern: each pattern generated or loaded
  // raises them, and freeing a slot sets them to the largest pattern left.
  int32_t MaxX() const { return FMaxX; }
  int32_t MaxY() const { return FMaxY; }
  // Slots filled by generation plus records read from the store, less the slots freed; never
  // below 0.
  int32_t CharCount() const { return FCharCount; }
  int32_t UsedCount() const;

  // Every used character in code order, one byte each.
  std::string ShowAssignedCharacters() const;

  // One slot and the counters, as they were before a change of that slot, to put back later.
  struct TSlotState {
    uint8_t Code = 0;
    TDynamicData Slot;  // with a pattern of its own
    int32_t MaxX = 0;
    int32_t MaxY = 0;
    int32_t CharCount = 0;
  };
  TSlotState SlotState(uint8_t Code) const;
  // Puts State back and returns the state it replaced, so that putting that back undoes this.
  // States must go back in the reverse order of the changes they were taken before (no other
  // slot may have grown since), which keeps the invariant.
  TSlotState RestoreSlotState(TSlotState State);
  // Empties Code's slot, counts it out and sets the maxima to the largest pattern left, so
  // that no pattern is padded to the size of one that is gone. Returns the state before, for
  // RestoreSlotState. An unused slot is left as it is.
  TSlotState FreeSlot(uint8_t Code);

 private:
  // Those that fill the table, read its patterns in place or reshape them, each keeping the
  // invariant.
  friend TGenerateResult GenerateNeuralData(TCharacterTable&, const TGenerateInput&);
  friend void ReadStore(TCharacterTable&, const std::filesystem::path&);
  friend void WriteStore(const TCharacterTable&, const std::filesystem::path&);
  friend void WriteTrainingSet(TCharacterTable&, const std::filesystem::path&);

  // Sizes Code's slot to Height rows by Width columns, marks it used and raises the maxima.
  // Cells inside both the old and the new size keep their values; new cells are 0.
  TArea& Fill(uint8_t Code, int32_t Height, int32_t Width);

  std::array<TDynamicData, 256> FCharacters;
  int32_t FMaxX = 0;
  int32_t FMaxY = 0;
  int32_t FCharCount = 0;
};
