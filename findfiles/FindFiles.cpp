#include "FindFiles.h"

#include <unistd.h>

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "DirListing.h"
#include "FindFileThread.h"
#include "SearchShared.h"
#include "Walker.h"

namespace {

std::vector<TSearchMask> CompileMasks(const std::vector<std::string>& Masks) {
  std::vector<TSearchMask> Compiled;
  Compiled.reserve(Masks.size());
  for (const std::string& Mask : Masks) Compiled.emplace_back(Mask);
  return Compiled;
}

}  // namespace

// The walk on the caller's thread, with the copies of the properties and handlers that one
// search works on. After every handler it checks whether the search was stopped or the finder
// destroyed, and touches the finder only when neither happened.
class TFindFiles::TCallerWalk : public TWalker {
 public:
  TCallerWalk(TFindFiles& Finder, std::uint64_t Id)
      : TWalker(Finder.FBase, Finder.FRecursive),
        FFinder(Finder),
        FShared(Finder.FShared),
        FId(Id),
        FPeriodic(Finder.FPeriodicUpdate),
        FEveryCount(Finder.FUpdateOnEveryCount),
        FMasks(CompileMasks(Finder.FFilter)),
        FOnChangeDir(Finder.OnChangeDir),
        FOnMatch(Finder.OnMatch),
        FOnProgress(Finder.OnProgress) {}

  bool Ended() const { return FShared->Ended(FId); }

 private:
  bool Listed(const std::string& Folder, const TSearchRec& Rec) override {
    if (FPeriodic == puTimer) {
      FFinder.FCurrentPath = Folder;
      FFinder.FCurrentRec = Rec;
    }
    if (!FOnProgress || (FPeriodic != puEvery && FPeriodic != puCount)) return true;
    if (FPeriodic == puCount) {
      // Saturates rather than wrapping: with a count of 0 or less the countdown only moves away
      // from zero, so it never reports.
      std::int32_t& Countdown = FFinder.FCountdown;
      if (Countdown > INT32_MIN) --Countdown;
      if (Countdown != 0) return true;
      Countdown = FEveryCount;
    }
    TSearchRec Detailed = Rec;
    FillDetails(FsPath(Folder + Rec.Name), Detailed);
    FOnProgress(Folder, Detailed);
    return !Ended();
  }

  bool SubFolder(const std::string& Sub) override {
    if (FOnChangeDir) {
      FOnChangeDir(Sub);
      if (Ended()) return false;
    }
    // A sub-folder that cannot be entered, or whose walk fails in any way, is given up silently
    // and the walk goes on with the next entry.
    try {
      if (chdir(FsPath(Sub).c_str()) == 0 && !Walk(Sub + "/")) return false;
    } catch (...) {
    }
    if (Ended()) return false;
    FFinder.RethrowTickError();
    return true;
  }

  bool Examine(const std::string& Folder, TSearchRec& Rec) override {
    if (MatchesAnyMask(FMasks, Rec.Name)) {
      if (FOnMatch) {
        FillDetails(FsPath(Folder + Rec.Name), Rec);
        FOnMatch(Folder, Rec);
        if (Ended()) return false;
      }
      FFinder.AddFound(Folder + Rec.Name);
    }
    FFinder.RethrowTickError();
    return true;
  }

  TFindFiles& FFinder;
  const std::shared_ptr<TSearchShared> FShared;
  const std::uint64_t FId;
  const TPeriodicUpdate FPeriodic;
  const int FEveryCount;
  const std::vector<TSearchMask> FMasks;
  const TChangeDirEvent FOnChangeDir;
  const TMatchEvent FOnMatch;
  const TMatchEvent FOnProgress;
};

TFindFiles::TFindFiles(QObject* Owner)
    : QObject(Owner), FShared(std::make_shared<TSearchShared>()) {
  FShared->OnFound = [this](const std::string& Path) { AddFound(Path); };
}

TFindFiles::~TFindFiles() {
  FShared->StoppedUpTo = UINT64_MAX;
  {
    // Waits for a worker's slot that is adding a match on the finder's thread.
    std::lock_guard Lock(FShared->Mutex);
    FShared->OnFound = nullptr;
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
  std::lock_guard Lock(FShared->Mutex);
  return !FShared->Workers.empty();
}

TSearchSpec TFindFiles::SearchSpec() const {
  return FSearchSpec.Contains(faAnyFile) ? TSearchSpec::All() : FSearchSpec;
}

void TFindFiles::SetSearchSpec(TSearchSpec Value) {
  if (FSearchSpec.Contains(faAnyFile) && !Value.Contains(faAnyFile))
    FSearchSpec = TSearchSpec();
  else
    FSearchSpec = Value;
}

void TFindFiles::EnsureTimer(int Interval) {
  if (FTimer) return;
  FTimer = new QTimer(this);
  FTimer->setInterval(std::max(Interval, 0));
  QObject::connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
}

void TFindFiles::SetPeriodicUpdate(TPeriodicUpdate Value) {
  FPeriodicUpdate = Value;
  if (Value == puTimer && !FTimer) {
    EnsureTimer(1000);
    FUpdateInterval = 1000;
  } else if (Value == puEvery) {
    SetUpdateOnEveryCount(1);
  }
  if (FTimer) FTimer->stop();
}

void TFindFiles::SetUpdateInterval(int Value) {
  FUpdateInterval = Value;
  EnsureTimer(Value);  // an existing timer takes the new interval at its next tick
}

void TFindFiles::SetUpdateOnEveryCount(int Value) {
  FUpdateOnEveryCount = Value;
  FCountdown = Value;
  if (Value == 1 && FPeriodicUpdate != puEvery) SetPeriodicUpdate(puEvery);
}

void TFindFiles::Tick() {
  // The interval is taken over even when it is 0, so the next Execute does not start the timer;
  // a running timer at 0 would fire on every turn of the event loop, so it is stopped as well.
  FTimer->setInterval(std::max(FUpdateInterval, 0));
  if (FUpdateInterval <= 0) FTimer->stop();
  if (!OnProgress) return;
  // Copies, because the handler may assign OnProgress or destroy the finder.
  const TMatchEvent ProgressHandler = OnProgress;
  const std::shared_ptr<TSearchShared> Shared = FShared;
  const std::uint64_t Search = Shared->Latest;
  TSearchRec Rec = FCurrentRec;
  try {
    if (!Rec.Name.empty()) FillDetails(ResolvePath(FBase, FCurrentPath + Rec.Name), Rec);
    ProgressHandler(FCurrentPath, Rec);
  } catch (...) {
    if (!Shared->Ended(Search)) FTickError = std::current_exception();
  }
}

void TFindFiles::AddFound(const std::string& Path) {
  if (FFoundKeys.insert(Path).second) FFoundFiles.push_back(Path);
}

void TFindFiles::RethrowTickError() {
  if (FTickError) std::rethrow_exception(std::exchange(FTickError, nullptr));
}

void TFindFiles::Execute() {
  const bool Threaded = FThreadingOption != toNone;
  FCurrentPath.clear();
  if (FPeriodicUpdate == puTimer && FTimer) {
    // A threaded search never reports progress, so its timer is not started at all.
    if (!Threaded && FTimer->interval() >= 1000 && OnProgress)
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

  // "" when the current directory cannot be told; relative paths then stay relative.
  std::error_code CwdError;
  const std::string StartDir = std::filesystem::current_path(CwdError).string();
  FBase = StartDir.empty() || StartDir.back() == '/' ? StartDir : StartDir + "/";
  // From here on the search works on copies; a handler may destroy the finder, or a worker may
  // once it has been started, so the finder is touched only after asking whether it still lives.
  const std::shared_ptr<TSearchShared> Shared = FShared;
  const std::uint64_t Id = ++Shared->Latest;
  const std::vector<std::string> Paths = FSearchPaths;
  const TNotifyEvent StartHandler = OnStart, StopHandler = OnStop;
  const TChangeDirEvent NewPathHandler = OnNewPath;
  TFindFileThread::TSettings Settings;
  std::optional<TCallerWalk> Walk;
  if (Threaded) {
    Settings.Base = FBase;
    Settings.Recursive = FRecursive;
    Settings.Masks = CompileMasks(FFilter);
    Settings.OnChangeDir = OnChangeDir;
    Settings.OnMatch = OnMatch;
    Settings.OnThreadError = OnThreadError;
    Settings.Shared = Shared;
    Settings.SearchId = Id;
  } else {
    Walk.emplace(*this, Id);
  }
  {
    // Puts the remembered directory back and stops the timer however the search ends. The
    // finder is asked for under the lock, as a worker's handler may be destroying it.
    struct TRestore {
      TFindFiles& Finder;
      const std::shared_ptr<TSearchShared>& Shared;
      const std::string& Dir;
      ~TRestore() {
        if (!Dir.empty() && chdir(Dir.c_str()) != 0) {
          // The directory may have gone meanwhile; the search itself is not at fault.
        }
        std::lock_guard Lock(Shared->Mutex);
        if (Shared->OnFound && Finder.FTimer) Finder.FTimer->stop();
      }
    } Restore{*this, Shared, StartDir};

    // A handler that lets the event loop run may let a tick fail anywhere, also where no entry
    // follows to pick the error up. Threaded, the timer does not run, and once a worker runs the
    // finder must not be touched without asking.
    const auto Next = [&] {
      if (Shared->Ended(Id)) return false;
      if (!Threaded) RethrowTickError();
      return true;
    };
    if (StartHandler) StartHandler(this);
    if (!Next()) return;
    for (const std::string& Path : Paths) {
      if (NewPathHandler) NewPathHandler(Path);
      if (!Next()) return;
      if (Threaded) {
        Settings.StartPath = Path;
        TFindFileThread::Launch(Settings);
      } else if (!Walk->Walk(Path)) {
        return;
      }
      if (!Next()) return;
    }
  }
  if (StopHandler && !Shared->Ended(Id)) StopHandler(this);
}
