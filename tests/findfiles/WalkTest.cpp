#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FindFiles.h"
#include "TreeFixture.h"

namespace {

using Paths = std::vector<std::string>;

// The walk tests run twice: on the caller's thread, and with one worker per start folder while
// the caller runs its event loop.
class WalkTest : public ::testing::TestWithParam<bool> {
 protected:
  WalkTest() {
    Finder.SetThreadingOption(GetParam() ? toMultiple : toNone);
    Finder.OnMatch = [this](const std::string& path, const TSearchRec& sr) {
      Matches.push_back(path + sr.Name);
    };
  }

  void Run() {
    Finder.Execute();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Finder.Busy(); }, 20000));
  }

  TFindFiles Finder;
  Paths Matches;
};

TEST_P(WalkTest, NoStartFoldersIsAnErrorBeforeAnyEvent) {
  int events = 0;
  Finder.OnStart = Finder.OnStop = [&](QObject*) { ++events; };
  Finder.OnNewPath = [&](const std::string&) { ++events; };
  try {
    Finder.Execute();
    ADD_FAILURE() << "no error";
  } catch (const TFindFilesError& e) {
    EXPECT_STREQ(e.what(), "No paths specified!");
  }
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Finder.Filter(), Paths{"*.*"});
}

TEST_P(WalkTest, MaskMatchesNamesInEitherCaseOnly) {
  TTree tree{"a.gif", "B.Gif", "C.GIF", "d.gif.bak", "e.jpg"};
  Finder.SetFilter({"*.GIF"});
  Finder.SetSearchPaths({tree.Root()});
  Run();
  const Paths expected{"B.Gif", "C.GIF", "a.gif"};
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()), expected);
  EXPECT_EQ(tree.Relative(Matches), expected);
}

TEST_P(WalkTest, RecursiveEntersFoldersButNeverReportsThemAndSkipsDotFolders) {
  TTree tree{"top.gif", "pics.gif/inside.gif", ".cache/hidden.gif", "sub/deep/x.gif", "sub/y.txt"};
  Paths entered;
  Finder.OnChangeDir = [&](const std::string& path) { entered.push_back(path); };
  Finder.SetFilter({"*.gif"});
  Finder.SetSearchPaths({tree.Root()});
  Finder.SetRecursive(true);
  Run();
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()),
            (Paths{"pics.gif/inside.gif", "sub/deep/x.gif", "top.gif"}));
  // Folders are named without the trailing separator when entered.
  EXPECT_EQ(tree.Relative(entered), (Paths{"pics.gif", "sub", "sub/deep"}));
}

TEST_P(WalkTest, WithoutRecursiveFoldersAreEntriesLikeFiles) {
  TTree tree{"top.gif", "pics.gif/inside.gif", "sub/x.gif", "readme"};
  int entered = 0;
  Finder.OnChangeDir = [&](const std::string&) { ++entered; };
  Finder.SetSearchPaths({tree.Root()});
  Run();
  // The empty filter became the all-files mask; "." and ".." are never reported.
  EXPECT_EQ(Finder.Filter(), Paths{"*.*"});
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()), (Paths{"pics.gif", "readme", "sub", "top.gif"}));
  EXPECT_EQ(entered, 0);

  Finder.SetFilter({"*.gif"});
  Run();
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()), (Paths{"pics.gif", "top.gif"}));
}

TEST_P(WalkTest, EmptyFilterFindsEveryFileOfTheTree) {
  TTree tree{"a", "b.txt", "s/c.gif", "s/t/.d"};
  Finder.SetSearchPaths({tree.Root()});
  Finder.SetRecursive(true);
  Run();
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()), (Paths{"a", "b.txt", "s/c.gif", "s/t/.d"}));
}

TEST_P(WalkTest, StartFolderWithoutSeparatorListsItsParentByPrefix) {
  TTree tree{"DATA/inner.txt", "DATAfile.txt", "data2/x.txt", "other.txt"};
  Paths folders;
  Finder.OnMatch = [&](const std::string& path, const TSearchRec&) { folders.push_back(path); };
  Finder.SetSearchPaths({tree["DATA"]});
  Finder.SetRecursive(true);
  Run();
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()),
            (Paths{"DATA/inner.txt", "DATAfile.txt", "data2/x.txt"}));
  for (const std::string& path : Finder.FoundFiles())
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(Sorted(folders), Sorted(Paths{tree["DATA/"], tree["data2/"], tree.Root()}));
}

TEST_P(WalkTest, StartFolderTwiceMatchesTwiceButListsOnce) {
  TTree tree{"a.gif", "b.gif"};
  Finder.SetSearchPaths({tree.Root(), tree.Root()});
  Run();
  EXPECT_EQ(tree.Relative(Matches), (Paths{"a.gif", "a.gif", "b.gif", "b.gif"}));
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()), (Paths{"a.gif", "b.gif"}));
}

TEST_P(WalkTest, PathsDifferingOnlyInCaseAreListedOnce) {
  TTree tree{"a/x.gif", "A/X.GIF"};
  Finder.SetSearchPaths({tree["a/"], tree["A/"]});
  Run();
  EXPECT_EQ(Finder.FoundFiles().size(), 1u);
  EXPECT_EQ(Matches.size(), 2u);
}

TEST_P(WalkTest, LinkLoopsAreNotFollowedAndLinksToFilesAreFound) {
  TTree tree{"a/f.gif", "a/up -> ..", "a/self -> .", "a/lnk.gif -> f.gif", "a/gone.gif -> nowhere"};
  Paths entered;
  Finder.OnChangeDir = [&](const std::string& path) { entered.push_back(path); };
  Finder.SetFilter({"*.gif"});
  Finder.SetSearchPaths({tree.Root()});
  Finder.SetRecursive(true);
  Run();
  EXPECT_EQ(tree.Relative(Matches), (Paths{"a/f.gif", "a/gone.gif", "a/lnk.gif"}));
  EXPECT_EQ(tree.Relative(entered), Paths{"a"});
}

TEST_P(WalkTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string odd = "\xff\xfe-\xe9.gif";
  TTree tree{"s/" + odd};
  Finder.SetFilter({"*.gif"});
  Finder.SetSearchPaths({tree.Root()});
  Finder.SetRecursive(true);
  Run();
  ASSERT_EQ(Finder.FoundFiles(), Paths{tree["s/" + odd]});
  const int fd = open(Finder.FoundFiles()[0].c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
}

TEST_P(WalkTest, UnreadableFolderIsSkippedSilently) {
  TTree tree{"open/x.gif", "locked/secret.gif"};
  // Permissions do not bind the superuser, so the walk runs as an ordinary user then. The guard
  // gives back the user, the directory and the folder's permissions however the test ends.
  struct TAsOrdinaryUser {
    std::string Locked;
    uid_t Uid = geteuid();
    std::filesystem::path Cwd = std::filesystem::current_path();
    ~TAsOrdinaryUser() {
      if (Uid == 0 && geteuid() != 0 && seteuid(0) != 0) std::abort();
      std::filesystem::current_path(Cwd);
      chmod(Locked.c_str(), 0755);
    }
  } guard{tree["locked"]};
  chmod(tree["locked"].c_str(), 0);
  std::filesystem::current_path("/");
  if (guard.Uid == 0) {
    ASSERT_EQ(seteuid(65534), 0);
  }
  Paths entered;
  Finder.OnChangeDir = [&](const std::string& path) { entered.push_back(path); };
  Finder.SetSearchPaths({tree.Root()});
  Finder.SetRecursive(true);
  Run();
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()), Paths{"open/x.gif"});
  EXPECT_EQ(tree.Relative(entered), (Paths{"locked", "open"}));
}

// Relative start paths are resolved against the directory current when the search began; a
// path without any "/" is listed in that directory, whose entries get the folder "./".
TEST_P(WalkTest, RelativeStartFoldersWorkAtEveryDepth) {
  TTree tree{"pics/a.gif", "pics/sub/deeper/b.gif", "pics.gif", "other.gif"};
  const struct {
    const char* Start;
    Paths Found, Folders;
  } cases[] = {
      {"pics/", {"pics/a.gif", "pics/sub/deeper/b.gif"}, {"pics/", "pics/sub/deeper/"}},
      {"pics",
       {"./pics.gif", "./pics/a.gif", "./pics/sub/deeper/b.gif"},
       {"./", "./pics/", "./pics/sub/deeper/"}},
  };
  const std::filesystem::path cwd = std::filesystem::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Start);
    std::filesystem::current_path(tree.Root());
    Paths folders;
    Finder.OnMatch = [&](const std::string& path, const TSearchRec&) { folders.push_back(path); };
    Finder.SetFilter({"*.gif"});
    Finder.SetSearchPaths({c.Start});
    Finder.SetRecursive(true);
    Run();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(tree.Root()).parent_path());
    std::filesystem::current_path(cwd);
    EXPECT_EQ(Sorted(Finder.FoundFiles()), c.Found);
    EXPECT_EQ(Sorted(folders), c.Folders);
  }
}

// A malformed mask fails where it is tried on an entry. On the caller's thread the error leaves
// Execute from a start folder's own entries and is swallowed a sub-folder deep; a worker ends and
// reports it wherever it arises.
TEST_P(WalkTest, MalformedMaskFailsOnlyWhereItIsTried) {
  struct TCase {
    const char* What;
    std::initializer_list<std::string> Entries;
    bool FailsOnCaller, FailsInWorker;
  } cases[] = {
      {"empty start folder", {"empty/"}, false, false},
      {"every name matched by the mask before it", {"a.gif", "b.GIF"}, false, false},
      {"a name that reaches it", {"a.gif", "b.txt"}, true, true},
      {"a name that reaches it in a sub-folder", {"a.gif", "sub/b.txt"}, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTree tree(c.Entries);
    TFindFiles finder;
    finder.SetThreadingOption(Finder.ThreadingOption());
    finder.SetFilter({"*.gif", "[abc"});
    finder.SetSearchPaths({tree.Root()});
    finder.SetRecursive(true);
    bool started = false, stopped = false;
    finder.OnStart = [&](QObject*) { started = true; };
    finder.OnStop = [&](QObject*) { stopped = true; };
    std::string reported;
    finder.OnThreadError = [&](const std::string&, const std::string& message) {
      reported = message;
    };
    std::string raised;
    try {
      finder.Execute();
    } catch (const TMaskError& e) {
      raised = e.what();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.Busy(); }, 20000));

    const bool fails = GetParam() ? c.FailsInWorker : c.FailsOnCaller;
    const std::string error = GetParam() ? reported : raised;
    EXPECT_EQ(error, fails ? "'[abc' is an invalid mask at (1)" : "");
    EXPECT_TRUE(started);
    // Threaded, Execute has ended before any worker tries a mask.
    EXPECT_EQ(stopped, GetParam() || !fails);
  }
}

TEST_P(WalkTest, MatchEventGetsTheEntryWithItsDetails) {
  TTree tree{".hidden.gif", "dir.gif/", "ro.gif"};
  chmod(tree["ro.gif"].c_str(), 0444);
  std::vector<TSearchRec> recs;
  Finder.OnMatch = [&](const std::string&, const TSearchRec& sr) { recs.push_back(sr); };
  Finder.SetFilter({"*.gif"});
  Finder.SetSearchPaths({tree.Root()});
  Run();
  ASSERT_EQ(recs.size(), 3u);
  std::sort(recs.begin(), recs.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
  EXPECT_EQ(recs[0].Name, ".hidden.gif");
  EXPECT_TRUE(recs[0].Has(faHidden));
  EXPECT_FALSE(recs[0].IsDirectory());
  EXPECT_FALSE(recs[0].Has(faReadOnly));
  EXPECT_EQ(recs[0].Size, 4);
  EXPECT_NEAR(double(recs[0].Time), double(time(nullptr)), 60.0);
  EXPECT_TRUE(recs[1].IsDirectory());
  EXPECT_FALSE(recs[1].Has(faHidden));
  EXPECT_EQ(recs[2].Name, "ro.gif");
  EXPECT_TRUE(recs[2].Has(faReadOnly));
  EXPECT_FALSE(recs[2].Has(faHidden));
}

INSTANTIATE_TEST_SUITE_P(Walk, WalkTest, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? "Threaded" : "OnCallerThread";
});

}  // namespace
