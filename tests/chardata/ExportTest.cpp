#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>

#include "CharDataTestKit.h"
#include "SafeFile.h"

namespace {

// L (left column and bottom row) at columns 0-2, T (top row and middle column) at 4-6.
const TPicture kLT("1 0 0 0 1 1 1 / 1 0 0 0 0 1 0 / 1 0 0 0 0 1 0 / 1 1 1 0 0 1 0");

class ExportTest : public TScratchFolder {
 protected:
  void TearDown() override {
    TSafeFile::WriteCall = ::write;
    TScratchFolder::TearDown();
  }
  std::string Text(const char* Name) { return ReadBytes(Folder / Name); }
};

TEST_F(ExportTest, WritesTrainingSetAndMeasures) {
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  S.Generate(kLT, "T", {4, 0, 6, 3});
  const TSaveResult R = S.Table.Save(Folder);
  EXPECT_FALSE(R.Message || R.Error);
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"3 4 8", "2", "1 0 0", "1 0 0", "1 0 0", "1 1 1", "0 0 0 0 0 0 0 0 Actual Ch: L",
                  "1 1 1", "0 1 0", "0 1 0", "0 1 0", "0 0 0 0 0 0 0 1 Actual Ch: T"}));
  EXPECT_EQ(Text("ROWCOL.TXT"), CrLf({"2", "4 3 1 6 2 3 76 \"L\"", "4 3 1 6 2 3 84 \"T\""}));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}));
}

TEST_F(ExportTest, PadsNarrowAndLowCharactersToTheMaxima) {
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  S.Generate(kLT, "T", {4, 0, 6, 1});
  // Overwriting a wide character with a narrow one leaves the maxima where they were.
  S.Generate(TPicture("1 1 1 1 1"), "W", {0, 0, 4, 0});
  S.Answer = TMsgAnswer::Ignore;
  S.Generate(kLT, "W", {0, 3, 1, 3});
  ASSERT_FALSE(S.Table.Save(Folder).Error);
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"5 4 8", "3", "1 0 0 0 0", "1 0 0 0 0", "1 0 0 0 0", "1 1 1 0 0",
                  "0 0 0 0 0 0 0 0 Actual Ch: L", "1 1 1 0 0", "0 1 0 0 0", "0 0 0 0 0",
                  "0 0 0 0 0", "0 0 0 0 0 0 0 1 Actual Ch: T", "1 1 0 0 0", "0 0 0 0 0",
                  "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0 0 1 0 Actual Ch: W"}));
}

TEST_F(ExportTest, RefusesAnEmptyTableAndTouchesNoFile) {
  TCharacterTable Table;
  const TSaveResult R = Table.Save(Folder);
  EXPECT_EQ(R.Message,
            (TMessage{TMsgIcon::Error, TMsgButtons::Ok, "You need to generate data first!"}));
  EXPECT_TRUE(FileNames().empty());
}

// Each Save writes the patterns as they stand, then the tracer moves each shape into its
// corner in the table, so a second Save writes the moved form.
TEST_F(ExportTest, TheTracerReshapesTheTableForTheNextSave) {
  TSession S;
  // X: one piece with a margin; Y: two pieces side by side.
  S.Generate(TPicture("0 0 0 / 0 1 1 / 0 1 0"), "X", {0, 0, 2, 2});
  S.Generate(TPicture("1 0 1 / 1 0 1 / 0 0 0"), "Y", {0, 0, 2, 2});
  ASSERT_FALSE(S.Table.Save(Folder).Error);
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"3 3 8", "2", "0 0 0", "0 1 1", "0 1 0", "0 0 0 0 0 0 0 0 Actual Ch: X", "1 0 1",
                  "1 0 1", "0 0 0", "0 0 0 0 0 0 0 1 Actual Ch: Y"}));
  EXPECT_EQ(Text("ROWCOL.TXT"), CrLf({"2", "3 3 1 3 1 1 88 \"X\"", "3 3 1 2 0 1 89 \"Y\""}));
  EXPECT_EQ(PatternText(S.Table.Slot('X').Area), "1 1 0 / 1 0 0 / 0 0 0");
  EXPECT_EQ(PatternText(S.Table.Slot('Y').Area), "1 0 0 / 1 0 0 / 0 0 0");

  ASSERT_FALSE(S.Table.Save(Folder).Error);
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"3 3 8", "2", "1 1 0", "1 0 0", "0 0 0", "0 0 0 0 0 0 0 0 Actual Ch: X", "1 0 0",
                  "1 0 0", "0 0 0", "0 0 0 0 0 0 0 1 Actual Ch: Y"}));
  TCharacterTable Reloaded;
  EXPECT_EQ(Reloaded.LoadNeuralData(Folder), "XY");
  EXPECT_EQ(PatternText(Reloaded.Slot('X').Area), "1 1 0 / 1 0 0 / 0 0 0");
}

TEST_F(ExportTest, AnAllWhitePatternKeepsTheEmptyTracerResults) {
  TSession S;
  S.Generate(TPicture("0 0 / 0 0"), "o", {0, 0, 1, 1});
  ASSERT_FALSE(S.Table.Save(Folder).Error);
  EXPECT_EQ(Text("ROWCOL.TXT"), CrLf({"1", "2 2 0 0 0 0 111 \"o\""}));
  EXPECT_EQ(PatternText(S.Table.Slot('o').Area), "0 0 / 0 0");
}

TEST_F(ExportTest, ALoadedStoreIsSavedWithoutNewCharacters) {
  // Two records for L and one cut record for M: four counted, two blocks written.
  const std::string Store =
      Hex("4C 01000000 01000000 01000000 4C 02000000 01000000 00000000 01000000"
          "41 01000000 02000000 01000000 01000000 4D 01000000 01000000");
  WriteBytes(Folder / "NEURAL.DAT", Store);
  TCharacterTable Table;
  EXPECT_EQ(Table.LoadNeuralData(Folder), "ALM");
  EXPECT_EQ(Table.CharCount(), 4);
  ASSERT_FALSE(Table.Save(Folder).Error);
  // Line 2 is the number of blocks that follow, not the count of records read.
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"2 2 8", "3", "1 0", "1 0", "0 0 0 0 0 0 0 0 Actual Ch: A", "0 1", "0 0",
                  "0 0 0 0 0 0 0 1 Actual Ch: L", "0 0", "0 0", "0 0 0 0 0 0 1 0 Actual Ch: M"}));
  EXPECT_EQ(Text("ROWCOL.TXT"),
            CrLf({"3", "2 1 1 2 0 1 65 \"A\"", "1 2 1 1 0 0 76 \"L\"", "1 1 0 0 0 0 77 \"M\""}));
  EXPECT_EQ(ReadBytes(Folder / "NEURAL.DAT"),
            Hex("41 01000000 02000000 01000000 01000000 4C 02000000 01000000 00000000 01000000"
                "4D 01000000 01000000 00000000"));
}

// The files of one good Save, to check that failed ones leave them whole.
class FailingExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    S.Generate(kLT, "L", {0, 0, 2, 3});
    ASSERT_FALSE(S.Table.Save(Folder).Error);
    S.Answer = TMsgAnswer::Ignore;
    S.Generate(kLT, "L", {4, 0, 6, 3});
    S.Generate(kLT, "T", {4, 0, 6, 3});
    for (const char* Name : {"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}) Old[Name] = Text(Name);
  }
  void ExpectOldFiles(bool StoreReplaced) {
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}));
    EXPECT_EQ(Text("NEURAL.DAT") == Old["NEURAL.DAT"], !StoreReplaced);
    EXPECT_EQ(Text("NEURAL.TXT"), Old["NEURAL.TXT"]);
    EXPECT_EQ(Text("ROWCOL.TXT"), Old["ROWCOL.TXT"]);
  }
  TSession S;
  std::map<std::string, std::string> Old;
};

size_t WriteBudget = 0;
ssize_t WriteUntilFull(int Fd, const void* Bytes, size_t Count) {
  if (WriteBudget == 0) {
    errno = ENOSPC;
    return -1;
  }
  const size_t Done = std::min(Count, WriteBudget);
  WriteBudget -= Done;
  return ::write(Fd, Bytes, Done);
}

TEST_F(FailingExportTest, AFullDiskLeavesTheOldFilesWhole) {
  const size_t Store = 2 * (9 + 4 * 12), Measures = 43, Training = 126;
  struct {
    const char* Name;
    size_t Budget;
    bool StoreReplaced;
  } const Cases[] = {
      {"store, first byte", 0, false},
      {"store, part-way", 60, false},
      {"measures", Store + 3, true},
      {"training set, first byte", Store + Measures, true},
      {"training set, last byte", Store + Measures + Training - 1, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    WriteBudget = Case.Budget;
    TSafeFile::WriteCall = WriteUntilFull;
    const TSaveResult R = S.Table.Save(Folder);
    TSafeFile::WriteCall = ::write;
    ASSERT_TRUE(R.Error);
    EXPECT_NE(R.Error->find("No space left on device"), std::string::npos) << *R.Error;
    ExpectOldFiles(Case.StoreReplaced);
  }
  WriteBudget = Store + Measures + Training;
  TSafeFile::WriteCall = WriteUntilFull;
  EXPECT_FALSE(S.Table.Save(Folder).Error);
}

TEST_F(FailingExportTest, AReadOnlyFolderLeavesTheOldFilesWhole) {
  std::filesystem::permissions(Folder,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  // Permissions do not bind the superuser, so the Save runs in a child that gives them up.
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    const TSaveResult R = S.Table.Save(Folder);
    ::_exit(R.Error && R.Error->find("Permission denied") != std::string::npos ? 0 : 1);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  ExpectOldFiles(false);
}

TEST_F(ExportTest, ReplacedFilesKeepTheirPermissions) {
  using std::filesystem::perms;
  const struct {
    const char* Name;
    perms Mode;
  } Cases[] = {{"NEURAL.DAT", perms::owner_read | perms::owner_write},
               {"NEURAL.TXT", perms::owner_read | perms::owner_write | perms::group_read},
               {"ROWCOL.TXT", perms::owner_read | perms::group_read | perms::others_read}};
  for (const auto& Case : Cases) {
    WriteBytes(Folder / Case.Name, "old");
    std::filesystem::permissions(Folder / Case.Name, Case.Mode);
  }
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  ASSERT_FALSE(S.Table.Save(Folder).Error);
  for (const auto& Case : Cases) {
    EXPECT_NE(Text(Case.Name), "old") << Case.Name;
    EXPECT_EQ(std::filesystem::status(Folder / Case.Name).permissions(), Case.Mode) << Case.Name;
  }
}

// NEURAL.TXT is replaced before ROWCOL.TXT, so when it cannot be, both stay as they were.
TEST_F(FailingExportTest, ATrainingSetThatCannotBeReplacedLeavesTheMeasures) {
  std::filesystem::remove(Folder / "NEURAL.TXT");
  std::filesystem::create_directories(Folder / "NEURAL.TXT" / "in the way");
  const TSaveResult R = S.Table.Save(Folder);
  ASSERT_TRUE(R.Error);
  EXPECT_NE(R.Error->find("NEURAL.TXT"), std::string::npos) << *R.Error;
  EXPECT_EQ(Text("ROWCOL.TXT"), Old["ROWCOL.TXT"]);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}));
}

TEST_F(ExportTest, AMissingFolderIsReported) {
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  const TSaveResult R = S.Table.Save(Folder / "gone");
  ASSERT_TRUE(R.Error);
  EXPECT_NE(R.Error->find("NEURAL.DAT"), std::string::npos);
  EXPECT_NE(R.Error->find("No such file or directory"), std::string::npos);
}

}  // namespace
