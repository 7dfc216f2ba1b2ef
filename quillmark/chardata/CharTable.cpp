/*
 * Changes slots of the character table together with its size maxima and character count. Fill can
 * only raise the maxima, whereas FreeSlot works them out again from the slots still used. FreeSlot
 * and RestoreSlotState both take a snapshot through SlotState before writing and return it, so
 * handing each result back to RestoreSlotState undoes or redoes a change.
 */
#include "CharTable.h"

#include <algorithm>
#include <utility>

TCharacterTable::TCharacterTable(TCharacterTable&& Other) {
  *this = std::move(Other);
}

TCharacterTable& TCharacterTable::operator=(TCharacterTable&& Other) {
  if (this == &Other) return *this;
  FCharacters = std::move(Other.FCharacters);
  // Moving a slot merely copies its bool, so without this reset the source would still report used
  // characters.
  for (TDynamicData& Slot : Other.FCharacters) Slot.Used = false;
  FMaxX = std::exchange(Other.FMaxX, 0);
  FMaxY = std::exchange(Other.FMaxY, 0);
  FCharCount = std::exchange(Other.FCharCount, 0);
  return *this;
}

int32_t TCharacterTable::UsedCount() const {
  int32_t Count = 0;
  for (const TDynamicData& Slot : FCharacters) Count += Slot.Used;
  return Count;
}

std::string TCharacterTable::ShowAssignedCharacters() const {
  std::string Text;
  for (int Code = 0; Code < 256; ++Code) {
    if (FCharacters[Code].Used) Text += static_cast<char>(Code);
  }
  return Text;
}

TArea& TCharacterTable::Fill(uint8_t Code, int32_t Height, int32_t Width) {
  TDynamicData& Slot = FCharacters[Code];
  Slot.Area.SetLength(Height, Width);
  Slot.Used = true;
  // Refilling a slot from 9 columns down to 5 leaves FMaxX at 9 or more. The character count is
  // left to the caller.
  FMaxX = std::max(FMaxX, Width);
  FMaxY = std::max(FMaxY, Height);
  return Slot.Area;
}

TCharacterTable::TSlotState TCharacterTable::SlotState(uint8_t Code) const {
  return {Code, Slot(Code), FMaxX, FMaxY, FCharCount};
}

TCharacterTable::TSlotState TCharacterTable::RestoreSlotState(TSlotState State) {
  TSlotState Replaced = SlotState(State.Code);
  FCharacters[State.Code] = std::move(State.Slot);
  FMaxX = State.MaxX;
  FMaxY = State.MaxY;
  FCharCount = State.CharCount;
  return Replaced;
}

TCharacterTable::TSlotState TCharacterTable::FreeSlot(uint8_t Code) {
  TSlotState Before = SlotState(Code);
  if (!Before.Slot.Used) return Before;
  FCharacters[Code] = TDynamicData();
  FCharCount = std::max(FCharCount - 1, 0);
  FMaxX = 0;
  FMaxY = 0;
  for (const TDynamicData& Slot : FCharacters) {
    if (!Slot.Used) continue;
    FMaxX = std::max(FMaxX, Slot.Area.Width());
    FMaxY = std::max(FMaxY, Slot.Area.Height());
  }
  return Before;
}
