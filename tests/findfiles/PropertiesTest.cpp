#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "DirListing.h"
#include "FindFiles.h"
#include "TreeFixture.h"

namespace {

using Paths = std::vector<std::string>;

TEST(FindFilesProperties, StartEmptyWithoutTimer) {
  TFindFiles finder;
  EXPECT_TRUE(finder.SearchSpec().Empty());
  EXPECT_TRUE(finder.Filter().empty());
  EXPECT_TRUE(finder.SearchPaths().empty());
  EXPECT_EQ(finder.PeriodicUpdate(), puNone);
  EXPECT_EQ(finder.UpdateInterval(), 0);
  EXPECT_EQ(finder.UpdateOnEveryCount(), 0);
  EXPECT_FALSE(finder.Recursive());
  EXPECT_EQ(finder.ThreadingOption(), toNone);
  EXPECT_EQ(finder.findChild<QTimer*>(), nullptr);
}

TEST(FindFilesProperties, SearchSpecAnyFileStandsForAllAndIsClearedWhenDropped) {
  TFindFiles finder;
  finder.SetSearchSpec({faHidden, faAnyFile});
  EXPECT_EQ(finder.SearchSpec(), TSearchSpec::All());
  finder.SetSearchSpec({faHidden});
  EXPECT_TRUE(finder.SearchSpec().Empty());
  finder.SetSearchSpec({faHidden});
  EXPECT_EQ(finder.SearchSpec(), TSearchSpec{faHidden});
}

TEST(FindFilesProperties, EveryAndACountOfOneImplyEachOther) {
  TFindFiles finder;
  finder.SetUpdateOnEveryCount(1);
  EXPECT_EQ(finder.PeriodicUpdate(), puEvery);

  finder.SetPeriodicUpdate(puCount);
  finder.SetUpdateOnEveryCount(5);
  finder.SetPeriodicUpdate(puEvery);
  EXPECT_EQ(finder.UpdateOnEveryCount(), 1);
}

TEST(FindFilesProperties, TimerIsMadeOnDemandAndKeepsAnIntervalSetBefore) {
  TFindFiles fresh;
  fresh.SetPeriodicUpdate(puTimer);
  EXPECT_EQ(fresh.UpdateInterval(), 1000);
  ASSERT_NE(fresh.findChild<QTimer*>(), nullptr);
  EXPECT_EQ(fresh.findChild<QTimer*>()->interval(), 1000);

  TFindFiles early;
  early.SetUpdateInterval(500);
  early.SetPeriodicUpdate(puTimer);
  EXPECT_EQ(early.UpdateInterval(), 500);
  EXPECT_EQ(early.findChild<QTimer*>()->interval(), 500);
  // An existing timer keeps its interval until its next tick.
  early.SetUpdateInterval(2000);
  EXPECT_EQ(early.findChild<QTimer*>()->interval(), 500);
}

// Whether the timer runs during a search: only from 1000 ms up and with OnProgress set.
TEST(FindFilesProperties, SearchStartsTheTimerOnlyWhenItCanReport) {
  TTree tree{"a"};
  struct TCase {
    int IntervalBefore;  // 0: none written before PeriodicUpdate
    bool HasProgress;
    bool Runs;
  } cases[] = {{0, true, true}, {500, true, false}, {0, false, false}, {1500, true, true}};
  for (const TCase& c : cases) {
    TFindFiles finder;
    if (c.IntervalBefore) finder.SetUpdateInterval(c.IntervalBefore);
    finder.SetPeriodicUpdate(puTimer);
    if (c.HasProgress) finder.OnProgress = [](const std::string&, const TSearchRec&) {};
    bool running = false;
    finder.OnStart = [&](QObject*) { running = finder.findChild<QTimer*>()->isActive(); };
    finder.SetSearchPaths({tree.Root()});
    finder.Execute();
    EXPECT_EQ(running, c.Runs) << c.IntervalBefore << " " << c.HasProgress;
    EXPECT_FALSE(finder.findChild<QTimer*>()->isActive());
  }
}

// A tick reports the entry listed most recently, then takes UpdateInterval; 0 stops the timer,
// and the next search does not start it again.
TEST(FindFilesProgress, TimerTickReportsTheCurrentEntry) {
  TTree tree{"only.gif"};
  TFindFiles finder;
  finder.SetPeriodicUpdate(puTimer);
  finder.SetUpdateInterval(0);
  Paths reports;
  finder.OnProgress = [&](const std::string& path, const TSearchRec& sr) {
    reports.push_back(path + sr.Name + " " + std::to_string(sr.Size));
  };
  // The walk blocks the event loop, so a handler has to let it run for a tick to arrive.
  finder.OnMatch = [](const std::string&, const TSearchRec&) { QTest::qWait(1400); };
  finder.SetSearchPaths({tree.Root()});
  finder.Execute();
  EXPECT_EQ(reports, Paths{tree["only.gif"] + " 4"});
  EXPECT_FALSE(finder.findChild<QTimer*>()->isActive());

  reports.clear();
  finder.Execute();
  EXPECT_EQ(reports, Paths{});
}

// An error raised by OnProgress in a tick leaves the search even when no entry follows the
// handler during which the tick came.
TEST(FindFilesProgress, TickErrorLeavesTheSearchWithoutAnEntryAfterIt) {
  TTree tree{"empty/"};
  const auto wait = [] { QTest::qWait(1200); };
  for (const char* during : {"OnStart", "OnNewPath"}) {
    SCOPED_TRACE(during);
    TFindFiles finder;
    finder.SetPeriodicUpdate(puTimer);
    finder.OnProgress = [](const std::string&, const TSearchRec&) {
      throw std::runtime_error("tick failed");
    };
    if (std::string(during) == "OnStart")
      finder.OnStart = [&](QObject*) { wait(); };
    else
      finder.OnNewPath = [&](const std::string&) { wait(); };
    bool stopped = false;
    finder.OnStop = [&](QObject*) { stopped = true; };
    finder.SetSearchPaths({tree["empty/"]});
    EXPECT_THROW(finder.Execute(), std::runtime_error);
    EXPECT_FALSE(stopped);
  }
}

TEST(FindFilesProgress, EveryReportsEachEntryBeforeItIsExamined) {
  TTree tree{"a.gif", "b.txt", "sub/c.gif"};
  TFindFiles finder;
  Paths log;
  finder.OnProgress = [&](const std::string&, const TSearchRec& sr) {
    log.push_back("P " + sr.Name);
  };
  finder.OnMatch = [&](const std::string&, const TSearchRec& sr) { log.push_back("M " + sr.Name); };
  finder.OnChangeDir = [&](const std::string&) { log.push_back("D"); };
  finder.SetPeriodicUpdate(puEvery);
  finder.SetFilter({"*.gif"});
  finder.SetSearchPaths({tree.Root()});
  finder.SetRecursive(true);
  finder.Execute();
  // Sub-folders count as entries too.
  ASSERT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s[0] == 'P'; }), 4);
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i][0] == 'M') {
      EXPECT_EQ(log[i - 1], "P " + log[i].substr(2));
    } else if (log[i][0] == 'D') {
      EXPECT_EQ(log[i - 1], "P sub");
    }
  }
}

// The countdown is not reset by a search, so the cadence runs on from one search to the next.
TEST(FindFilesProgress, CountReportsEveryNthEntryAcrossSearches) {
  TTree tree{"1", "2", "3", "4"};
  Paths order;
  {
    TDirListing listing(tree.Root());
    for (TSearchRec rec; listing.Next(rec);) order.push_back(rec.Name);
  }
  ASSERT_EQ(order.size(), 4u);

  TFindFiles finder;
  Paths reports;
  finder.OnProgress = [&](const std::string&, const TSearchRec& sr) { reports.push_back(sr.Name); };
  finder.SetPeriodicUpdate(puCount);
  finder.SetUpdateOnEveryCount(3);
  finder.SetSearchPaths({tree.Root()});
  finder.Execute();
  EXPECT_EQ(reports, Paths{order[2]});
  reports.clear();
  finder.Execute();  // one entry was listed after the last report
  EXPECT_EQ(reports, Paths{order[1]});
  reports.clear();
  finder.Execute();
  EXPECT_EQ(reports, (Paths{order[0], order[3]}));
}

TEST(FindFilesProgress, CountOfZeroOrLessNeverReports) {
  TTree tree{"1", "2", "3"};
  for (int count : {0, -1}) {
    TFindFiles finder;
    int reports = 0;
    finder.OnProgress = [&](const std::string&, const TSearchRec&) { ++reports; };
    finder.SetPeriodicUpdate(puCount);
    finder.SetUpdateOnEveryCount(count);
    finder.SetSearchPaths({tree.Root()});
    for (int i = 0; i < 3; ++i) finder.Execute();
    EXPECT_EQ(reports, 0) << count;
  }
}

// On the caller's thread an error in a handler leaves the search from a start folder, but is
// swallowed with the rest of the sub-folder it happened in.
TEST(FindFilesErrors, HandlerErrorLeavesTheSearchOnlyAtTheTopLevel) {
  TTree tree{"top.gif", "bad/x.gif", "bad/y.gif", "good/z.gif"};
  TFindFiles finder;
  bool stopped = false;
  finder.OnStop = [&](QObject*) { stopped = true; };
  finder.OnMatch = [](const std::string&, const TSearchRec& sr) {
    if (sr.Name != "z.gif") throw std::runtime_error("handler failed on " + sr.Name);
  };
  finder.SetSearchPaths({tree["bad/"], tree["good/"]});
  const std::filesystem::path cwd = std::filesystem::current_path();
  EXPECT_THROW(finder.Execute(), std::runtime_error);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(std::filesystem::current_path(), cwd);

  finder.SetSearchPaths({tree.Root()});
  finder.SetRecursive(true);
  finder.OnMatch = [](const std::string&, const TSearchRec& sr) {
    if (sr.Name == "x.gif" || sr.Name == "y.gif") throw std::runtime_error("in a sub-folder");
  };
  finder.Execute();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(tree.Relative(finder.FoundFiles()), (Paths{"good/z.gif", "top.gif"}));
  EXPECT_EQ(std::filesystem::current_path(), cwd);
}

}  // namespace
