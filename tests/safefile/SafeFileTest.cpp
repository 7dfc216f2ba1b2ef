// Every writer of both programs saves through one routine; each is run over the same obstacles
// that a user's folder, or somebody else's, may hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "../common/FillingDisk.h"
#include "../common/OrdinaryUser.h"
#include "CharTable.h"
#include "LearnerFile.h"
#include "SafeFile.h"
#include "Save.h"
#include "Store.h"
#include "Trainer.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty.
std::string ReadBytes(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& File, const std::string& Bytes) {
  std::ofstream(File, std::ios::binary) << Bytes;
}

// Every entry of a folder with what it holds: a link's text, a file's mode and bytes, or the
// kind of anything else.
std::map<std::string, std::string> Tree(const fs::path& Folder) {
  // Only the top level is listed; a folder inside shows as the word alone, without its contents.
  std::map<std::string, std::string> Entries;
  for (const auto& Entry : fs::directory_iterator(Folder)) {
    // The status is that of the link itself, so a dangling link is still listed as a link and not
    // as something missing.
    const fs::file_status Status = fs::symlink_status(Entry.path());
    std::string& What = Entries[Entry.path().filename().string()];
    if (fs::is_symlink(Status))
      What = "link " + fs::read_symlink(Entry.path()).string();
    else if (fs::is_regular_file(Status))
      What = std::to_string(static_cast<int>(Status.permissions())) + " " + ReadBytes(Entry.path());
    else
      What = fs::is_directory(Status) ? "folder" : "other";
  }
  return Entries;
}

// One writer of the programs: it saves to Target and returns its error text, empty on success.
struct TWriter {
  const char* Name;
  const char* FixedName;  // the one name the writer writes, or nullptr for any name
  std::function<std::string(const fs::path& Target)> Save;
  std::string Bytes;  // what a save writes
};

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and test name keep tests that run at the same time out of each other's
    // folder.
    Folder = fs::temp_directory_path() /
             ("safefile_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    // Set explicitly because the umask may have narrowed the mode at creation. With the folder
    // open to all, a refusal comes from the obstacle of the case.
    fs::permissions(Folder, fs::perms::all);
    ::umask(022);
  }
  void TearDown() override {
    // Done here as well, so that a test that stops early does not leave the full disk to the next
    // one.
    TSafeFile::WriteCall = ::write;
    // Entries cannot be removed from a folder its owner may not write to.
    fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Folder);
  }
  void ClearFolder() {
    fs::permissions(Folder, fs::perms::all);
    // A link is removed itself; what it points to is not followed.
    for (const auto& Entry : fs::directory_iterator(Folder)) fs::remove_all(Entry.path());
  }

  // Brings the savers under one signature by turning their different exceptions into text. The
  // functions use the fixture's Trainer and Characters, so the list must not outlive the fixture.
  // Building it uses Folder for a moment, so call it before laying out a case.
  std::vector<TWriter> Writers() {
    std::vector<TWriter> List;
    List.push_back({"one file", nullptr,
                    [](const fs::path& Target) {
                      try {
                        SaveFile(Target, "test,losses\r\n1,3\r\n");
                      } catch (const std::system_error& Error) {
                        return std::string(Error.what());
                      }
                      return std::string();
                    },
                    "test,losses\r\n1,3\r\n"});
    Trainer.Start(5);
    // No test runs the trainer further, so each later save must give the same bytes as the
    // snapshot encoded below.
    for (int Cycle = 0; Cycle < 130; ++Cycle) Trainer.RunCycle();
    List.push_back({"learner file", nullptr,
                    [this](const fs::path& Target) {
                      try {
                        SaveLearner(Trainer, Target.string());
                      } catch (const tLearnerFileError& Error) {
                        return std::string(Error.what());
                      }
                      return std::string();
                    },
                    EncodeLearner(Trainer.Snapshot())});
    // A store of one 1 x 1 character, which the training files follow.
    const std::string Store("I\1\0\0\0\1\0\0\0\1\0\0\0", 13);
    WriteBytes(Folder / "NEURAL.DAT", Store);
    ReadStore(Characters, Folder);
    fs::remove(Folder / "NEURAL.DAT");
    List.push_back({"character store", "NEURAL.DAT",
                    [this](const fs::path& Target) {
                      try {
                        // This saver takes a folder and picks the file name itself, hence the
                        // fixed name above.
                        SaveCharacters(Characters, Target.parent_path());
                      } catch (const std::system_error& Error) {
                        return std::string(Error.what());
                      }
                      return std::string();
                    },
                    Store});
    return List;
  }

  fs::path Folder;
  // Must stand before Trainer, which is built from it: members are initialised in order of
  // declaration.
  tTrainerView View;
  tTrainer Trainer{View};
  TCharacterTable Characters;
};

TEST_F(SafeFileTest, EveryWriterWritesThroughLinksAndKeepsTheMode) {
  for (const TWriter& Writer : Writers()) {
    const std::string Name = Writer.FixedName ? Writer.FixedName : "out";
    const struct {
      const char* Name;
      std::function<void()> Make;
      // Empty means the file called Name itself.
      const char* Written;  // the file that gets the bytes
    } Cases[] = {
        {"no file", [] {}, ""},
        {"link",
         [&] {
           // The link's text is relative, so it must be resolved from the link's folder and not
           // from the working directory.
           fs::create_symlink("real", Folder / Name);
           WriteBytes(Folder / "real", "old");
         },
         "real"},
        {"link chain",
         [&] {
           fs::create_symlink("mid", Folder / Name);
           fs::create_symlink("real", Folder / "mid");
           WriteBytes(Folder / "real", "old");
         },
         "real"},
        {"dangling link", [&] { fs::create_symlink("real", Folder / Name); }, "real"},
        {"file of mode 0600",
         [&] {
           WriteBytes(Folder / Name, "old");
           fs::permissions(Folder / Name, fs::perms::owner_read | fs::perms::owner_write);
         },
         ""},
        {"file of mode 0640",
         [&] {
           WriteBytes(Folder / Name, "old");
           fs::permissions(Folder / Name,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         },
         ""},
        // Names that earlier builds gave their temporary files, taken by somebody else.
        {"planted temporary names",
         [&] {
           // A writer that opened one of these links would spoil the victim, and one that replaced
           // a link would lose it. The comparison of the whole folder shows both.
           WriteBytes(Folder / "victim", "victim");
           fs::create_symlink("victim", Folder / (Name + ".saving"));
           fs::create_symlink("victim",
                              Folder / ("." + Name + ".tmp" + std::to_string(::getpid())));
           WriteBytes(Folder / (Name + ".new"), "the user's own");
         },
         ""},
    };
    for (const auto& Case : Cases) {
      SCOPED_TRACE(std::string(Writer.Name) + ", " + Case.Name);
      ClearFolder();
      Case.Make();
      // Taken after the obstacles are laid and before the save, so it holds what must survive.
      std::map<std::string, std::string> Expected = Tree(Folder);
      const std::string Written = *Case.Written ? Case.Written : Name;
      // A file that is there keeps its mode; a new one gets 0666 less the umask of 022.
      const auto Old = Expected.find(Written);
      // Tree gives modes in decimal: 0644 is 6 * 64 + 4 * 8 + 4 = 420. Likewise a file of mode
      // 0600 shows as 384 and must still do so afterwards.
      const std::string Mode =
          Old != Expected.end() ? Old->second.substr(0, Old->second.find(' ')) : "420";
      ASSERT_EQ(Writer.Save(Folder / Name), "");
      std::map<std::string, std::string> After = Tree(Folder);
      // The bytes start after the first blank and may hold blanks themselves. If the entry is
      // missing, npos + 1 wraps to 0 and the check fails without throwing.
      EXPECT_EQ(After[Written].substr(After[Written].find(' ') + 1), Writer.Bytes);
      EXPECT_EQ(After[Written].substr(0, After[Written].find(' ')), Mode);
      // Quillmark's training files come with its store.
      After.erase("NEURAL.TXT");
      After.erase("ROWCOL.TXT");
      After.erase(Written);
      Expected.erase(Written);
      // With the written file taken out of both, links, bystanders and their modes must match, and
      // a leftover temporary file would show as an extra entry.
      EXPECT_EQ(After, Expected);
    }
  }
}

// The temporary name stays within the system's limit however long the target's name is.
TEST_F(SafeFileTest, ANameOfTheLongestLengthIsSaved) {
  // 255 bytes is the usual limit for one file name on Linux, so a temporary name made by adding to
  // this one would be refused.
  const std::string Name(255, 'n');
  for (const TWriter& Writer : Writers()) {
    if (Writer.FixedName) continue;
    SCOPED_TRACE(Writer.Name);
    ClearFolder();
    ASSERT_EQ(Writer.Save(Folder / Name), "");
    EXPECT_EQ(ReadBytes(Folder / Name), Writer.Bytes);
    // One entry means that no temporary file was left.
    EXPECT_EQ(Tree(Folder).size(), 1u);
  }
}

// Each obstacle stops the save with the system's reason; whatever was there stays as it was,
// and nothing is left beside it.
TEST_F(SafeFileTest, EveryWriterRefusesWhatItCannotWriteAndLeavesAllAsItWas) {
  for (const TWriter& Writer : Writers()) {
    const std::string Name = Writer.FixedName ? Writer.FixedName : "out";
    const struct {
      const char* Name;
      std::function<void()> Make;
      const char* Reason;
      bool AsUser;  // needs an ordinary user's permissions
    } Cases[] = {
        {"protected file",
         [&] {
           // The folder stays writable, so the system would allow the file to be replaced by a
           // rename. The refusal has to come from respect for the file's own mode.
           WriteBytes(Folder / Name, "old");
           fs::permissions(Folder / Name, fs::perms::owner_read | fs::perms::group_read);
         },
         "Permission denied", true},
        {"read-only folder",
         [&] {
           // The file has to be made before the folder loses its write permission.
           WriteBytes(Folder / Name, "old");
           fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
         },
         "Permission denied", true},
        {"full file system",
         [&] {
           WriteBytes(Folder / Name, "old");
           // Less than the 13 bytes of the store, so its save breaks off partway. Set anew for
           // each writer, since a save uses it up.
           WriteBudget = 3;
           TSafeFile::WriteCall = WriteUntilFull;
         },
         "No space left on device", false},
        {"pipe", [&] { ::mkfifo((Folder / Name).c_str(), 0666); }, "Not a regular file", false},
        {"folder", [&] { fs::create_directory(Folder / Name); }, "Is a directory", false},
        {"link to itself", [&] { fs::create_symlink(Name, Folder / Name); },
         "Too many levels of symbolic links", false},
    };
    for (const auto& Case : Cases) {
      SCOPED_TRACE(std::string(Writer.Name) + ", " + Case.Name);
      ClearFolder();
      Case.Make();
      const std::map<std::string, std::string> Before = Tree(Folder);
      const fs::path Target = Folder / Name;
      // The superuser passes permission checks, so under that account the first two cases would
      // not be refused.
      const std::string Error = Case.AsUser
                                    ? AsOrdinaryUser(Folder, [&] { return Writer.Save(Target); })
                                    : Writer.Save(Target);
      // The hook is shared by all saves; left in place, it would make the next cases fail for the
      // wrong reason.
      TSafeFile::WriteCall = ::write;
      // Only the system's reason is looked for, as each writer may put its own words around it.
      EXPECT_NE(Error.find(Case.Reason), std::string::npos) << Error;
      // Gives the owner back the rights that a read-only case took away. Tree does not record the
      // mode of the folder itself, so the comparison is not affected.
      fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
      EXPECT_EQ(Tree(Folder), Before);
    }
  }
}

TEST_F(SafeFileTest, ReadingTakesPlainFilesOfBoundedSizeOnly) {
  WriteBytes(Folder / "small", "12345");
  fs::create_symlink("small", Folder / "link");
  ::mkfifo((Folder / "pipe").c_str(), 0666);
  // The bound is inclusive: five bytes pass with a limit of 5 and are refused with 4 below.
  EXPECT_EQ(ReadFile(Folder / "small", 5), "12345");
  EXPECT_EQ(ReadFile(Folder / "link", 5), "12345");
  EXPECT_EQ(ReadFile(Folder / "small", 100), "12345");
  const struct {
    fs::path File;
    std::size_t Largest;
    const char* Reason;
  } Refused[] = {
      {Folder / "small", 4, "File too large"},
      {Folder / "pipe", 100, "Not a regular file"},  // would block in open
      {"/dev/zero", 100, "Not a regular file"},      // would never end
      {Folder, 100, "Is a directory"},
      {Folder / "none", 100, "No such file or directory"},
  };
  for (const auto& Case : Refused) {
    try {
      ReadFile(Case.File, Case.Largest);
      // Reached only if the read did not throw; the failure is noted and the remaining cases still
      // run.
      ADD_FAILURE() << Case.File << " read";
    } catch (const std::system_error& Error) {
      // The whole text is compared, so the path as given and the system's reason must both be
      // there.
      EXPECT_EQ(std::string(Error.what()),
                "Cannot open file \"" + Case.File.string() + "\": " + Case.Reason);
    }
  }
}

TEST_F(SafeFileTest, ANewFileIsCreatedBesideNothingAndGoneWhenItsWriteFails) {
  CreateNewFile(Folder / "new", "bytes");
  SyncFolder(Folder);
  EXPECT_EQ(ReadBytes(Folder / "new"), "bytes");
  WriteBytes(Folder / "old", "mine");
  fs::create_symlink("old", Folder / "link");
  fs::create_symlink("nowhere", Folder / "dangling");
  const std::map<std::string, std::string> Before = Tree(Folder);
  for (const char* Name : {"new", "old", "link", "dangling"}) {
    try {
      CreateNewFile(Folder / Name, "other");
      ADD_FAILURE() << Name << " written";
    } catch (const std::system_error& Error) {
      EXPECT_EQ(std::string(Error.what()),
                "Cannot create file \"" + (Folder / Name).string() + "\": File exists");
    }
  }
  EXPECT_EQ(Tree(Folder), Before);
  WriteBudget = 3;
  TSafeFile::WriteCall = WriteUntilFull;
  try {
    CreateNewFile(Folder / "full", "too long");
    ADD_FAILURE() << "written on a full disk";
  } catch (const std::system_error& Error) {
    EXPECT_EQ(std::string(Error.what()),
              "Cannot write file \"" + (Folder / "full").string() + "\": No space left on device");
  }
  EXPECT_EQ(Tree(Folder), Before);
}

}  // namespace
