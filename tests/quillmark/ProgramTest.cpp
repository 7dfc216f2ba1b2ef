// The program as its user starts it: --help and --version without a window system, and where
// the data files go without --data-dir (the executable's folder while its user can write there,
// else the data home, made by the first Save).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "../common/OrdinaryUser.h"
#include "DataFolder.h"
#include "Version.h"

namespace fs = std::filesystem;

namespace {

// Standard output of a shell command line; Status gets its exit status.
std::string Output(const std::string& Command, int* Status = nullptr) {
  std::string Text;
  FILE* Pipe = ::popen(Command.c_str(), "r");
  if (!Pipe) return "no pipe";
  char Buffer[256];
  for (size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
    Text.append(Buffer, Got);
  const int Ended = ::pclose(Pipe);
  if (Status) *Status = WIFEXITED(Ended) ? WEXITSTATUS(Ended) : -1;
  return Text;
}

mode_t ModeOf(const fs::path& Path) {
  struct stat Status {};
  return ::stat(Path.c_str(), &Status) == 0 ? Status.st_mode & 07777 : 0;
}

}  // namespace

// No display and no platform named: a window system looked for would end the program.
TEST(QuillmarkProgram, HelpAndVersionNeedNoWindowSystem) {
  const std::string Program = std::string("env -i '") + QUILLMARK_EXECUTABLE + "' ";
  const std::string Folder = fs::path(QUILLMARK_EXECUTABLE).parent_path().string() + "/";
  int Status = -1;
  EXPECT_EQ(Output(Program + "--version 2>&1", &Status),
            std::string("quillmark ") + kVersion + "\n");
  EXPECT_EQ(Status, 0);
  const std::string Help = Output(Program + "--help a.gif 2>&1", &Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(
      Help.rfind("Usage: quillmark [--data-dir DIR] [--labels-dir DIR] [--ink RULE] [--help]\n", 0),
      0u)
      << Help;
  // The build tree's folder is writable, so the data files lie there.
  const std::string End = "Data folder: " + Folder + "\n";
  EXPECT_EQ(Help.substr(Help.size() - std::min(Help.size(), End.size())), End) << Help;
  // --data-dir names the folder in use.
  QTemporaryDir Data;
  EXPECT_NE(Output(Program + "--help --data-dir '" + Data.path().toStdString() + "'")
                .find("Data folder: " + Data.path().toStdString() + "/\n"),
            std::string::npos);
}

TEST(DataHome, ChosenOnlyWhenTheExecutablesFolderCannotBeWritten) {
  QTemporaryDir Temporary;
  const fs::path Writable = Temporary.path().toStdString();
  // A folder that is not there cannot be written, by the superuser neither.
  const fs::path Unwritable = Writable / "missing";
  const passwd* User = ::getpwuid(::getuid());
  ASSERT_NE(User, nullptr);
  const fs::path PasswordHome = User->pw_dir;
  struct TCase {
    const char* Name;
    fs::path ExeFolder;
    const char* XdgDataHome;
    const char* Home;
    fs::path Chosen;
  };
  const TCase Cases[] = {
      {"writable", Writable, "/data", "/home/u", Writable},
      {"data home variable", Unwritable, "/data", "/home/u", "/data/quillmark"},
      {"no variable", Unwritable, nullptr, "/home/u", "/home/u/.local/share/quillmark"},
      // The variable is ignored unless it is an absolute path.
      {"empty variable", Unwritable, "", "/home/u", "/home/u/.local/share/quillmark"},
      {"relative variable", Unwritable, "data", "/home/u", "/home/u/.local/share/quillmark"},
      // Without HOME, the home folder of the password database.
      {"no home", Unwritable, nullptr, nullptr, PasswordHome / ".local/share/quillmark"},
      {"empty home", Unwritable, nullptr, "", PasswordHome / ".local/share/quillmark"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(ChooseDataFolder(Case.ExeFolder, Case.XdgDataHome, Case.Home), Case.Chosen);
  }
}

TEST(DataHome, MadeForItsUserAloneOrRefusedWithTheReason) {
  QTemporaryDir Temporary;
  const fs::path Root = Temporary.path().toStdString();
  const fs::path Folder = Root / "home/.local/share/quillmark";
  fs::create_directories(Root / "home");
  ASSERT_EQ(::chmod((Root / "home").c_str(), 0751), 0);
  MakeDataFolder(Folder);
  EXPECT_EQ(ModeOf(Root / "home"), 0751u) << "a folder that was there keeps its mode";
  for (const fs::path& Made : {Root / "home/.local", Root / "home/.local/share", Folder})
    EXPECT_EQ(ModeOf(Made), 0700u) << Made;
  MakeDataFolder(Folder);  // there already

  std::ofstream(Root / "file") << "x";
  for (const fs::path& Blocked : {Root / "file", Root / "file/quillmark"}) {
    SCOPED_TRACE(Blocked);
    try {
      MakeDataFolder(Blocked);
      ADD_FAILURE() << "made";
    } catch (const std::runtime_error& Error) {
      EXPECT_EQ(std::string(Error.what()),
                "Cannot create folder \"" + Blocked.string() + "\": Not a directory");
    }
  }
}

// A copy of the program in a folder that its user may not write, as under /usr/bin: --help
// names the data home, the first Save makes it and writes there, and the next start loads from
// it; nothing is written beside the program.
TEST(DataHome, ReadOnlyProgramSavesIntoTheDataHomeAndLoadsFromItAtTheNextStart) {
  QTemporaryDir Temporary;
  const fs::path Root = Temporary.path().toStdString();
  const fs::path Bin = Root / "bin";
  const fs::path Home = Root / "home";
  fs::create_directories(Bin);
  fs::create_directories(Home);
  fs::copy_file(QUILLMARK_EXECUTABLE, Bin / "quillmark");
  fs::copy_file(SAVE_ONCE_EXECUTABLE, Bin / "quillmark_save_once");
  {
    std::ofstream Picture(Root / "l.pbm");  // an L, 2 wide and 3 high
    Picture << "P1\n2 3\n1 0\n1 0\n1 1\n";
  }
  ASSERT_EQ(::chmod(Bin.c_str(), 0555), 0);

  // A clean environment, so that no XDG_DATA_HOME of the caller's counts.
  const std::string Run =
      "env -i HOME='" + Home.string() + "' QT_QPA_PLATFORM=offscreen '" + Bin.string() + "/";
  const std::string Shown = AsOrdinaryUser(Root, [&] {
    // One after the other: the second start loads what the first saved.
    std::string Text = Output(Run + "quillmark' --help") + "--\n";
    Text += Output(Run + "quillmark_save_once' '" + (Root / "l.pbm").string() + "'") + "--\n";
    return Text + Output(Run + "quillmark_save_once'");
  });
  const fs::path DataHome = Home / ".local/share/quillmark";
  const std::string Folder = DataHome.string() + "/";
  const std::string HelpEnd = "Data folder: " + Folder + "\n--\n";
  ASSERT_NE(Shown.find(HelpEnd), std::string::npos) << Shown;
  EXPECT_EQ(
      Shown.substr(Shown.find(HelpEnd) + HelpEnd.size()),
      "folder " + Folder + "\nloaded \nsaved 1, boxes: \n--\nfolder " + Folder + "\nloaded L\n");
  for (const char* Name : {"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}) {
    EXPECT_TRUE(fs::is_regular_file(DataHome / Name)) << Name;
    EXPECT_FALSE(fs::exists(Bin / Name)) << Name;
  }
  EXPECT_EQ(ModeOf(DataHome), 0700u);
  ::chmod(Bin.c_str(), 0755);  // so that the temporary folder can be removed
}
