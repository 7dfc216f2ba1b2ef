#include "FindFiles.h"

#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <climits>
#include <utility>

#include "DirListing.h"

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - ('a' - 'A'));
  return s;
}

bool StartsWithNoCase(const std::string& name, const std::string& prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = name[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = char(a - ('a' - 'A'));
    if (b >= 'a' && b <= 'z') b = char(b - ('a' - 'A'));
    if (a != b) return false;
  }
  return true;
}

// A path to walk is listed as the folder up to its last "/", keeping only the entries whose
// names begin with the rest; a path ending with "/" keeps every entry. Paths built for the
// entries start from the folder really listed, so every reported path exists.
struct TListing {
  std::string Folder;  // ends with "/"; "./" for a path without any "/"
  std::string Prefix;
};

TListing SplitListing(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"./", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The walk may change the current directory, so relative paths are resolved against the one that
// was current when the search began.
std::string FsPath(const std::string& base, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return base + path;
}

std::string CurrentDirectory() {
  std::string buf(256, '\0');
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return buf.c_str();
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
}

std::vector<TSearchMask> CompileMasks(const std::vector<std::string>& masks) {
  std::vector<TSearchMask> compiled;
  compiled.reserve(masks.size());
  for (const std::string& m : masks) compiled.emplace_back(m);
  return compiled;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFindFiles

TFindFiles::TFindFiles(QObject* owner) : QObject(owner) {}

TFindFiles::~TFindFiles() {
  Stop();
}

void TFindFiles::Stop() {
  std::vector<std::unique_ptr<TFindFileThread>> workers = std::move(FWorkers);
  FWorkers.clear();
  for (const auto& w : workers) w->RequestStop();
  for (auto& w : workers) Dispose(std::move(w));
}

void TFindFiles::Dispose(std::unique_ptr<TFindFileThread> worker) {
  worker->wait();
  worker->Join();
  // A handler called from one of the worker's slots may stop or destroy the search; that slot is
  // still on the stack and goes on using the worker, so the worker is given up to the event loop,
  // which deletes it once the slot has returned. Only here does ownership leave unique_ptr.
  if (worker->InSlot()) worker.release()->deleteLater();
}

TSearchSpec TFindFiles::SearchSpec() const {
  return FSearchSpec.Contains(faAnyFile) ? TSearchSpec::All() : FSearchSpec;
}

void TFindFiles::SetSearchSpec(TSearchSpec value) {
  if (FSearchSpec.Contains(faAnyFile) && !value.Contains(faAnyFile))
    FSearchSpec = TSearchSpec();
  else
    FSearchSpec = value;
}

void TFindFiles::EnsureTimer(int interval) {
  if (FTimer) return;
  FTimer = new QTimer(this);
  FTimer->setInterval(std::max(interval, 0));
  QObject::connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
}

void TFindFiles::SetPeriodicUpdate(TPeriodicUpdate value) {
  FPeriodicUpdate = value;
  if (value == puTimer && !FTimer) {
    EnsureTimer(1000);
    FUpdateInterval = 1000;
  } else if (value == puEvery) {
    SetUpdateOnEveryCount(1);
  }
  if (FTimer) FTimer->stop();
}

void TFindFiles::SetUpdateInterval(int value) {
  FUpdateInterval = value;
  EnsureTimer(value);  // an existing timer takes the new interval at its next tick
}

void TFindFiles::SetUpdateOnEveryCount(int value) {
  FUpdateOnEveryCount = value;
  FCountdown = value;
  if (value == 1 && FPeriodicUpdate != puEvery) SetPeriodicUpdate(puEvery);
}

void TFindFiles::Tick() {
  // The interval is taken over even when it is 0, so the next Execute does not start the timer;
  // a running timer at 0 would fire on every turn of the event loop, so it is stopped as well.
  FTimer->setInterval(std::max(FUpdateInterval, 0));
  if (FUpdateInterval <= 0) FTimer->stop();
  if (!OnProgress) return;
  try {
    TSearchRec rec = FCurrentRec;
    if (!rec.Name.empty()) FillDetails(FsPath(FBase, FCurrentPath + rec.Name), rec);
    OnProgress(FCurrentPath, rec);
  } catch (...) {
    FTickError = std::current_exception();
  }
}

void TFindFiles::AddFound(const std::string& path) {
  if (FFoundKeys.insert(UpperAscii(path)).second) FFoundFiles.push_back(path);
}

void TFindFiles::AddThreadedMatch(std::uint64_t searchId, const std::string& path) {
  // A worker of an earlier search may still run; its matches do not belong to this one.
  if (searchId == FSearchId) AddFound(path);
}

void TFindFiles::WorkerFinished(TFindFileThread* worker) {
  const auto it = std::find_if(FWorkers.begin(), FWorkers.end(),
                               [worker](const auto& w) { return w.get() == worker; });
  if (it == FWorkers.end()) return;
  std::unique_ptr<TFindFileThread> finished = std::move(*it);
  FWorkers.erase(it);
  Dispose(std::move(finished));
}

void TFindFiles::Execute() {
  FCurrentPath.clear();
  if (FPeriodicUpdate == puTimer && FTimer) {
    if (FTimer->interval() >= 1000 && OnProgress)
      FTimer->start();
    else
      FTimer->stop();
  }
  if (FFilter.empty()) FFilter.push_back("*.*");
  FFoundFiles.clear();
  FFoundKeys.clear();
  ++FSearchId;
  FTickError = nullptr;

  const std::string startDir = CurrentDirectory();
  FBase = startDir.empty() || startDir.back() == '/' ? startDir : startDir + "/";
  {
    // Puts the remembered directory back and stops the timer however the walk ends.
    struct TRestore {
      TFindFiles* Self;
      const std::string& Dir;
      ~TRestore() {
        if (!Dir.empty() && chdir(Dir.c_str()) != 0) {
          // The directory may have gone meanwhile; the search itself is not at fault.
        }
        if (Self->FTimer) Self->FTimer->stop();
      }
    } restore{this, startDir};

    if (FSearchPaths.empty()) throw TFindFilesError("No paths specified!");
    // Compiled once for the whole search; a malformed mask fails only where it is tried.
    FMasks = CompileMasks(FFilter);

    // A handler that lets the event loop run may let a tick fail anywhere, also where no entry
    // follows to pick the error up.
    if (OnStart) OnStart(this);
    RethrowTickError();
    for (const std::string& path : FSearchPaths) {
      if (OnNewPath) OnNewPath(path);
      RethrowTickError();
      SearchFolder(path);
    }
    RethrowTickError();
  }
  if (OnStop) OnStop(this);
}

void TFindFiles::SearchFolder(const std::string& path) {
  if (FThreadingOption != toNone) {
    TFindFileThread::TSettings settings;
    settings.StartPath = path;
    settings.Base = FBase;
    settings.Recursive = FRecursive;
    settings.Masks = FMasks;
    settings.OnChangeDir = OnChangeDir;
    settings.OnMatch = OnMatch;
    settings.OnThreadError = OnThreadError;
    settings.Owner = this;
    settings.SearchId = FSearchId;
    auto worker = std::make_unique<TFindFileThread>(std::move(settings));
    // Guarded, because Stop may have deleted the worker before its queued signal arrives, and a
    // later worker may then live at the same address.
    const QPointer<TFindFileThread> finished(worker.get());
    QObject::connect(worker.get(), &QThread::finished, this, [this, finished] {
      if (finished) WorkerFinished(finished.data());
    });
    worker->start(QThread::IdlePriority);
    if (!worker->isRunning() && !worker->isFinished()) {
      // The system could not make the thread. The worker never runs, so it is dropped at once.
      worker.reset();
      const std::string message = "the worker thread could not be started";
      if (OnThreadError)
        OnThreadError(path, message);
      else
        qWarning("File search in %s stopped: %s", path.c_str(), message.c_str());
      return;
    }
    FWorkers.push_back(std::move(worker));
    return;
  }

  const TListing listing = SplitListing(path);
  const std::string& folder = listing.Folder;
  TDirListing dir(FsPath(FBase, folder));
  TSearchRec rec;
  while (dir.Next(rec)) {
    if (!StartsWithNoCase(rec.Name, listing.Prefix)) continue;
    bool detailed = false;
    const auto details = [&] {
      if (!detailed) FillDetails(FsPath(FBase, folder + rec.Name), rec);
      detailed = true;
    };

    if (FPeriodicUpdate == puTimer) {
      FCurrentPath = folder;
      FCurrentRec = rec;
    }
    if (OnProgress) {
      if (FPeriodicUpdate == puEvery) {
        details();
        OnProgress(folder, rec);
      } else if (FPeriodicUpdate == puCount) {
        // Saturates rather than wrapping: with a count of 0 or less the countdown only moves
        // away from zero, so it never reports.
        if (FCountdown > INT32_MIN) --FCountdown;
        if (FCountdown == 0) {
          FCountdown = FUpdateOnEveryCount;
          details();
          OnProgress(folder, rec);
        }
      }
    }

    if (FRecursive && rec.IsDirectory()) {
      // Dot folders are hidden by convention; links to folders could lead into a loop.
      if (rec.Name[0] == '.' || rec.IsSymLink()) continue;
      const std::string sub = folder + rec.Name;
      if (OnChangeDir) OnChangeDir(sub);
      // A sub-folder that cannot be entered, or whose walk fails in any way, is given up
      // silently and the walk goes on with the next entry.
      try {
        if (chdir(FsPath(FBase, sub).c_str()) == 0) SearchFolder(sub + "/");
      } catch (...) {
      }
    } else {
      for (const TSearchMask& mask : FMasks) {
        if (!mask.Matches(rec.Name)) continue;
        if (OnMatch) {
          details();
          OnMatch(folder, rec);
        }
        AddFound(folder + rec.Name);
        break;
      }
    }
    RethrowTickError();
  }
}

void TFindFiles::RethrowTickError() {
  if (FTickError) std::rethrow_exception(std::exchange(FTickError, nullptr));
}

// ---------------------------------------------------------------------------------------------
// TFindFileThread

TFindFileThread::TFindFileThread(TSettings settings)
    : FSettings(std::move(settings)), FOwner(FSettings.Owner) {}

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

  try {
    Walk(FSettings.StartPath);
  } catch (const std::exception& e) {
    {
      std::lock_guard lock(FMutex);
      FHandError = e.what();
    }
    HandOver("ReportError");
  } catch (...) {
    {
      std::lock_guard lock(FMutex);
      FHandError = "unknown error";
    }
    HandOver("ReportError");
  }
}

void TFindFileThread::Walk(const std::string& path) {
  const TListing listing = SplitListing(path);
  const std::string& folder = listing.Folder;
  TDirListing dir(FsPath(FSettings.Base, folder));
  TSearchRec rec;
  while (!FStopping && dir.Next(rec)) {
    if (!StartsWithNoCase(rec.Name, listing.Prefix)) continue;
    if (FSettings.Recursive && rec.IsDirectory()) {
      if (rec.Name[0] == '.' || rec.IsSymLink()) continue;
      const std::string sub = folder + rec.Name;
      if (FSettings.OnChangeDir) FSettings.OnChangeDir(sub);
      // Opening the folder is the test whether it can be entered: one that cannot has no entries.
      Walk(sub + "/");
    } else {
      {
        std::lock_guard lock(FMutex);
        FHandPath = folder;
        FHandRec = rec;
      }
      if (!HandOver("CheckEntry")) return;
    }
  }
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
// owner; after it returns they check for that before they touch the owner again.
void TFindFileThread::CheckEntry() {
  const TSlotScope scope(FSlotDepth);
  std::string folder;
  TSearchRec rec;
  {
    std::lock_guard lock(FMutex);
    if (FStop || !FOwner) return;
    folder = FHandPath;
    rec = FHandRec;
  }
  std::string error;
  try {
    for (const TSearchMask& mask : FSettings.Masks) {
      if (!mask.Matches(rec.Name)) continue;
      if (FSettings.OnMatch) {
        FillDetails(FsPath(FSettings.Base, folder + rec.Name), rec);
        FSettings.OnMatch(folder, rec);
        if (!FOwner || FStopping) return;
      }
      FOwner->AddThreadedMatch(FSettings.SearchId, folder + rec.Name);
      break;
    }
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  if (!FOwner || FStopping) return;
  {
    std::lock_guard lock(FMutex);
    FHandled = true;
    if (!error.empty()) {
      // The walk ends here: the error is reported now, and nothing is handed over after it.
      FHandError = error;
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
  if (FOwner && !stopped) Report(message);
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
