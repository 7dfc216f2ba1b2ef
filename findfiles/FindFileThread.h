#pragma once

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FileMask.h"
#include "SearchEvents.h"
#include "SearchShared.h"
#include "Walker.h"

// The worker of a threaded search: walks one start folder with its own copies of the settings,
// masks and handlers taken when it was made, and hands its matches to the shared state. It never
// changes the process's current directory: it tests whether it may enter a sub-folder instead.
class TFindFileThread : public QThread, private TWalker {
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
    std::shared_ptr<TSearchShared> Shared;
    std::uint64_t SearchId = 0;
  };

  explicit TFindFileThread(TSettings Settings);

  // Makes a worker for Settings.StartPath, starts it at idle priority and hands it to
  // Settings.Shared, whose owner's thread joins and deletes it when it has ended. Called on the
  // finder's own thread.
  static void Launch(TSettings Settings);

  // Ends every worker of Shared and waits until their threads have ended. Called on the finder's
  // own thread.
  static void StopAndJoin(TSearchShared& Shared);
  // Asks every worker of Shared to end; the finder's own thread joins them when they have ended.
  // Safe on any thread.
  static void RequestStopAll(TSearchShared& Shared);

  // Makes the walk end at its next entry or hand-over. Safe on any thread.
  void RequestStop();

 protected:
  void run() override;

 private slots:
  void CheckEntry();
  void ReportError();

 private:
  bool Listed(const std::string& Folder, const TSearchRec& Rec) override;
  bool SubFolder(const std::string& Sub) override;
  bool Examine(const std::string& Folder, TSearchRec& Rec) override;

  bool Ended() const { return FStopping || FSettings.Shared->Ended(FSettings.SearchId); }
  // Runs Slot on the owner's thread and waits for it; false when the worker is to stop.
  bool HandOver(const char* Slot);
  void Report(const std::string& Message);

  // Every thread in Shared.Workers is a worker, put there by Launch.
  static TFindFileThread& WorkerOf(QThread& Thread) {
    return static_cast<TFindFileThread&>(Thread);
  }
  // On the finder's own thread: joins Worker, takes it out of the list and deletes it.
  static void Dispose(TSearchShared& Shared, TFindFileThread* Worker);
  // On the finder's own thread, after wait(): returns once the worker's thread has run to its
  // very end, past the platform's own clean-up, so the worker may be deleted. QThread::wait()
  // alone orders that clean-up through primitives that race detectors cannot see.
  void Join();

  const TSettings FSettings;
  // Touched on the owner's thread only: whether one of the slots below is running further up its
  // stack, so that the worker must not be deleted there and then.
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
