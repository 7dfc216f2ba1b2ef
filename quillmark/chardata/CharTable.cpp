#include "CharTable.h"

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
