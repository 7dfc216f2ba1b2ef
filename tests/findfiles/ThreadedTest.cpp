#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FindFiles.h"
#include "TreeFixture.h"

namespace {

using Paths = std::vector<std::string>;
using namespace std::chrono_literals;

bool WaitUntilIdle(const TFindFiles& finder) {
  return QTest::qWaitFor([&] { return !finder.Busy(); }, 20000);
}

TEST(ThreadedSearch, WorkersRunAtOnceAndReportOnTheMainThreadAfterStop) {
  TTree tree{"one/sub/a.gif", "one/b.gif", "two/sub/c.gif", "two/d.gif"};
  TFindFiles finder;
  finder.SetThreadingOption(toSingle);
  finder.SetFilter({"*.gif"});
  finder.SetSearchPaths({tree["one/"], tree["two/"]});
  finder.SetRecursive(true);

  // Each worker waits in OnChangeDir until the other has arrived there too, which only happens
  // when both run at the same time.
  std::mutex mutex;
  std::condition_variable arrived;
  int inside = 0;
  std::atomic<int> metTheOther = 0, onMainThread = 0, notIdle = 0;
  QThread* const mainThread = QThread::currentThread();
  finder.OnChangeDir = [&](const std::string&) {
    if (QThread::currentThread() == mainThread) ++onMainThread;
    if (QThread::currentThread()->priority() != QThread::IdlePriority) ++notIdle;
    std::unique_lock lock(mutex);
    ++inside;
    arrived.notify_all();
    if (arrived.wait_for(lock, 10s, [&] { return inside >= 2; })) ++metTheOther;
  };
  Paths log;
  finder.OnStop = [&](QObject*) { log.push_back("stop"); };
  finder.OnMatch = [&](const std::string& path, const TSearchRec& sr) {
    if (QThread::currentThread() != mainThread) ++onMainThread;
    log.push_back(path + sr.Name);
  };
  finder.Execute();
  ASSERT_TRUE(WaitUntilIdle(finder));

  EXPECT_EQ(metTheOther, 2);
  EXPECT_EQ(onMainThread, 0) << "OnChangeDir on the main thread or OnMatch off it";
  EXPECT_EQ(notIdle, 0);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "stop");
  EXPECT_EQ(tree.Relative(Paths(log.begin() + 1, log.end())), tree.Relative(finder.FoundFiles()));
  EXPECT_EQ(tree.Relative(finder.FoundFiles()),
            (Paths{"one/b.gif", "one/sub/a.gif", "two/d.gif", "two/sub/c.gif"}));
}

TEST(ThreadedSearch, WorkersKeepTheHandlersTheyWereGiven) {
  TTree tree{"a.gif", "b.gif"};
  TFindFiles finder;
  finder.SetThreadingOption(toMultiple);
  int first = 0, second = 0;
  finder.OnMatch = [&](const std::string&, const TSearchRec&) { ++first; };
  finder.SetSearchPaths({tree.Root()});
  finder.Execute();
  finder.OnMatch = [&](const std::string&, const TSearchRec&) { ++second; };
  finder.SetFilter({"none"});
  ASSERT_TRUE(WaitUntilIdle(finder));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(finder.FoundFiles().size(), 2u);
}

// A handler's error ends its worker only, and reaches the main thread through OnThreadError.
TEST(ThreadedSearch, HandlerErrorsEndTheirWorkerAndAreReported) {
  TTree tree{"dirs/sub/x.gif", "files/a.gif", "files/b.gif", "calm/c.gif", "calm/d.gif"};
  TFindFiles finder;
  finder.SetThreadingOption(toMultiple);
  finder.SetRecursive(true);
  finder.SetSearchPaths({tree["dirs/"], tree["files/"], tree["calm/"]});
  finder.OnChangeDir = [](const std::string&) { throw std::runtime_error("cannot enter"); };
  int filesMatched = 0;
  finder.OnMatch = [&](const std::string& path, const TSearchRec&) {
    if (path.ends_with("/files/")) {
      ++filesMatched;
      throw std::runtime_error("cannot match");
    }
  };
  Paths errors;
  QThread* const mainThread = QThread::currentThread();
  finder.OnThreadError = [&](const std::string& start, const std::string& message) {
    EXPECT_EQ(QThread::currentThread(), mainThread);
    errors.push_back(start + ": " + message);
  };
  finder.Execute();
  ASSERT_TRUE(WaitUntilIdle(finder));
  EXPECT_EQ(Sorted(errors),
            Sorted(Paths{tree["dirs/"] + ": cannot enter", tree["files/"] + ": cannot match"}));
  EXPECT_EQ(filesMatched, 1);
  EXPECT_EQ(tree.Relative(finder.FoundFiles()), (Paths{"calm/c.gif", "calm/d.gif"}));
}

// Without an event loop the workers wait at their first hand-over; destroying the finder must
// stop them without calling any handler afterwards.
TEST(ThreadedSearch, DestroyingTheFinderStopsItsWorkers) {
  TTree tree{"a/1.gif", "a/2.gif", "b/3.gif", "b/c/4.gif"};
  auto matches = std::make_shared<std::atomic<int>>(0);
  auto finder = std::make_unique<TFindFiles>();
  finder->SetThreadingOption(toMultiple);
  finder->SetRecursive(true);
  finder->SetSearchPaths({tree["a/"], tree["b/"]});
  finder->OnMatch = [matches](const std::string&, const TSearchRec&) { ++*matches; };
  finder->Execute();
  QThread::msleep(50);
  finder.reset();
  QTest::qWait(100);
  EXPECT_EQ(*matches, 0);
}

// OnMatch may stop the search or destroy the finder. The worker whose entry it handles is still
// on the stack then; nothing may touch it or the finder afterwards, and no handler is called again.
TEST(ThreadedSearch, MatchHandlerMayStopOrDestroyTheFinder) {
  TTree tree{"a/1.gif", "a/2.gif", "b/3.gif", "b/4.gif"};
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "stop");
    auto* finder = new TFindFiles;
    bool destroyed = false;
    QObject::connect(finder, &QObject::destroyed, [&] { destroyed = true; });
    finder->SetThreadingOption(toMultiple);
    finder->SetSearchPaths({tree["a/"], tree["b/"]});
    int matches = 0;
    finder->OnMatch = [&](const std::string&, const TSearchRec&) {
      ++matches;
      if (destroy)
        delete finder;
      else
        finder->Stop();
    };
    finder->Execute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return matches > 0; }, 20000));
    if (!destroy) {
      EXPECT_FALSE(finder->Busy());
    }
    // Long enough for any stray hand-over, and for deferred deletions to run.
    QTest::qWait(100);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(destroyed, destroy);
    if (!destroy) delete finder;
  }
}

}  // namespace
