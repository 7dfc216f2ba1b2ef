#include <dirent.h>
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FindFiles.h"
#include "TreeFixture.h"

namespace {

using Paths = std::vector<std::string>;

// Every handler may stop the search, destroy the finder or change its properties, in either mode.
// Stopping or destroying ends the search there: no handler is called afterwards, nothing hangs
// and no freed memory is used (the sanitizer builds run this table too). Changing a property
// changes the next search only.
enum class THandler { OnStart, OnNewPath, OnChangeDir, OnMatch, OnProgress, OnStop, OnThreadError };
enum class TAction { Stop, Destroy, Change };

struct THandlerCase {
  THandler Handler;
  TAction Action;
  bool Threaded;
};

const char* Name(THandler h) {
  static const char* const names[] = {"OnStart",    "OnNewPath", "OnChangeDir",  "OnMatch",
                                      "OnProgress", "OnStop",    "OnThreadError"};
  return names[int(h)];
}

const char* Name(TAction a) {
  static const char* const names[] = {"Stop", "Destroy", "Change"};
  return names[int(a)];
}

void PrintTo(const THandlerCase& c, std::ostream* os) {
  *os << Name(c.Handler) << " " << Name(c.Action) << (c.Threaded ? " threaded" : " unthreaded");
}

std::vector<THandlerCase> AllCases() {
  std::vector<THandlerCase> cases;
  for (const bool threaded : {false, true})
    for (int h = 0; h <= int(THandler::OnThreadError); ++h) {
      const auto handler = THandler(h);
      // A threaded search never reports progress; only a worker reports errors to a handler.
      if (handler == THandler::OnProgress && threaded) continue;
      if (handler == THandler::OnThreadError && !threaded) continue;
      for (const TAction action : {TAction::Stop, TAction::Destroy, TAction::Change})
        cases.push_back({handler, action, threaded});
    }
  return cases;
}

int ThreadCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* d = readdir(dir)) count += d->d_name[0] != '.';
    closedir(dir);
  }
  return count;
}

// Ends the process when a case has not finished in time, so that a hang fails the run instead of
// blocking it.
class TWatchdog {
 public:
  explicit TWatchdog(std::string what)
      : FThread([this, what = std::move(what)] {
          std::unique_lock lock(FMutex);
          if (!FDone.wait_for(lock, std::chrono::seconds(60), [this] { return FFinished; })) {
            std::fprintf(stderr, "%s did not finish in time\n", what.c_str());
            std::abort();
          }
        }) {}
  ~TWatchdog() {
    {
      std::lock_guard lock(FMutex);
      FFinished = true;
    }
    FDone.notify_all();
    FThread.join();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FFinished = false;
  std::thread FThread;
};

// What the handlers saw; shared with them, so that it outlives a destroyed finder.
struct TLog {
  std::mutex Mutex;
  Paths Calls;
  bool Acted = false;
  int CallsAfterwards = 0;
  std::atomic<bool> Done{false};  // the action has returned
  std::atomic<bool> Destroyed{false};
};

class HandlerActions : public ::testing::TestWithParam<THandlerCase> {
 protected:
  // Three start folders; a malformed mask fails on c/note.txt only, so that a worker reports an
  // error there while the others search on. Only a/ has sub-folders, so that OnChangeDir is
  // never called on two worker threads at the same moment: a call that began on another thread
  // before the action could not be told from one after it.
  HandlerActions()
      : Tree{"a/1.gif", "a/sub/2.gif", "a/sub/deeper/3.gif", "b/4.gif", "b/5.gif", "c/note.txt"} {}

  void Configure(TFindFiles& finder) const {
    finder.SetThreadingOption(GetParam().Threaded ? toMultiple : toNone);
    finder.SetSearchPaths({Tree["a/"], Tree["b/"], Tree["c/"]});
    finder.SetRecursive(true);
    finder.SetPeriodicUpdate(puEvery);
    if (GetParam().Handler == THandler::OnThreadError)
      finder.SetFilter({"*.gif", "[bad"});
    else
      finder.SetFilter({"*.gif"});
  }

  static bool WaitIdle(const TFindFiles& finder) {
    return QTest::qWaitFor([&] { return !finder.Busy(); }, 20000);
  }

  TTree Tree;
};

TEST_P(HandlerActions, EndTheSearchOrChangeTheNextOne) {
  const THandlerCase c = GetParam();
  const TWatchdog watchdog(std::string(Name(c.Handler)) + " " + Name(c.Action));

  // What an undisturbed search finds.
  Paths expected;
  {
    TFindFiles plain;
    Configure(plain);
    plain.Execute();
    ASSERT_TRUE(WaitIdle(plain));
    expected = Tree.Relative(plain.FoundFiles());
  }
  ASSERT_EQ(expected,
            (Paths{"a/1.gif", "a/sub/2.gif", "a/sub/deeper/3.gif", "b/4.gif", "b/5.gif"}));

  const int threadsBefore = ThreadCount();
  auto log = std::make_shared<TLog>();
  auto* finder = new TFindFiles;
  Configure(*finder);
  QObject::connect(finder, &QObject::destroyed, [log] { log->Destroyed = true; });
  const std::string other = Tree["b/"];
  // A call counts as afterwards when it begins once the action has returned. A call that another
  // thread began meanwhile is not, since the finder could not have held it back.
  const auto called = [log, finder, c, other](THandler handler) {
    const bool afterwards = log->Done;
    std::unique_lock lock(log->Mutex);
    log->Calls.push_back(Name(handler));
    // A change is made once, and the search goes on.
    if (afterwards && c.Action != TAction::Change) ++log->CallsAfterwards;
    if (log->Acted || handler != c.Handler) return;
    log->Acted = true;
    lock.unlock();
    switch (c.Action) {
      case TAction::Stop:
        finder->Stop();
        break;
      case TAction::Destroy:
        delete finder;
        break;
      case TAction::Change:
        finder->SetSearchPaths({other});
        finder->SetFilter({"*.none"});
        finder->SetRecursive(false);
        finder->SetThreadingOption(c.Threaded ? toNone : toMultiple);
        break;
    }
    log->Done = true;
  };
  finder->OnStart = [called](QObject*) { called(THandler::OnStart); };
  finder->OnNewPath = [called](const std::string&) { called(THandler::OnNewPath); };
  finder->OnChangeDir = [called](const std::string&) { called(THandler::OnChangeDir); };
  finder->OnMatch = [called](const std::string&, const TSearchRec&) { called(THandler::OnMatch); };
  finder->OnProgress = [called](const std::string&, const TSearchRec&) {
    called(THandler::OnProgress);
  };
  finder->OnStop = [called](QObject*) { called(THandler::OnStop); };
  finder->OnThreadError = [called](const std::string&, const std::string&) {
    called(THandler::OnThreadError);
  };

  EXPECT_NO_THROW(finder->Execute());
  if (c.Action == TAction::Destroy) {
    // The finder is gone; its workers, if any, are joined by this thread's event loop.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log->Destroyed && ThreadCount() <= threadsBefore; }, 20000));
  } else {
    ASSERT_TRUE(WaitIdle(*finder));
  }
  QTest::qWait(50);  // time for a stray hand-over to arrive

  {
    std::lock_guard lock(log->Mutex);
    EXPECT_NE(std::find(log->Calls.begin(), log->Calls.end(), Name(c.Handler)), log->Calls.end())
        << "the acting handler was never called";
    std::string calls;
    for (const std::string& call : log->Calls) calls += call + " ";
    EXPECT_EQ(log->CallsAfterwards, 0) << "handlers called after the search ended: " << calls;
  }
  EXPECT_EQ(log->Destroyed, c.Action == TAction::Destroy);
  if (c.Action == TAction::Destroy) return;

  if (c.Action == TAction::Change) {
    // The changed search ran on its copies; the next one takes the new properties.
    EXPECT_EQ(Tree.Relative(finder->FoundFiles()), expected);
    finder->OnStart = finder->OnStop = nullptr;
    finder->OnNewPath = finder->OnChangeDir = nullptr;
    finder->OnMatch = finder->OnProgress = nullptr;
    finder->OnThreadError = nullptr;
    finder->Execute();
    ASSERT_TRUE(WaitIdle(*finder));
    EXPECT_EQ(finder->Filter(), Paths{"*.none"});
    EXPECT_EQ(finder->FoundFiles(), Paths{});
  } else {
    // Busy() turned false only when the workers' threads had ended. A stopped finder searches
    // again in full.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadCount() <= threadsBefore; }, 5000));
    finder->OnStart = finder->OnStop = nullptr;
    finder->OnNewPath = finder->OnChangeDir = nullptr;
    finder->OnMatch = finder->OnProgress = nullptr;
    finder->OnThreadError = nullptr;
    finder->Execute();
    ASSERT_TRUE(WaitIdle(*finder));
    EXPECT_EQ(Tree.Relative(finder->FoundFiles()), expected);
  }
  delete finder;
}

INSTANTIATE_TEST_SUITE_P(AllHandlers, HandlerActions, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return std::string(Name(info.param.Handler)) + "_" +
                                  Name(info.param.Action) +
                                  (info.param.Threaded ? "_Threaded" : "_Unthreaded");
                         });

}  // namespace
