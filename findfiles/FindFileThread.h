#pragma once

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FindFiles.h"
#include "Walker.h"

// What a finder shares with its searches and workers, which may outlive it: whether a search
// has been stopped, the workers still to be joined, and the finder itself while it lives.
struct TSearchShared {
  // Searches are numbered from 1 in the order they begin; every search up to StoppedUpTo has
  // been stopped. The finder's destruction stops them all.
  std::atomic<std::uint64_t> Latest{0};
  std::atomic<std::uint64_t> StoppedUpTo{0};
  bool Ended(std::uint64_t search) const { return search <= StoppedUpTo.load(); }
  void StopAll() { StoppedUpTo = Latest.load(); }

  // Guards the members below. Never held while a handler runs or a thread is waited for.
  std::mutex Mutex;
  TFindFiles* Finder = nullptr;  // null once the finder is being destroyed
  // Workers that have been started and not yet joined. Only the finder's own thread adds or
  // removes them; other threads only read the list.
  std::vector<std::unique_ptr<class TFindFileThread>> Workers;
};

// The worker of a threaded search: walks one start folder with its own copies of the settings,
// masks and handlers taken when it was made. It never changes the process's current directory:
// it tests whether it may enter a sub-folder instead.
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

  explicit TFindFileThread(TSettings settings);

  // Makes a worker for path, starts it at idle priority and hands it to shared, whose owner's
  // thread joins and deletes it when it has ended. Called on the finder's own thread.
  static void Launch(TSettings settings);

  // Ends every worker of shared and waits until their threads have ended. Called on the finder's
  // own thread.
  static void StopAndJoin(TSearchShared& shared);
  // Asks every worker of shared to end; the finder's own thread joins them when they have ended.
  // Safe on any thread.
  static void RequestStopAll(TSearchShared& shared);

  // Makes the walk end at its next entry or hand-over. Safe on any thread.
  void RequestStop();

 protected:
  void run() override;

 private slots:
  void CheckEntry();
  void ReportError();

 private:
  bool Listed(const std::string& folder, const TSearchRec& rec) override;
  bool SubFolder(const std::string& sub) override;
  bool Examine(const std::string& folder, TSearchRec& rec) override;

  bool Ended() const { return FStopping || FSettings.Shared->Ended(FSettings.SearchId); }
  // Runs slot on the owner's thread and waits for it; false when the worker is to stop.
  bool HandOver(const char* slot);
  void Report(const std::string& message);

  // On the finder's own thread: joins worker, takes it out of the list and deletes it.
  static void Dispose(TSearchShared& shared, TFindFileThread* worker);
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
