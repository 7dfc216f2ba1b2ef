#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <mutex>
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

  // The wait ends as soon as the walk does; its bound is generous for a busy machine, on which
  // the deepest walk below has taken over 20 s.
  void Run() {
    Finder.Execute();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Finder.Busy(); }, 120000));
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

// One walk of a tree per row: what the finder lists, what OnMatch reports (path and name) and
// which folders OnChangeDir enters, all relative to the tree's root and sorted. Start folders are
// relative to the root too; an empty filter is the all-files mask. The rows share one finder, so
// each also checks that a walk forgets the one before.
TEST_P(WalkTest, WalkFindsReportsAndEntersWhatFilterAndStartFoldersSelect) {
  const struct {
    const char* What;
    std::initializer_list<std::string> Entries;
    Paths Filter, Starts;
    bool Recursive;
    Paths Found, Matched, Entered;
  } cases[] = {
      {"a mask matches names in either case only",
       {"a.gif", "B.Gif", "C.GIF", "d.gif.bak", "e.jpg"},
       {"*.GIF"},
       {""},
       false,
       {"B.Gif", "C.GIF", "a.gif"},
       {"B.Gif", "C.GIF", "a.gif"},
       {}},
      // Folders are named without the trailing separator when entered.
      {"recursive enters folders but never reports them, and skips dot folders",
       {"top.gif", "pics.gif/inside.gif", ".cache/hidden.gif", "sub/deep/x.gif", "sub/y.txt"},
       {"*.gif"},
       {""},
       true,
       {"pics.gif/inside.gif", "sub/deep/x.gif", "top.gif"},
       {"pics.gif/inside.gif", "sub/deep/x.gif", "top.gif"},
       {"pics.gif", "sub", "sub/deep"}},
      // "." and ".." are never reported.
      {"without recursive, folders are entries like files",
       {"top.gif", "pics.gif/inside.gif", "sub/x.gif", "readme"},
       {},
       {""},
       false,
       {"pics.gif", "readme", "sub", "top.gif"},
       {"pics.gif", "readme", "sub", "top.gif"},
       {}},
      {"without recursive, folders are matched by the mask like files",
       {"top.gif", "pics.gif/inside.gif", "sub/x.gif", "readme"},
       {"*.gif"},
       {""},
       false,
       {"pics.gif", "top.gif"},
       {"pics.gif", "top.gif"},
       {}},
      {"an empty filter finds every file of the tree",
       {"a", "b.txt", "s/c.gif", "s/t/.d"},
       {},
       {""},
       true,
       {"a", "b.txt", "s/c.gif", "s/t/.d"},
       {"a", "b.txt", "s/c.gif", "s/t/.d"},
       {"s", "s/t"}},
      {"a start folder twice matches twice but lists once",
       {"a.gif", "b.gif"},
       {},
       {"", ""},
       false,
       {"a.gif", "b.gif"},
       {"a.gif", "a.gif", "b.gif", "b.gif"},
       {}},
      // Also when their folder is searched twice.
      {"paths differing only in case are different files",
       {"Pic.gif", "pic.GIF", "a/x.gif", "A/X.GIF"},
       {"*.gif"},
       {"", "", "a/", "A/"},
       false,
       {"A/X.GIF", "Pic.gif", "a/x.gif", "pic.GIF"},
       {"A/X.GIF", "Pic.gif", "Pic.gif", "a/x.gif", "pic.GIF", "pic.GIF"},
       {}},
      {"link loops are not followed and links to files are found",
       {"a/f.gif", "a/up -> ..", "a/self -> .", "a/lnk.gif -> f.gif", "a/gone.gif -> nowhere"},
       {"*.gif"},
       {""},
       true,
       {"a/f.gif", "a/gone.gif", "a/lnk.gif"},
       {"a/f.gif", "a/gone.gif", "a/lnk.gif"},
       {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TTree tree(c.Entries);
    Paths starts;
    for (const std::string& start : c.Starts) starts.push_back(tree[start]);
    std::mutex mutex;  // OnChangeDir runs on a worker's thread
    Paths entered;
    Finder.OnChangeDir = [&](const std::string& path) {
      std::lock_guard lock(mutex);
      entered.push_back(path);
    };
    Matches.clear();
    Finder.SetFilter(c.Filter);
    Finder.SetSearchPaths(starts);
    Finder.SetRecursive(c.Recursive);
    Run();
    EXPECT_EQ(Finder.Filter(), c.Filter.empty() ? Paths{"*.*"} : c.Filter);
    EXPECT_EQ(tree.Relative(Finder.FoundFiles()), c.Found);
    EXPECT_EQ(tree.Relative(Matches), c.Matched);
    EXPECT_EQ(tree.Relative(entered), c.Entered);
  }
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
  tree.ChmodFolder("locked", 0);
  TAsOrdinaryUser user;
  ASSERT_FALSE(user.Failed());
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

// The walk holds no folder open while it descends, so a chain deeper than the open-file limit
// is walked to its end (1,200 short names still fit into one path).
TEST_P(WalkTest, ChainDeeperThanTheOpenFileLimitIsWalkedWhole) {
  std::vector<std::string> entries;
  std::string chain;
  for (int depth = 1; depth <= 1200; ++depth) {
    chain += "d/";
    if (depth == 1 || depth % 400 == 0) entries.push_back(chain + "p.gif");
  }
  TTree tree(entries);
  Finder.SetFilter({"*.gif"});
  Finder.SetSearchPaths({tree.Root()});
  Finder.SetRecursive(true);
  {
    struct TFileLimit {
      rlimit Old{};
      bool Set = getrlimit(RLIMIT_NOFILE, &Old) == 0;
      ~TFileLimit() {
        if (Set) setrlimit(RLIMIT_NOFILE, &Old);
      }
    } limit;
    ASSERT_TRUE(limit.Set);
    rlimit low = limit.Old;
    low.rlim_cur = std::min<rlim_t>(low.rlim_cur, 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    Run();
  }
  EXPECT_EQ(tree.Relative(Finder.FoundFiles()), Sorted(entries));
}

INSTANTIATE_TEST_SUITE_P(Walk, WalkTest, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? "Threaded" : "OnCallerThread";
});

// Both modes walk with the same walker, so one tree gives the same events and paths: a folder
// that can be listed but not entered is reported to OnChangeDir and passed over, a link to a
// folder is not followed, and names that are not UTF-8 keep their bytes. The walk on the caller's
// thread makes each sub-folder the current directory; workers leave it alone.
TEST(WalkModes, SameTreeGivesTheSameResultsInBothModes) {
  const std::string odd = "\xff\xfe-\xe9";
  TTree tree{"top.gif",      "shut/inside.gif",        "real/r.gif",
             "link -> real", odd + "/" + odd + ".gif", "sub/deep/s.gif"};
  tree.ChmodFolder("shut", 0644);
  TAsOrdinaryUser user;
  ASSERT_FALSE(user.Failed());

  struct TResult {
    Paths Found, Matched, Entered;
  };
  std::vector<TResult> results;
  for (const TThreadingOption mode : {toNone, toMultiple}) {
    SCOPED_TRACE(mode == toNone ? "unthreaded" : "threaded");
    TFindFiles finder;
    finder.SetThreadingOption(mode);
    finder.SetFilter({"*.gif"});
    finder.SetSearchPaths({tree.Root()});
    finder.SetRecursive(true);
    TResult result;
    std::mutex mutex;  // OnChangeDir runs on a worker's thread
    Paths wrongDirectory;
    finder.OnChangeDir = [&](const std::string& path) {
      std::lock_guard lock(mutex);
      result.Entered.push_back(path);
      if (mode != toNone && std::filesystem::current_path() != "/") wrongDirectory.push_back(path);
    };
    finder.OnMatch = [&](const std::string& path, const TSearchRec& sr) {
      std::lock_guard lock(mutex);
      result.Matched.push_back(path + sr.Name);
      // Unthreaded, a sub-folder is the current directory while its entries are examined (and
      // stays so after it, so the check leaves out the start folder's own entries).
      if (mode == toNone && path == tree.Root()) return;
      const std::filesystem::path expected = mode == toNone ? path.substr(0, path.size() - 1) : "/";
      if (std::filesystem::current_path() != expected) wrongDirectory.push_back(path + sr.Name);
    };
    finder.Execute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.Busy(); }, 20000));
    EXPECT_EQ(std::filesystem::current_path(), "/");
    EXPECT_EQ(wrongDirectory, Paths{});
    result.Found = tree.Relative(finder.FoundFiles());
    result.Matched = tree.Relative(result.Matched);
    result.Entered = tree.Relative(result.Entered);
    EXPECT_EQ(result.Found,
              Sorted(Paths{"top.gif", "real/r.gif", odd + "/" + odd + ".gif", "sub/deep/s.gif"}));
    EXPECT_EQ(result.Matched, result.Found);
    EXPECT_EQ(result.Entered, Sorted(Paths{"shut", "real", odd, "sub", "sub/deep"}));
    results.push_back(result);
  }
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].Found, results[1].Found);
  EXPECT_EQ(results[0].Matched, results[1].Matched);
  EXPECT_EQ(results[0].Entered, results[1].Entered);
}

}  // namespace
