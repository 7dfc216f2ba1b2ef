#include <gtest/gtest.h>

#include <random>

#include "CharDataTestKit.h"

namespace {

// L (code 76), 3 wide and 4 high, left column and bottom row ink: 57 bytes.
const std::string kStoreL =
    Hex("4C 03000000 04000000"
        "01000000 00000000 00000000"
        "01000000 00000000 00000000"
        "01000000 00000000 00000000"
        "01000000 01000000 01000000");
// T (code 84), 3 wide and 2 high, top row and middle column; cells of any value load as
// they are.
const std::string kStoreT =
    Hex("54 03000000 02000000"
        "01000000 01000000 FFFFFFFF"
        "00000000 07000000 00000000");

class ReadingAndWritingTheStore : public TScratchFolder {
 protected:
  TCharacterTable LoadStore(const std::string& Bytes) {
    WriteBytes(Folder / "NEURAL.DAT", Bytes);
    TCharacterTable Table;
    Panel0 = LoadNeuralData(Table, Folder);
    return Table;
  }
  std::string Panel0;
};

TEST_F(ReadingAndWritingTheStore, WritesOneRecordPerUsedSlotInCodeOrder) {
  TSession S;
  S.Generate(TPicture("1 0 0 / 1 0 0 / 1 0 0 / 1 1 1"), "L", {0, 0, 2, 3});
  WriteStore(S.Table, Folder);
  EXPECT_EQ(ReadBytes(Folder / "NEURAL.DAT"), kStoreL);
  EXPECT_EQ(FileNames(), std::vector<std::string>{"NEURAL.DAT"});

  TCharacterTable Table = LoadStore(kStoreT + kStoreL);
  WriteStore(Table, Folder);
  EXPECT_EQ(ReadBytes(Folder / "NEURAL.DAT"), kStoreL + kStoreT);
}

TEST_F(ReadingAndWritingTheStore, LoadsRecordsIntoTheTable) {
  TCharacterTable Table = LoadStore(kStoreT + kStoreL);
  EXPECT_EQ(Panel0, "LT");
  EXPECT_EQ(Table.CharCount(), 2);
  EXPECT_EQ(Table.MaxX(), 3);
  EXPECT_EQ(Table.MaxY(), 4);
  EXPECT_EQ(PatternText(Table.Slot('L').Area), "1 0 0 / 1 0 0 / 1 0 0 / 1 1 1");
  EXPECT_EQ(PatternText(Table.Slot('T').Area), "1 1 -1 / 0 7 0");
}

TEST_F(ReadingAndWritingTheStore, MissingAndEmptyStoresLeaveAnEmptyTable) {
  TCharacterTable Missing;
  EXPECT_EQ(LoadNeuralData(Missing, Folder), "");
  EXPECT_EQ(Missing.CharCount(), 0);
  TCharacterTable Empty = LoadStore("");
  EXPECT_EQ(Panel0, "");
  EXPECT_EQ(Empty.CharCount(), 0);
}

TEST_F(ReadingAndWritingTheStore, ARepeatedCodeKeepsTheLastPatternAndCountsBoth) {
  TCharacterTable Table = LoadStore(kStoreL + Hex("4C 01000000 01000000 05000000"));
  EXPECT_EQ(Table.CharCount(), 2);
  EXPECT_EQ(PatternText(Table.Slot('L').Area), "5");
  EXPECT_EQ(Table.MaxX(), 3);  // raised by the first record, never lowered
}

// Only a plain file, or a link that leads to one, is read as the store. Anything else in the
// store's place is a store that cannot be opened: the table starts empty, as without a store.
TEST_F(ReadingAndWritingTheStore, OnlyAFileIsReadAsTheStore) {
  namespace fs = std::filesystem;
  const struct {
    const char* Name;
    void (*Make)(const fs::path& Store);
    const char* Used;
  } Cases[] = {
      {"folder", [](const fs::path& Store) { fs::create_directory(Store); }, ""},
      {"folder holding a store",
       [](const fs::path& Store) {
         fs::create_directory(Store);
         WriteBytes(Store / "NEURAL.DAT", kStoreL);
       },
       ""},
      {"link to a folder",
       [](const fs::path& Store) {
         fs::create_directory(Store.parent_path() / "data");
         fs::create_symlink("data", Store);
       },
       ""},
      {"dangling link", [](const fs::path& Store) { fs::create_symlink("gone.dat", Store); }, ""},
      {"link to a store",
       [](const fs::path& Store) {
         WriteBytes(Store.parent_path() / "kept.dat", kStoreL);
         fs::create_symlink("kept.dat", Store);
       },
       "L"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const auto& Entry : fs::directory_iterator(Folder)) fs::remove_all(Entry.path());
    Case.Make(Folder / "NEURAL.DAT");
    TCharacterTable Table;
    EXPECT_EQ(LoadNeuralData(Table, Folder), Case.Used);
    EXPECT_EQ(Table.CharCount(), static_cast<int32_t>(std::string(Case.Used).size()));
  }
}

// A valid store cut at every length: complete records load, the cut one is counted, and its
// slot is used with zero cells exactly when its 9-byte head was complete.
TEST_F(ReadingAndWritingTheStore, AStoreCutAtEveryByteLoadsWhatItHolds) {
  const std::string Full = kStoreL + kStoreT;
  for (size_t Length = 0; Length <= Full.size(); ++Length) {
    SCOPED_TRACE(Length);
    TCharacterTable Table = LoadStore(Full.substr(0, Length));
    const bool LComplete = Length >= kStoreL.size();
    const size_t IntoT = LComplete ? Length - kStoreL.size() : 0;
    const bool Cut = Length != 0 && Length != kStoreL.size() && Length != Full.size();
    EXPECT_EQ(Table.CharCount(), (LComplete ? 1 : 0) + (IntoT == kStoreT.size() ? 1 : 0) + Cut);
    if (LComplete) {
      EXPECT_EQ(PatternText(Table.Slot('L').Area), "1 0 0 / 1 0 0 / 1 0 0 / 1 1 1");
    } else {
      EXPECT_EQ(Table.Slot('L').Used, Length >= 9);
      if (Length >= 9) {
        EXPECT_EQ(PatternText(Table.Slot('L').Area), "0 0 0 / 0 0 0 / 0 0 0 / 0 0 0");
      }
    }
    EXPECT_EQ(Table.Slot('T').Used, IntoT >= 9);
    if (IntoT >= 9 && IntoT < kStoreT.size()) {
      EXPECT_EQ(PatternText(Table.Slot('T').Area), "0 0 0 / 0 0 0");
    }
    EXPECT_EQ(Table.MaxY(), Length >= 9 ? 4 : 0);
  }
}

TEST_F(ReadingAndWritingTheStore, DamagedRecordsAreHandledSafely) {
  struct {
    const char* Name;
    std::string Bytes;
    int32_t CharCount;
    const char* Used;
    int32_t MaxX, MaxY;
    const char* PatternOfA;  // "" when A is not used
  } const Cases[] = {
      // A negative size cannot be allocated: the load ends there.
      {"negative width", Hex("41 FFFFFFFF 01000000") + kStoreL, 1, "", 0, 0, ""},
      {"negative height", Hex("41 01000000 00000080") + kStoreL, 1, "", 0, 0, ""},
      // A slot without rows or columns could not be written back; the next record loads.
      {"zero width", Hex("41 00000000 05000000") + kStoreL, 2, "L", 3, 4, ""},
      {"zero height, huge width", Hex("41 FFFFFF7F 00000000") + kStoreL, 2, "L", 3, 4, ""},
      // Cells that cannot be in the file and a size no picture has: not allocatable.
      {"huge cut record", Hex("41 70110100 70110100 01000000"), 1, "", 0, 0, ""},
      {"largest sides", Hex("41 FFFFFF7F FFFFFF7F 01000000"), 1, "", 0, 0, ""},
      {"huge area of small sides, cut", Hex("41 01100000 00100000"), 1, "", 0, 0, ""},
      // A cut record of a picture's size is sized and used, cells 0.
      {"cut record of picture size", Hex("41 02000000 02000000 01000000"), 1, "A", 2, 2,
       "0 0 / 0 0"},
      // Sizing keeps the cells the slot already had where old and new sizes overlap.
      {"cut record over a loaded slot",
       Hex("41 02000000 02000000 01000000 02000000 03000000 04000000 41 03000000 01000000"), 2, "A",
       3, 2, "1 2 0"},
      {"complete wide record", Hex("41 02000000 01000000 09000000 08000000"), 1, "A", 2, 1, "9 8"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCharacterTable Table = LoadStore(Case.Bytes);
    EXPECT_EQ(Table.CharCount(), Case.CharCount);
    EXPECT_EQ(Panel0, Case.Used);
    EXPECT_EQ(Table.MaxX(), Case.MaxX);
    EXPECT_EQ(Table.MaxY(), Case.MaxY);
    if (*Case.PatternOfA) {
      EXPECT_EQ(PatternText(Table.Slot('A').Area), Case.PatternOfA);
    }
  }
}

// Thousands of seeded random stores, from mangled valid records to plain noise: the load
// never fails, keeps the table's invariant and never holds more cells than the file could
// describe plus one cut record of bounded size.
TEST_F(ReadingAndWritingTheStore, RandomStoresNeverBreakTheLoader) {
  std::mt19937 Random(77);
  auto Byte = [&] { return static_cast<char>(Random() & 255); };
  for (int Round = 0; Round < 3000; ++Round) {
    std::string Bytes;
    const int Records = static_cast<int>(Random() % 5);
    for (int r = 0; r < Records; ++r) {
      const uint32_t Width = Random() % 6, Height = Random() % 6;
      Bytes += Byte();
      for (uint32_t Value : {Width, Height})
        for (int Shift = 0; Shift < 32; Shift += 8) Bytes += static_cast<char>(Value >> Shift);
      for (uint32_t i = 0; i < 4 * Width * Height; ++i) Bytes += Byte();
    }
    const int Mangles = static_cast<int>(Random() % 4);
    for (int m = 0; m < Mangles && !Bytes.empty(); ++m) Bytes[Random() % Bytes.size()] = Byte();
    if (Round % 3 == 0) Bytes.resize(Bytes.size() - Random() % (Bytes.size() + 1));
    if (Round % 5 == 0)
      for (int n = static_cast<int>(Random() % 40); n > 0; --n) Bytes += Byte();
    SCOPED_TRACE(Round);

    TCharacterTable Table = LoadStore(Bytes);
    int64_t Cells = 0;
    for (int Code = 0; Code < 256; ++Code) {
      const TDynamicData& Slot = Table.Slot(static_cast<uint8_t>(Code));
      if (!Slot.Used) continue;
      ASSERT_GE(Slot.Area.Width(), 1);
      ASSERT_GE(Slot.Area.Height(), 1);
      ASSERT_LE(Slot.Area.Width(), Table.MaxX());
      ASSERT_LE(Slot.Area.Height(), Table.MaxY());
      Cells += int64_t{Slot.Area.Width()} * Slot.Area.Height();
    }
    ASSERT_LE(Cells, static_cast<int64_t>(Bytes.size()) / 4 + (int64_t{1} << 24));
    ASSERT_LE(Table.UsedCount(), Table.CharCount());
  }
}

}  // namespace
