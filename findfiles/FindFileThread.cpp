#include "FindFileThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "DirListing.h"

TFindFileThread::TFindFileThread(TSettings settings)
    : TWalker(settings.Base, settings.Recursive), FSettings(std::move(settings)) {}

void TFindFileThread::Launch(TSettings settings) {
  const std::shared_ptr<TSearchShared> shared = settings.Shared;
  auto owned = std::make_unique<TFindFileThread>(std::move(settings));
  TFindFileThread* const worker = owned.get();
  {
    std::lock_guard lock(shared->Mutex);
    shared->Workers.push_back(std::move(owned));
  }
  // Queued to the worker object, which lives on the finder's thread, so the worker is joined
  // there even when the finder is gone; a worker deleted before then takes the call with it.
  QObject::connect(worker, &QThread::finished, worker, [shared, worker] {
    bool held = false;
    {
      std::lock_guard lock(shared->Mutex);
      for (const auto& w : shared->Workers) held = held || w.get() == worker;
    }
    if (held) Dispose(*shared, worker);
  });
  worker->start(QThread::IdlePriority);
  if (worker->isRunning() || worker->isFinished()) return;
  // The system could not make the thread. The worker never runs, so it is dropped at once.
  const std::string path = worker->FSettings.StartPath;
  const TThreadErrorEvent onError = worker->FSettings.OnThreadError;
  {
    std::lock_guard lock(shared->Mutex);
    std::erase_if(shared->Workers, [worker](const auto& w) { return w.get() == worker; });
  }
  const std::string message = "the worker thread could not be started";
  if (onError)
    onError(path, message);
  else
    qWarning("File search in %s stopped: %s", path.c_str(), message.c_str());
}

void TFindFileThread::RequestStopAll(TSearchShared& shared) {
  std::lock_guard lock(shared.Mutex);
  for (const auto& w : shared.Workers) w->RequestStop();
}

void TFindFileThread::StopAndJoin(TSearchShared& shared) {
  std::vector<TFindFileThread*> workers;
  {
    std::lock_guard lock(shared.Mutex);
    for (const auto& w : shared.Workers) {
      w->RequestStop();
      workers.push_back(w.get());
    }
  }
  for (TFindFileThread* w : workers) Dispose(shared, w);
}

void TFindFileThread::Dispose(TSearchShared& shared, TFindFileThread* worker) {
  worker->wait();
  worker->Join();
  std::unique_ptr<TFindFileThread> owned;
  {
    std::lock_guard lock(shared.Mutex);
    const auto it = std::find_if(shared.Workers.begin(), shared.Workers.end(),
                                 [worker](const auto& w) { return w.get() == worker; });
    owned = std::move(*it);
    shared.Workers.erase(it);
  }
  // A handler called from one of the worker's slots may stop or destroy the search; that slot is
  // still on the stack and goes on using the worker, so the worker is given up to the event loop,
  // which deletes it once the slot has returned.
  if (owned->FSlotDepth > 0) owned.release()->deleteLater();
}

void TFindFileThread::RequestStop() {
  FStopping = true;
  std::lock_guard lock(FMutex);
  FStop = true;
  FCond.notify_all();
}

void TFindFileThread::Join() {
  std::unique_lock lock(FExit->Mutex);
  FExit->Exited.wait(lock, [this] { return FExit->Done; });
}

void TFindFileThread::run() {
  // Thread-local objects are destroyed when the thread exits, after QThread has finished with
  // it, so this one opens the latch that Join waits for.
  struct TExitSignal {
    std::shared_ptr<TExitLatch> Latch;
    ~TExitSignal() {
      if (!Latch) return;
      std::lock_guard lock(Latch->Mutex);
      Latch->Done = true;
      Latch->Exited.notify_all();
    }
  };
  thread_local TExitSignal exitSignal;
  exitSignal.Latch = FExit;

  std::string error;
  try {
    Walk(FSettings.StartPath);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  if (error.empty() || Ended()) return;
  {
    std::lock_guard lock(FMutex);
    FHandError = error;
  }
  HandOver("ReportError");
}

bool TFindFileThread::Listed(const std::string&, const TSearchRec&) {
  return !Ended();
}

bool TFindFileThread::SubFolder(const std::string& sub) {
  if (FSettings.OnChangeDir) {
    FSettings.OnChangeDir(sub);
    if (Ended()) return false;
  }
  // The current directory is shared by all threads, so the worker does not enter the folder; it
  // asks whether it could, with the effective user, as entering would.
  if (faccessat(AT_FDCWD, FsPath(sub).c_str(), X_OK, AT_EACCESS) != 0) return true;
  return Walk(sub + "/");
}

bool TFindFileThread::Examine(const std::string& folder, TSearchRec& rec) {
  {
    std::lock_guard lock(FMutex);
    FHandPath = folder;
    FHandRec = rec;
  }
  return HandOver("CheckEntry");
}

bool TFindFileThread::HandOver(const char* slot) {
  std::unique_lock lock(FMutex);
  if (FStop) return false;
  FHandled = false;
  QMetaObject::invokeMethod(this, slot, Qt::QueuedConnection);
  FCond.wait(lock, [this] { return FHandled || FStop; });
  return !FStop;
}

namespace {

// Marks a worker's slot as running, so that the worker is not deleted under it.
class TSlotScope {
 public:
  explicit TSlotScope(int& depth) : FDepth(depth) { ++FDepth; }
  ~TSlotScope() { --FDepth; }
  TSlotScope(const TSlotScope&) = delete;
  TSlotScope& operator=(const TSlotScope&) = delete;

 private:
  int& FDepth;
};

}  // namespace

// Both slots run on the owner's thread while the worker waits in HandOver. They must not let an
// error escape into the event loop. A handler they call may stop the search or destroy the
// finder; after it returns they check for that before they touch the finder again. A stopped
// search has had RequestStop, which releases the worker.
void TFindFileThread::CheckEntry() {
  const TSlotScope scope(FSlotDepth);
  std::string folder;
  TSearchRec rec;
  {
    std::lock_guard lock(FMutex);
    if (FStop) return;
    folder = FHandPath;
    rec = FHandRec;
  }
  std::string error;
  bool matched = false;
  if (!Ended()) {
    try {
      matched = MatchesAnyMask(FSettings.Masks, rec.Name);
      if (matched && FSettings.OnMatch) {
        FillDetails(FsPath(folder + rec.Name), rec);
        FSettings.OnMatch(folder, rec);
      }
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "unknown error";
    }
  }
  if (Ended()) return;
  if (matched && error.empty()) {
    // A finder destroyed on a worker's thread waits here until the path is added.
    TSearchShared& shared = *FSettings.Shared;
    std::lock_guard lock(shared.Mutex);
    // A worker of an earlier search may still run; its matches do not belong to this one.
    if (shared.Finder && shared.Latest == FSettings.SearchId)
      shared.Finder->AddFound(folder + rec.Name);
  }
  {
    std::lock_guard lock(FMutex);
    FHandled = true;
    if (!error.empty()) {
      // The walk ends here: the error is reported now, and nothing is handed over after it.
      FStop = true;
      FStopping = true;
    }
    FCond.notify_all();
  }
  if (!error.empty()) Report(error);
}

void TFindFileThread::ReportError() {
  const TSlotScope scope(FSlotDepth);
  std::string message;
  bool stopped = false;
  {
    std::lock_guard lock(FMutex);
    message = FHandError;
    stopped = FStop;
  }
  if (!stopped && !Ended()) Report(message);
  std::lock_guard lock(FMutex);
  FHandled = true;
  FCond.notify_all();
}

void TFindFileThread::Report(const std::string& message) {
  try {
    if (FSettings.OnThreadError)
      FSettings.OnThreadError(FSettings.StartPath, message);
    else
      qWarning("File search in %s stopped: %s", FSettings.StartPath.c_str(), message.c_str());
  } catch (...) {
    qWarning("File search in %s stopped: %s", FSettings.StartPath.c_str(), message.c_str());
  }
}
