#include "FindFileThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "DirListing.h"

TFindFileThread::TFindFileThread(TSettings Settings)
    : TWalker(Settings.Base, Settings.Recursive), FSettings(std::move(Settings)) {}

void TFindFileThread::Launch(TSettings Settings) {
  const std::shared_ptr<TSearchShared> Shared = Settings.Shared;
  auto Owned = std::make_unique<TFindFileThread>(std::move(Settings));
  TFindFileThread* const Worker = Owned.get();
  {
    std::lock_guard Lock(Shared->Mutex);
    Shared->Workers.push_back(std::move(Owned));
  }
  // Queued to the worker object, which lives on the finder's thread, so the worker is joined
  // there even when the finder is gone; a worker deleted before then takes the call with it.
  QObject::connect(Worker, &QThread::finished, Worker, [Shared, Worker] {
    bool Held = false;
    {
      std::lock_guard Lock(Shared->Mutex);
      for (const auto& Thread : Shared->Workers) Held = Held || Thread.get() == Worker;
    }
    if (Held) Dispose(*Shared, Worker);
  });
  Worker->start(QThread::IdlePriority);
  if (Worker->isRunning() || Worker->isFinished()) return;
  // The system could not make the thread. The worker never runs, so it is dropped at once.
  const std::string Path = Worker->FSettings.StartPath;
  const TThreadErrorEvent OnError = Worker->FSettings.OnThreadError;
  {
    std::lock_guard Lock(Shared->Mutex);
    std::erase_if(Shared->Workers, [Worker](const auto& Thread) { return Thread.get() == Worker; });
  }
  const std::string Message = "the worker thread could not be started";
  if (OnError)
    OnError(Path, Message);
  else
    qWarning("File search in %s stopped: %s", Path.c_str(), Message.c_str());
}

void TFindFileThread::RequestStopAll(TSearchShared& Shared) {
  std::lock_guard Lock(Shared.Mutex);
  for (const auto& Thread : Shared.Workers) WorkerOf(*Thread).RequestStop();
}

void TFindFileThread::StopAndJoin(TSearchShared& Shared) {
  std::vector<TFindFileThread*> Workers;
  {
    std::lock_guard Lock(Shared.Mutex);
    for (const auto& Thread : Shared.Workers) {
      TFindFileThread& Worker = WorkerOf(*Thread);
      Worker.RequestStop();
      Workers.push_back(&Worker);
    }
  }
  for (TFindFileThread* Worker : Workers) Dispose(Shared, Worker);
}

void TFindFileThread::Dispose(TSearchShared& Shared, TFindFileThread* Worker) {
  Worker->wait();
  Worker->Join();
  std::unique_ptr<QThread> Owned;
  {
    std::lock_guard Lock(Shared.Mutex);
    const auto It = std::find_if(Shared.Workers.begin(), Shared.Workers.end(),
                                 [Worker](const auto& Thread) { return Thread.get() == Worker; });
    Owned = std::move(*It);
    Shared.Workers.erase(It);
  }
  // A handler called from one of the worker's slots may stop or destroy the search; that slot is
  // still on the stack and goes on using the worker, so the worker is given up to the event loop,
  // which deletes it once the slot has returned.
  if (Worker->FSlotDepth > 0) Owned.release()->deleteLater();
}

void TFindFileThread::RequestStop() {
  FStopping = true;
  std::lock_guard Lock(FMutex);
  FStop = true;
  FCond.notify_all();
}

void TFindFileThread::Join() {
  std::unique_lock Lock(FExit->Mutex);
  FExit->Exited.wait(Lock, [this] { return FExit->Done; });
}

void TFindFileThread::run() {
  // Thread-local objects are destroyed when the thread exits, after QThread has finished with
  // it, so this one opens the latch that Join waits for.
  struct TExitSignal {
    std::shared_ptr<TExitLatch> Latch;
    ~TExitSignal() {
      if (!Latch) return;
      std::lock_guard Lock(Latch->Mutex);
      Latch->Done = true;
      Latch->Exited.notify_all();
    }
  };
  thread_local TExitSignal ExitSignal;
  ExitSignal.Latch = FExit;

  std::string Error;
  try {
    Walk(FSettings.StartPath);
  } catch (const std::exception& Raised) {
    Error = Raised.what();
  } catch (...) {
    Error = "unknown error";
  }
  if (Error.empty() || Ended()) return;
  {
    std::lock_guard Lock(FMutex);
    FHandError = Error;
  }
  HandOver("ReportError");
}

bool TFindFileThread::Listed(const std::string&, const TSearchRec&) {
  return !Ended();
}

bool TFindFileThread::SubFolder(const std::string& Sub) {
  if (FSettings.OnChangeDir) {
    FSettings.OnChangeDir(Sub);
    if (Ended()) return false;
  }
  // The current directory is shared by all threads, so the worker does not enter the folder; it
  // asks whether it could, with the effective user, as entering would.
  if (faccessat(AT_FDCWD, FsPath(Sub).c_str(), X_OK, AT_EACCESS) != 0) return true;
  return Walk(Sub + "/");
}

bool TFindFileThread::Examine(const std::string& Folder, TSearchRec& Rec) {
  {
    std::lock_guard Lock(FMutex);
    FHandPath = Folder;
    FHandRec = Rec;
  }
  return HandOver("CheckEntry");
}

bool TFindFileThread::HandOver(const char* Slot) {
  std::unique_lock Lock(FMutex);
  if (FStop) return false;
  FHandled = false;
  QMetaObject::invokeMethod(this, Slot, Qt::QueuedConnection);
  FCond.wait(Lock, [this] { return FHandled || FStop; });
  return !FStop;
}

namespace {

// Marks a worker's slot as running, so that the worker is not deleted under it.
class TSlotScope {
 public:
  explicit TSlotScope(int& Depth) : FDepth(Depth) { ++FDepth; }
  ~TSlotScope() { --FDepth; }
  TSlotScope(const TSlotScope&) = delete;
  TSlotScope& operator=(const TSlotScope&) = delete;

 private:
  int& FDepth;
};

}  // namespace

// Both slots run on the owner's thread while the worker waits in HandOver. They must not let an
// error escape into the event loop. A handler they call may stop the search or destroy the
// finder; after it returns they check for that before they hand anything on. A stopped search
// has had RequestStop, which releases the worker.
void TFindFileThread::CheckEntry() {
  const TSlotScope Scope(FSlotDepth);
  std::string Folder;
  TSearchRec Rec;
  {
    std::lock_guard Lock(FMutex);
    if (FStop) return;
    Folder = FHandPath;
    Rec = FHandRec;
  }
  std::string Error;
  bool Matched = false;
  if (!Ended()) {
    try {
      Matched = MatchesAnyMask(FSettings.Masks, Rec.Name);
      if (Matched && FSettings.OnMatch) {
        FillDetails(FsPath(Folder + Rec.Name), Rec);
        FSettings.OnMatch(Folder, Rec);
      }
    } catch (const std::exception& Raised) {
      Error = Raised.what();
    } catch (...) {
      Error = "unknown error";
    }
  }
  if (Ended()) return;
  // A finder destroyed on a worker's thread waits until the path has been taken. A worker of an
  // earlier search may still run; its matches do not belong to this one.
  if (Matched && Error.empty()) FSettings.Shared->Found(FSettings.SearchId, Folder + Rec.Name);
  {
    std::lock_guard Lock(FMutex);
    FHandled = true;
    if (!Error.empty()) {
      // The walk ends here: the error is reported now, and nothing is handed over after it.
      FStop = true;
      FStopping = true;
    }
    FCond.notify_all();
  }
  if (!Error.empty()) Report(Error);
}

void TFindFileThread::ReportError() {
  const TSlotScope Scope(FSlotDepth);
  std::string Message;
  bool Stopped = false;
  {
    std::lock_guard Lock(FMutex);
    Message = FHandError;
    Stopped = FStop;
  }
  if (!Stopped && !Ended()) Report(Message);
  std::lock_guard Lock(FMutex);
  FHandled = true;
  FCond.notify_all();
}

void TFindFileThread::Report(const std::string& Message) {
  try {
    if (FSettings.OnThreadError)
      FSettings.OnThreadError(FSettings.StartPath, Message);
    else
      qWarning("File search in %s stopped: %s", FSettings.StartPath.c_str(), Message.c_str());
  } catch (...) {
    qWarning("File search in %s stopped: %s", FSettings.StartPath.c_str(), Message.c_str());
  }
}
