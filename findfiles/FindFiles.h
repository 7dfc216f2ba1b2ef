#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "FileMask.h"
#include "SearchRec.h"

class QTimer;

enum TPeriodicUpdate { puNone, puTimer, puEvery, puCount };
enum TThreadingOption { toNone, toSingle, toMultiple };

// Handlers; an unset one is simply not called. FoundPath is the folder in which the entry was
// listed, always ending with "/" ("./" for a start path without any "/"). Paths are raw bytes, as
// the file system gives them.
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMatchEvent = std::function<void(const std::string& FoundPath, const TSearchRec& SR)>;
using TChangeDirEvent = std::function<void(const std::string& NewPath)>;
// An error raised by a handler while a worker thread searches StartPath; called on the main
// thread after that worker has stopped.
using TThreadErrorEvent =
    std::function<void(const std::string& StartPath, const std::string& Message)>;

// Raised by Execute when there is nothing to search.
class TFindFilesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFindFileThread;

// Walks start folders, and with Recursive their sub-folders, for files whose names match any of
// the masks in Filter, and collects their full paths in FoundFiles.
//
//   TFindFiles finder(owner);
//   finder.SetFilter({"*.GIF"});
//   finder.SetSearchPaths({"/home/me/pictures/"});
//   finder.SetRecursive(true);
//   finder.Execute();  // throws TFindFilesError, or TMaskError when a malformed mask is tried
//   for (const std::string& path : finder.FoundFiles()) ...
//
// Unthreaded, Execute walks on the caller's thread and returns when done. Threaded, every start
// folder gets a worker thread at idle priority and Execute returns at once; each file entry is
// handed to the caller's thread, which matches it, calls OnMatch and adds it to FoundFiles, so
// that thread must run its event loop until Busy() turns false.
//
// Threads of the events: OnStart, OnNewPath and OnStop are called by Execute on the caller's
// thread; in a threaded search OnChangeDir runs on a worker's thread (so it must not touch the
// caller's objects without a lock), while OnMatch and OnThreadError run on the caller's thread.
// A handler may call Stop or even destroy the finder; the search then ends there.
//
// A symbolic link to a folder is never followed, so link loops cannot trap the walk.
class TFindFiles : public QObject {
 public:
  explicit TFindFiles(QObject* owner = nullptr);
  // Stops running workers and waits for them (see Stop).
  ~TFindFiles() override;

  // Stops the workers of a threaded search and waits until their threads have ended, so that no
  // handler is called afterwards; Busy() is false then. An object that owns a finder whose
  // handlers refer to it calls this first in its destructor, before its own members go.
  void Stop();

  // Reading gives every member while faAnyFile is stored. Writing a set without faAnyFile over
  // one with it clears the set. The listing itself always asks for every kind of entry.
  TSearchSpec SearchSpec() const;
  void SetSearchSpec(TSearchSpec value);

  // Masks, tried in order. Execute adds "*.*" to an empty list, and it stays there.
  const std::vector<std::string>& Filter() const { return FFilter; }
  void SetFilter(const std::vector<std::string>& masks) { FFilter = masks; }

  // Start folders, walked in order; each should end with "/". One without it lists its parent
  // folder's entries whose names begin with its last part (case-insensitive for a to z).
  const std::vector<std::string>& SearchPaths() const { return FSearchPaths; }
  void SetSearchPaths(const std::vector<std::string>& paths) { FSearchPaths = paths; }

  TNotifyEvent OnStart;
  TNotifyEvent OnStop;
  TChangeDirEvent OnNewPath;    // a start folder is about to be walked
  TChangeDirEvent OnChangeDir;  // a sub-folder is about to be entered
  TMatchEvent OnMatch;
  TMatchEvent OnProgress;  // when PeriodicUpdate says; never in a threaded search
  TThreadErrorEvent OnThreadError;

  TPeriodicUpdate PeriodicUpdate() const { return FPeriodicUpdate; }
  void SetPeriodicUpdate(TPeriodicUpdate value);
  int UpdateInterval() const { return FUpdateInterval; }  // milliseconds, for puTimer
  void SetUpdateInterval(int value);
  int UpdateOnEveryCount() const { return FUpdateOnEveryCount; }  // entries, for puCount
  void SetUpdateOnEveryCount(int value);
  bool Recursive() const { return FRecursive; }
  void SetRecursive(bool value) { FRecursive = value; }
  TThreadingOption ThreadingOption() const { return FThreadingOption; }
  void SetThreadingOption(TThreadingOption value) { FThreadingOption = value; }

  // Full paths matched by the last search, in the order found; a path already held, compared
  // with a to z in either case, is not added again.
  const std::vector<std::string>& FoundFiles() const { return FFoundFiles; }

  void Execute();

  // Whether workers of a threaded search are still running.
  bool Busy() const { return !FWorkers.empty(); }

 private:
  friend class TFindFileThread;

  void EnsureTimer(int interval);
  void Tick();
  void SearchFolder(const std::string& path);
  void AddFound(const std::string& path);
  void AddThreadedMatch(std::uint64_t searchId, const std::string& path);
  void WorkerFinished(TFindFileThread* worker);
  void RethrowTickError();
  static void Dispose(std::unique_ptr<TFindFileThread> worker);

  TSearchSpec FSearchSpec;
  std::vector<std::string> FFilter;
  std::vector<std::string> FSearchPaths;
  TPeriodicUpdate FPeriodicUpdate = puNone;
  int FUpdateInterval = 0;
  int FUpdateOnEveryCount = 0;
  bool FRecursive = false;
  TThreadingOption FThreadingOption = toNone;

  std::vector<std::string> FFoundFiles;
  std::unordered_set<std::string> FFoundKeys;  // FFoundFiles with a to z in upper case

  QTimer* FTimer = nullptr;  // a child, so destroyed with the component
  std::int32_t FCountdown = 0;
  std::string FCurrentPath;
  TSearchRec FCurrentRec;

  // Per search: the compiled masks (a malformed one raises its error when first tried on an
  // entry), the directory that relative paths start from ("" or ending
  // with "/"), and an error raised by OnProgress in a timer tick, which is rethrown into the walk
  // because it must not unwind through the event loop.
  std::vector<TSearchMask> FMasks;
  std::string FBase;
  std::exception_ptr FTickError;

  std::uint64_t FSearchId = 0;
  std::vector<std::unique_ptr<TFindFileThread>> FWorkers;
};

// The worker of a threaded search: walks one start folder with its own copies of the settings,
// masks and handlers taken when it was made. It never changes the process's current directory.
class TFindFileThread : public QThread {
  Q_OBJECT

 public:
  struct TSettings {
    std::string StartPath;
    std::string Base;
    bool Recursive = false;
    std::vector<TSearchMask> Masks;
    TChangeDirEvent OnChangeDir;
    TMatchEvent OnMatch;
    TThreadErrorEvent OnThreadError;
    TFindFiles* Owner = nullptr;  // receives the matches on the main thread; may go first
    std::uint64_t SearchId = 0;
  };

  explicit TFindFileThread(TSettings settings);

  // Called on the owner's thread: makes the walk end at its next entry or hand-over.
  void RequestStop();
  // Called on the owner's thread after wait(): returns once the worker's thread has run to its
  // very end, past the platform's own clean-up, so the worker may be deleted. QThread::wait()
  // alone orders that clean-up through primitives that race detectors cannot see.
  void Join();
  // Called on the owner's thread: whether one of the slots below is running further up its
  // stack, so that the worker must not be deleted there and then.
  bool InSlot() const { return FSlotDepth > 0; }

 protected:
  void run() override;

 private slots:
  void CheckEntry();
  void ReportError();

 private:
  void Walk(const std::string& path);
  // Runs slot on the owner's thread and waits for it; false when the worker is to stop.
  bool HandOver(const char* slot);
  void Report(const std::string& message);

  const TSettings FSettings;
  // Touched on the owner's thread only. A handler that destroys the owner clears it.
  const QPointer<TFindFiles> FOwner;
  int FSlotDepth = 0;
  std::atomic<bool> FStopping{false};

  struct TExitLatch {
    std::mutex Mutex;
    std::condition_variable Exited;
    bool Done = false;
  };
  // Shared with a thread-local object of the worker's thread, which opens it on thread exit.
  std::shared_ptr<TExitLatch> FExit = std::make_shared<TExitLatch>();

  // Everything below is guarded by FMutex; it carries the entry or error being handed over.
  std::mutex FMutex;
  std::condition_variable FCond;
  bool FStop = false;
  bool FHandled = false;
  std::string FHandPath;
  TSearchRec FHandRec;
  std::string FHandError;
};
