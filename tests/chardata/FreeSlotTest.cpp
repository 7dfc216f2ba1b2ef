// Freeing a slot: the slot empties and is counted out, the maxima fall to the largest pattern
// left, and the state it returns puts the character back.
#include <gtest/gtest.h>

#include "CharDataTestKit.h"

namespace {

// L (3 x 4, left column and bottom row) at columns 0-2, T (3 x 4) at 4-6, I (1 x 2) at 8.
const TPicture kLTI(
    "1 0 0 0 1 1 1 0 1 / 1 0 0 0 0 1 0 0 1 / 1 0 0 0 0 1 0 0 0 / 1 1 1 0 0 1 0 0 0");
const TRect kL{0, 0, 2, 3}, kT{4, 0, 6, 3}, kI{8, 0, 8, 1};

const char* const kLPattern = "1 0 0 / 1 0 0 / 1 0 0 / 1 1 1";

class DeletingACharacter : public TScratchFolder {
 protected:
  void SetUp() override {
    TScratchFolder::SetUp();
    S.Generate(kLTI, "L", kL);
    S.Generate(kLTI, "T", kT);
    S.Generate(kLTI, "I", kI);
  }
  TSession S;
};

TEST_F(DeletingACharacter, EmptiesTheSlotAndCountsItOut) {
  const TCharacterTable::TSlotState Before = S.Table.FreeSlot('L');
  EXPECT_FALSE(S.Table.Used('L'));
  EXPECT_EQ(S.Table.Slot('L').Area.Height(), 0);
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "IT");
  EXPECT_EQ(S.Table.CharCount(), 2);
  EXPECT_EQ(S.Table.MaxX(), 3);
  EXPECT_EQ(S.Table.MaxY(), 4);
  EXPECT_EQ(PatternText(S.Table.Slot('I').Area), "1 / 1");
  EXPECT_EQ(Before.Code, 'L');
  EXPECT_TRUE(Before.Slot.Used);
  EXPECT_EQ(PatternText(Before.Slot.Area), kLPattern);
  EXPECT_EQ(Before.CharCount, 3);
}

// Each freed slot sets the maxima to the largest pattern left, the maxima a table loaded from
// the store that "Save" then writes would have, and "Save" pads to them; the states returned
// put the earlier maxima back.
TEST_F(DeletingACharacter, MaximaFallToTheLargestPatternLeft) {
  const struct {
    uint8_t Code;
    int32_t MaxX, MaxY;
  } Frees[] = {
      {'L', 3, 4},  // T is as large
      {'T', 1, 2},  // I alone
      {'I', 0, 0},
  };
  std::vector<TCharacterTable::TSlotState> Undo;
  for (const auto& Free : Frees) {
    SCOPED_TRACE(Free.Code);
    Undo.push_back(S.Table.FreeSlot(Free.Code));
    EXPECT_EQ(S.Table.MaxX(), Free.MaxX);
    EXPECT_EQ(S.Table.MaxY(), Free.MaxY);
    if (S.Table.UsedCount() == 0) continue;
    ASSERT_EQ(SaveError(S.Table, Folder), "");
    TCharacterTable Loaded;
    LoadNeuralData(Loaded, Folder);
    EXPECT_EQ(Loaded.MaxX(), Free.MaxX);
    EXPECT_EQ(Loaded.MaxY(), Free.MaxY);
  }
  EXPECT_EQ(ReadBytes(Folder / "NEURAL.TXT"),
            CrLf({"1 2 8", "1", "1", "1", "0 0 0 0 0 0 0 0 Actual Ch: I"}));
  for (size_t i = Undo.size(); i-- > 1;) {
    S.Table.RestoreSlotState(std::move(Undo[i]));
    EXPECT_EQ(S.Table.MaxX(), Frees[i - 1].MaxX);
    EXPECT_EQ(S.Table.MaxY(), Frees[i - 1].MaxY);
  }
  S.Table.RestoreSlotState(std::move(Undo[0]));
  EXPECT_EQ(S.Table.MaxX(), 3);
  EXPECT_EQ(S.Table.MaxY(), 4);
}

// What FreeSlot returns is the undo; what restoring it returns is the redo.
TEST_F(DeletingACharacter, ItsStateBringsTheCharacterBackAndTakesItAgain) {
  TCharacterTable::TSlotState Undo = S.Table.FreeSlot('L');
  TCharacterTable::TSlotState Redo = S.Table.RestoreSlotState(std::move(Undo));
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "ILT");
  EXPECT_EQ(PatternText(S.Table.Slot('L').Area), kLPattern);
  EXPECT_EQ(S.Table.CharCount(), 3);
  S.Table.RestoreSlotState(std::move(Redo));
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "IT");
  EXPECT_EQ(S.Table.CharCount(), 2);
  EXPECT_EQ(S.Table.MaxX(), 3);
}

TEST_F(DeletingACharacter, AnUnusedSlotAndAZeroCountStayAsTheyAre) {
  S.Table.FreeSlot('Q');
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "ILT");
  EXPECT_EQ(S.Table.CharCount(), 3);

  // A used slot with a count of 0 (a state taken before the count was raised, put back).
  TCharacterTable::TSlotState Stale = S.Table.SlotState('L');
  Stale.CharCount = 0;
  S.Table.RestoreSlotState(std::move(Stale));
  S.Table.FreeSlot('L');
  EXPECT_EQ(S.Table.CharCount(), 0);
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "IT");
}

// "Save" writes the count beside the characters left, and the store holds only those.
TEST_F(DeletingACharacter, SaveWritesTheCharactersLeftAndTheirCount) {
  S.Table.FreeSlot('T');
  ASSERT_EQ(SaveError(S.Table, Folder), "");
  const std::string Text = ReadBytes(Folder / "NEURAL.TXT");
  EXPECT_EQ(Text.substr(0, Text.find("\r\n", 7) + 2), "3 4 8\r\n2\r\n");
  EXPECT_EQ(Text.find("Actual Ch: T"), std::string::npos);
  TCharacterTable Loaded;
  EXPECT_EQ(LoadNeuralData(Loaded, Folder), "IL");
  EXPECT_EQ(Loaded.CharCount(), 2);
}

}  // namespace
