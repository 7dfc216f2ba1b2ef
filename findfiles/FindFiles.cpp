#include "FindFiles.h"

#include <unistd.h>

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "DirListing.h"
#include "FindFileThread.h"
#include "Walker.h"

namespace {

std::vector<TSearchMask> CompileMasks(const std::vector<std::string>& masks) {
  std::vector<TSearchMask> compiled;
  compiled.reserve(masks.size());
  for (const std::string& m : masks) compiled.emplace_back(m);
  return compiled;
}

}  // namespace

// The walk on the caller's thread, with the copies of the properties and handlers that one
// search works on. After every handler it checks whether the search was stopped or the finder
// destroyed, and touches the finder only when neither happened.
class TFindFiles::TCallerWalk : public TWalker {
 public:
  TCallerWalk(TFindFiles& finder, std::uint64_t id)
      : TWalker(finder.FBase, finder.FRecursive),
        Finder(finder),
        Shared(finder.FShared),
        Id(id),
        Periodic(finder.FPeriodicUpdate),
        EveryCount(finder.FUpdateOnEveryCount),
        Masks(CompileMasks(finder.FFilter)),
        OnChangeDir(finder.OnChangeDir),
        OnMatch(finder.OnMatch),
        OnProgress(finder.OnProgress) {}

  bool Ended() const { return Shared->Ended(Id); }

 private:
  bool Listed(const std::string& folder, const TSearchRec& rec) override {
    if (Periodic == puTimer) {
      Finder.FCurrentPath = folder;
      Finder.FCurrentRec = rec;
    }
    if (!OnProgress || (Periodic != puEvery && Periodic != puCount)) return true;
    if (Periodic == puCount) {
      // Saturates rather than wrapping: with a count of 0 or less the countdown only moves away
      // from zero, so it never reports.
      std::int32_t& countdown = Finder.FCountdown;
      if (countdown > INT32_MIN) --countdown;
      if (countdown != 0) return true;
      countdown = EveryCount;
    }
    TSearchRec detailed = rec;
    FillDetails(FsPath(folder + rec.Name), detailed);
    OnProgress(folder, detailed);
    return !Ended();
  }

  bool SubFolder(const std::string& sub) override {
    if (OnChangeDir) {
      OnChangeDir(sub);
      if (Ended()) return false;
    }
    // A sub-folder that cannot be entered, or whose walk fails in any way, is given up silently
    // and the walk goes on with the next entry.
    try {
      if (chdir(FsPath(sub).c_str()) == 0 && !Walk(sub + "/")) return false;
    } catch (...) {
    }
    if (Ended()) return false;
    Finder.RethrowTickError();
    return true;
  }

  bool Examine(const std::string& folder, TSearchRec& rec) override {
    if (MatchesAnyMask(Masks, rec.Name)) {
      if (OnMatch) {
        FillDetails(FsPath(folder + rec.Name), rec);
        OnMatch(folder, rec);
        if (Ended()) return false;
      }
      Finder.AddFound(folder + rec.Name);
    }
    Finder.RethrowTickError();
    return true;
  }

  TFindFiles& Finder;
  const std::shared_ptr<TSearchShared> Shared;
  const std::uint64_t Id;
  const TPeriodicUpdate Periodic;
  const int EveryCount;
  const std::vector<TSearchMask> Masks;
  const TChangeDirEvent OnChangeDir;
  const TMatchEvent OnMatch;
  const TMatchEvent OnProgress;
};

TFindFiles::TFindFiles(QObject* owner)
    : QObject(owner), FShared(std::make_shared<TSearchShared>()) {
  FShared->Finder = this;
}

TFindFiles::~TFindFiles() {
  FShared->StoppedUpTo = UINT64_MAX;
  {
    // Waits for a worker's slot that is adding a match on the finder's thread.
    std::lock_guard lock(FShared->Mutex);
    FShared->Finder = nullptr;
  }
  if (QThread::currentThread() == thread())
    TFindFileThread::StopAndJoin(*FShared);
  else
    TFindFileThread::RequestStopAll(*FShared);
}

void TFindFiles::Stop() {
  FShared->StopAll();
  // A worker's thread cannot wait for itself; the finder's thread joins the workers when their
  // threads have ended.
  if (QThread::currentThread() == thread())
    TFindFileThread::StopAndJoin(*FShared);
  else
    TFindFileThread::RequestStopAll(*FShared);
}

bool TFindFiles::Busy() const {
  std::lock_guard lock(FShared->Mutex);
  return !FShared->Workers.empty();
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
  // Copies, because the handler may assign OnProgress or destroy the finder.
  const TMatchEvent onProgress = OnProgress;
  const std::shared_ptr<TSearchShared> shared = FShared;
  const std::uint64_t search = shared->Latest;
  TSearchRec rec = FCurrentRec;
  try {
    if (!rec.Name.empty()) FillDetails(ResolvePath(FBase, FCurrentPath + rec.Name), rec);
    onProgress(FCurrentPath, rec);
  } catch (...) {
    if (!shared->Ended(search)) FTickError = std::current_exception();
  }
}

void TFindFiles::AddFound(const std::string& path) {
  if (FFoundKeys.insert(path).second) FFoundFiles.push_back(path);
}

void TFindFiles::RethrowTickError() {
  if (FTickError) std::rethrow_exception(std::exchange(FTickError, nullptr));
}

void TFindFiles::Execute() {
  const bool threaded = FThreadingOption != toNone;
  FCurrentPath.clear();
  if (FPeriodicUpdate == puTimer && FTimer) {
    // A threaded search never reports progress, so its timer is not started at all.
    if (!threaded && FTimer->interval() >= 1000 && OnProgress)
      FTimer->start();
    else
      FTimer->stop();
  }
  if (FFilter.empty()) FFilter.push_back("*.*");
  FFoundFiles.clear();
  FFoundKeys.clear();
  FTickError = nullptr;
  if (FSearchPaths.empty()) {
    if (FTimer) FTimer->stop();
    throw TFindFilesError("No paths specified!");
  }

  const std::string startDir = CurrentDirectory();
  FBase = startDir.empty() || startDir.back() == '/' ? startDir : startDir + "/";
  // From here on the search works on copies; a handler may destroy the finder, or a worker may
  // once it has been started, so the finder is touched only after asking whether it still lives.
  const std::shared_ptr<TSearchShared> shared = FShared;
  const std::uint64_t id = ++shared->Latest;
  const std::vector<std::string> paths = FSearchPaths;
  const TNotifyEvent onStart = OnStart, onStop = OnStop;
  const TChangeDirEvent onNewPath = OnNewPath;
  TFindFileThread::TSettings settings;
  std::optional<TCallerWalk> walk;
  if (threaded) {
    settings.Base = FBase;
    settings.Recursive = FRecursive;
    settings.Masks = CompileMasks(FFilter);
    settings.OnChangeDir = OnChangeDir;
    settings.OnMatch = OnMatch;
    settings.OnThreadError = OnThreadError;
    settings.Shared = shared;
    settings.SearchId = id;
  } else {
    walk.emplace(*this, id);
  }
  {
    // Puts the remembered directory back and stops the timer however the search ends.
    struct TRestore {
      const std::shared_ptr<TSearchShared>& Shared;
      const std::string& Dir;
      ~TRestore() {
        if (!Dir.empty() && chdir(Dir.c_str()) != 0) {
          // The directory may have gone meanwhile; the search itself is not at fault.
        }
        std::lock_guard lock(Shared->Mutex);
        if (Shared->Finder && Shared->Finder->FTimer) Shared->Finder->FTimer->stop();
      }
    } restore{shared, startDir};

    // A handler that lets the event loop run may let a tick fail anywhere, also where no entry
    // follows to pick the error up. Threaded, the timer does not run, and once a worker runs the
    // finder must not be touched without asking.
    const auto next = [&] {
      if (shared->Ended(id)) return false;
      if (!threaded) RethrowTickError();
      return true;
    };
    if (onStart) onStart(this);
    if (!next()) return;
    for (const std::string& path : paths) {
      if (onNewPath) onNewPath(path);
      if (!next()) return;
      if (threaded) {
        settings.StartPath = path;
        TFindFileThread::Launch(settings);
      } else if (!walk->Walk(path)) {
        return;
      }
      if (!next()) return;
    }
  }
  if (onStop && !shared->Ended(id)) onStop(this);
}
