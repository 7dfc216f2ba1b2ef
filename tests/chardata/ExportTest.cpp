#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

#include "../common/OrdinaryUser.h"
#include "CharDataTestKit.h"
#include "SafeFile.h"

namespace {

namespace fs = std::filesystem;
using fs::perms;

// L (left column and bottom row) at columns 0-2, T (top row and middle column) at 4-6.
const TPicture kLT("1 0 0 0 1 1 1 / 1 0 0 0 0 1 0 / 1 0 0 0 0 1 0 / 1 1 1 0 0 1 0");

class SavingCharacters : public TScratchFolder {
 protected:
  void TearDown() override {
    TSafeFile::WriteCall = ::write;
    TScratchFolder::TearDown();
  }
  std::string Text(const char* Name) { return ReadBytes(Folder / Name); }
  // Empties the folder, whatever a case left in it.
  void ClearFolder() {
    fs::permissions(Folder, perms::owner_all, fs::perm_options::add);
    for (const auto& Entry : fs::directory_iterator(Folder)) fs::remove_all(Entry.path());
  }
  // Every entry below the folder with what it holds: a link's text, "folder", or a file's
  // permission bits and bytes.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> Entries;
    for (const auto& Entry : fs::recursive_directory_iterator(Folder)) {
      const fs::file_status Status = fs::symlink_status(Entry.path());
      std::string& What = Entries[Entry.path().lexically_relative(Folder).string()];
      if (fs::is_symlink(Status)) {
        What = "link " + fs::read_symlink(Entry.path()).string();
      } else if (fs::is_directory(Status)) {
        What = "folder";
      } else {
        What =
            std::to_string(static_cast<int>(Status.permissions())) + " " + ReadBytes(Entry.path());
      }
    }
    return Entries;
  }
};

// The Save as the ordinary user "nobody" meets it; its error text, empty when it succeeded.
std::string SaveAsOrdinaryUser(TCharacterTable& Table, const fs::path& Folder) {
  return AsOrdinaryUser(Folder, [&] { return SaveError(Table, Folder); });
}

void ReadOnly(const fs::path& File) {
  fs::permissions(File, perms::owner_read | perms::group_read | perms::others_read);
}

void FolderInstead(const fs::path& File) {
  fs::remove(File);
  fs::create_directories(File / "in the way");
}

TEST_F(SavingCharacters, WritesTrainingSetAndMeasures) {
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  S.Generate(kLT, "T", {4, 0, 6, 3});
  EXPECT_EQ(SaveCharacters(S.Table, Folder), TSaveOutcome::Saved);
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"3 4 8", "2", "1 0 0", "1 0 0", "1 0 0", "1 1 1", "0 0 0 0 0 0 0 0 Actual Ch: L",
                  "1 1 1", "0 1 0", "0 1 0", "0 1 0", "0 0 0 0 0 0 0 1 Actual Ch: T"}));
  EXPECT_EQ(Text("ROWCOL.TXT"), CrLf({"2", "4 3 1 6 2 3 76 \"L\"", "4 3 1 6 2 3 84 \"T\""}));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}));
}

TEST_F(SavingCharacters, PadsNarrowAndLowCharactersToTheMaxima) {
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  S.Generate(kLT, "T", {4, 0, 6, 1});
  // Overwriting a wide character with a narrow one leaves the maxima where they were.
  S.Generate(TPicture("1 1 1 1 1"), "W", {0, 0, 4, 0});
  S.Overwrite = true;
  S.Generate(kLT, "W", {0, 3, 1, 3});
  ASSERT_EQ(SaveError(S.Table, Folder), "");
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"5 4 8", "3", "1 0 0 0 0", "1 0 0 0 0", "1 0 0 0 0", "1 1 1 0 0",
                  "0 0 0 0 0 0 0 0 Actual Ch: L", "1 1 1 0 0", "0 1 0 0 0", "0 0 0 0 0",
                  "0 0 0 0 0", "0 0 0 0 0 0 0 1 Actual Ch: T", "1 1 0 0 0", "0 0 0 0 0",
                  "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0 0 1 0 Actual Ch: W"}));
}

TEST_F(SavingCharacters, RefusesAnEmptyTableAndTouchesNoFile) {
  TCharacterTable Table;
  EXPECT_EQ(SaveCharacters(Table, Folder), TSaveOutcome::NothingToSave);
  EXPECT_TRUE(FileNames().empty());
}

// Each Save writes the patterns as they stand, then the tracer moves each shape into its
// corner in the table, so a second Save writes the moved form.
TEST_F(SavingCharacters, TheTracerReshapesTheTableForTheNextSave) {
  TSession S;
  // X: one piece with a margin; Y: two pieces side by side.
  S.Generate(TPicture("0 0 0 / 0 1 1 / 0 1 0"), "X", {0, 0, 2, 2});
  S.Generate(TPicture("1 0 1 / 1 0 1 / 0 0 0"), "Y", {0, 0, 2, 2});
  ASSERT_EQ(SaveError(S.Table, Folder), "");
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"3 3 8", "2", "0 0 0", "0 1 1", "0 1 0", "0 0 0 0 0 0 0 0 Actual Ch: X", "1 0 1",
                  "1 0 1", "0 0 0", "0 0 0 0 0 0 0 1 Actual Ch: Y"}));
  EXPECT_EQ(Text("ROWCOL.TXT"), CrLf({"2", "3 3 1 3 1 1 88 \"X\"", "3 3 1 2 0 1 89 \"Y\""}));
  EXPECT_EQ(PatternText(S.Table.Slot('X').Area), "1 1 0 / 1 0 0 / 0 0 0");
  EXPECT_EQ(PatternText(S.Table.Slot('Y').Area), "1 0 0 / 1 0 0 / 0 0 0");

  ASSERT_EQ(SaveError(S.Table, Folder), "");
  EXPECT_EQ(Text("NEURAL.TXT"),
            CrLf({"3 3 8", "2", "1 1 0", "1 0 0", "0 0 0", "0 0 0 0 0 0 0 0 Actual Ch: X", "1 0 0",
                  "1 0 0", "0 0 0", "0 0 0 0 0 0 0 1 Actual Ch: Y"}));
  TCharacterTable Reloaded;
  EXPECT_EQ(LoadNeuralData(Reloaded, Folder), "XY");
  EXPECT_EQ(PatternText(Reloaded.Slot('X').Area), "1 1 0 / 1 0 0 / 0 0 0");
}

TEST_F(SavingCharacters, AnAllWhitePatternKeepsTheEmptyTracerResults) {
  TSession S;
  S.Generate(TPicture("0 0 / 0 0"), "o", {0, 0, 1, 1});
  ASSERT_EQ(SaveError(S.Table, Folder), "");
  EXPECT_EQ(Text("ROWCOL.TXT"), CrLf({"1", "2 2 0 0 0 0 111 \"o\""}));
  EXPECT_EQ(PatternText(S.Table.Slot('o').Area), "0 0 / 0 0");
}

TEST_F(SavingCharacters, ALoadedStoreIsSavedWithoutNewCharacters) {
  // Two records for L and one cut record for M: four counted, two blocks written.
  const std::string Store =
      Hex("4C 01000000 01000000 01000000 4C 02000000 01000000 00000000 01000000"
          "41 01000000 02000000 01000000 01000000 4D 01000000 01000000");
  WriteBytes(Folder / "NEURAL.DAT", Store);
  TCharacterTable Table;
  EXPECT_EQ(LoadNeuralData(Table, Folder), "ALM");
  EXPECT_EQ(Table.CharCount(), 4);
  ASSERT_EQ(SaveError(Table, Folder), "");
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
class SavingWhenAWriteFails : public SavingCharacters {
 protected:
  void SetUp() override {
    SavingCharacters::SetUp();
    S.Generate(kLT, "L", {0, 0, 2, 3});
    ASSERT_EQ(SaveError(S.Table, Folder), "");
    S.Overwrite = true;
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
  void RestoreOldFiles() {
    ClearFolder();
    for (const auto& [Name, Bytes] : Old) WriteBytes(Folder / Name, Bytes);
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

TEST_F(SavingWhenAWriteFails, AFullDiskLeavesTheOldFilesWhole) {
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
    const std::string Error = SaveError(S.Table, Folder);
    TSafeFile::WriteCall = ::write;
    ASSERT_NE(Error, "");
    EXPECT_NE(Error.find("No space left on device"), std::string::npos) << Error;
    ExpectOldFiles(Case.StoreReplaced);
  }
  WriteBudget = Store + Measures + Training;
  TSafeFile::WriteCall = WriteUntilFull;
  EXPECT_EQ(SaveError(S.Table, Folder), "");
}

// Each obstacle makes one file fail to be created, as an ordinary user meets it. The Save
// stops there with the error of a failed create naming that file: the store, when it was
// written before, is the only file replaced, and every obstacle stays as it was.
TEST_F(SavingWhenAWriteFails, AFileThatCannotBeCreatedStopsTheSaveAndIsLeftAlone) {
  const struct {
    const char* Name;
    void (*Block)(const fs::path& Folder);
    const char* Named;  // the file the error names
    const char* Error;  // the system's description
    bool StoreReplaced;
  } Cases[] = {
      {"read-only folder",
       [](const fs::path& F) {
         fs::permissions(F, perms::owner_write | perms::group_write | perms::others_write,
                         fs::perm_options::remove);
       },
       "NEURAL.DAT", "Permission denied", false},
      {"write-protected store", [](const fs::path& F) { ReadOnly(F / "NEURAL.DAT"); }, "NEURAL.DAT",
       "Permission denied", false},
      {"write-protected measures", [](const fs::path& F) { ReadOnly(F / "ROWCOL.TXT"); },
       "ROWCOL.TXT", "Permission denied", true},
      {"write-protected training set", [](const fs::path& F) { ReadOnly(F / "NEURAL.TXT"); },
       "NEURAL.TXT", "Permission denied", true},
      {"store linked to a write-protected file",
       [](const fs::path& F) {
         fs::create_directory(F / "data");
         fs::rename(F / "NEURAL.DAT", F / "data" / "store");
         ReadOnly(F / "data" / "store");
         fs::create_symlink("data/store", F / "NEURAL.DAT");
       },
       "NEURAL.DAT", "Permission denied", false},
      {"folder named NEURAL.DAT", [](const fs::path& F) { FolderInstead(F / "NEURAL.DAT"); },
       "NEURAL.DAT", "Is a directory", false},
      {"folder named ROWCOL.TXT", [](const fs::path& F) { FolderInstead(F / "ROWCOL.TXT"); },
       "ROWCOL.TXT", "Is a directory", true},
      {"folder named NEURAL.TXT", [](const fs::path& F) { FolderInstead(F / "NEURAL.TXT"); },
       "NEURAL.TXT", "Is a directory", true},
      {"store linked to itself",
       [](const fs::path& F) {
         fs::remove(F / "NEURAL.DAT");
         fs::create_symlink("NEURAL.DAT", F / "NEURAL.DAT");
       },
       "NEURAL.DAT", "Too many levels of symbolic links", false},
      {"store linked into a missing folder",
       [](const fs::path& F) {
         fs::remove(F / "NEURAL.DAT");
         fs::create_symlink("gone/NEURAL.DAT", F / "NEURAL.DAT");
       },
       "NEURAL.DAT", "No such file or directory", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    RestoreOldFiles();
    Case.Block(Folder);
    const std::map<std::string, std::string> Before = Tree();
    EXPECT_EQ(SaveAsOrdinaryUser(S.Table, Folder),
              "Cannot create file \"" + (Folder / Case.Named).string() + "\": " + Case.Error);
    std::map<std::string, std::string> After = Tree();
    EXPECT_EQ(After["NEURAL.DAT"] != Before.at("NEURAL.DAT"), Case.StoreReplaced);
    After["NEURAL.DAT"] = Before.at("NEURAL.DAT");
    EXPECT_EQ(After, Before);
  }
  // Without an obstacle the same user saves.
  RestoreOldFiles();
  EXPECT_EQ(SaveAsOrdinaryUser(S.Table, Folder), "");
  EXPECT_NE(Text("NEURAL.TXT"), Old["NEURAL.TXT"]);
}

TEST_F(SavingCharacters, ReplacedFilesKeepTheirPermissions) {
  using std::filesystem::perms;
  const struct {
    const char* Name;
    perms Mode;
  } Cases[] = {{"NEURAL.DAT", perms::owner_read | perms::owner_write},
               {"NEURAL.TXT", perms::owner_read | perms::owner_write | perms::group_read},
               // Write-protected files are refused, so every mode here lets its owner write.
               {"ROWCOL.TXT", perms::owner_read | perms::owner_write | perms::others_read}};
  for (const auto& Case : Cases) {
    WriteBytes(Folder / Case.Name, "old");
    std::filesystem::permissions(Folder / Case.Name, Case.Mode);
  }
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  ASSERT_EQ(SaveError(S.Table, Folder), "");
  for (const auto& Case : Cases) {
    EXPECT_NE(Text(Case.Name), "old") << Case.Name;
    EXPECT_EQ(std::filesystem::status(Folder / Case.Name).permissions(), Case.Mode) << Case.Name;
  }
}

fs::path BlockedTrainingSet;
// Puts a folder in the place of NEURAL.TXT while the training set is written, after the Save
// created its files.
ssize_t BlockTrainingSetOnWrite(int Fd, const void* Bytes, size_t Count) {
  std::error_code Error;
  const fs::path File = fs::read_symlink("/proc/self/fd/" + std::to_string(Fd), Error);
  if (File.filename().string().starts_with(".NEURAL.TXT.tmp") &&
      fs::is_regular_file(BlockedTrainingSet)) {
    FolderInstead(BlockedTrainingSet);
  }
  return ::write(Fd, Bytes, Count);
}

// NEURAL.TXT is replaced before ROWCOL.TXT, so when it cannot be, both stay as they were.
TEST_F(SavingWhenAWriteFails, ATrainingSetThatCannotBeReplacedLeavesTheMeasures) {
  BlockedTrainingSet = Folder / "NEURAL.TXT";
  TSafeFile::WriteCall = BlockTrainingSetOnWrite;
  const std::string Error = SaveError(S.Table, Folder);
  TSafeFile::WriteCall = ::write;
  ASSERT_NE(Error, "");
  EXPECT_EQ(Error.rfind("Cannot replace file \"" + BlockedTrainingSet.string() + "\"", 0), 0)
      << Error;
  EXPECT_EQ(Text("ROWCOL.TXT"), Old["ROWCOL.TXT"]);
  EXPECT_TRUE(fs::is_directory(Folder / "NEURAL.TXT" / "in the way"));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}));
}

// A file that is a link stays one: the Save replaces the file the link names, in that file's
// own folder and with its permission bits, and creates it when the link dangles.
TEST_F(SavingCharacters, ALinkedFileKeepsItsLinkAndItsTargetGetsTheNewContent) {
  TSession Plain;
  Plain.Generate(kLT, "L", {0, 0, 2, 3});
  ASSERT_EQ(SaveError(Plain.Table, Folder), "");
  std::map<std::string, std::string> Want;
  for (const char* Name : {"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}) Want[Name] = Text(Name);
  const perms kOldMode = perms::owner_read | perms::owner_write | perms::group_read;
  const struct {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link and its text
    std::string Target;                                      // the file the links lead to
    bool TargetExists;
  } Cases[] = {
      {"NEURAL.DAT", {{"NEURAL.DAT", "data/store.bin"}}, "data/store.bin", true},
      {"NEURAL.TXT",
       {{"NEURAL.TXT", (Folder / "data" / "train.txt").string()}},
       "data/train.txt",
       true},
      // A relative link text starts from the folder of its own link.
      {"ROWCOL.TXT",
       {{"ROWCOL.TXT", "data/hop"}, {"data/hop", "measures.txt"}},
       "data/measures.txt",
       true},
      {"NEURAL.DAT", {{"NEURAL.DAT", "data/new.dat"}}, "data/new.dat", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Links.back().second);
    ClearFolder();
    fs::create_directory(Folder / "data");
    if (Case.TargetExists) {
      WriteBytes(Folder / Case.Target, "old");
      fs::permissions(Folder / Case.Target, kOldMode);
    }
    for (const auto& [Link, LinkText] : Case.Links) fs::create_symlink(LinkText, Folder / Link);
    const std::map<std::string, std::string> Before = Tree();

    TSession S;
    S.Generate(kLT, "L", {0, 0, 2, 3});
    ASSERT_EQ(SaveError(S.Table, Folder), "");
    const std::map<std::string, std::string> After = Tree();
    for (const auto& Link : Case.Links) EXPECT_EQ(After.at(Link.first), Before.at(Link.first));
    EXPECT_EQ(ReadBytes(Folder / Case.Target), Want[Case.Name]);
    if (Case.TargetExists) {
      EXPECT_EQ(fs::status(Folder / Case.Target).permissions(), kOldMode);
    }
    // No temporary file is left beside a link or its target.
    std::set<std::string> Names = {"data", Case.Target, "NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"};
    for (const auto& Entry : Before) Names.insert(Entry.first);
    std::set<std::string> Found;
    for (const auto& Entry : After) Found.insert(Entry.first);
    EXPECT_EQ(Found, Names);
  }
}

TEST_F(SavingCharacters, AMissingFolderIsReported) {
  TSession S;
  S.Generate(kLT, "L", {0, 0, 2, 3});
  const std::string Error = SaveError(S.Table, Folder / "gone");
  ASSERT_NE(Error, "");
  EXPECT_NE(Error.find("NEURAL.DAT"), std::string::npos);
  EXPECT_NE(Error.find("No such file or directory"), std::string::npos);
}

}  // namespace
