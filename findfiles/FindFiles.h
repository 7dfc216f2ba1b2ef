#pragma once

#include <QObject>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "FileMask.h"  // Execute raises its TMaskError
#include "SearchEvents.h"
#include "SearchRec.h"

class QTimer;
struct TSearchShared;

enum TPeriodicUpdate { puNone, puTimer, puEvery, puCount };
enum TThreadingOption { toNone, toSingle, toMultiple };

// Raised by Execute when there is nothing to search.
class TFindFilesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
// Unthreaded, Execute walks on the caller's thread and returns when done; it makes each sub-folder
// the current directory while walking it, and puts the old one back at the end. Threaded, every
// start folder gets a worker thread at idle priority and Execute returns at once; each file entry
// is handed to the caller's thread, which matches it, calls OnMatch and adds it to FoundFiles, so
// that thread must run its event loop until Busy() turns false. Workers leave the current
// directory alone.
//
// Threads of the events: OnStart, OnNewPath and OnStop are called by Execute on the caller's
// thread; in a threaded search OnChangeDir runs on a worker's thread (so it must not touch the
// caller's objects without a lock), while OnMatch and OnThreadError run on the caller's thread.
//
// A search works on copies of the properties and handlers taken when Execute begins, so a handler
// that changes a property, or assigns a handler, changes the next search only. Any handler may
// call Stop or destroy the finder; the search then ends there, and no handler is called after it:
// - On the caller's thread the finder is stopped or destroyed at once; Execute then returns
//   without an error and without OnStop.
// - On a worker's thread (OnChangeDir), Stop and the destructor only ask the workers to end; the
//   finder's own thread joins and deletes them at its next turn of the event loop, so Busy()
//   stays true until their threads have ended. Destroying the finder there is sound only when
//   nothing else uses it meanwhile: it has no parent, and its own thread is in its event loop or
//   in Execute, never in another of its methods, and does not touch it afterwards.
class TFindFiles : public QObject {
 public:
  explicit TFindFiles(QObject* Owner = nullptr);
  // Stops every search (see Stop); on the finder's own thread it also waits for the workers.
  ~TFindFiles() override;

  // Ends every running search, so that no handler is called afterwards. On the finder's own
  // thread it waits until the workers' threads have ended; Busy() is false then. An object that
  // owns a finder whose handlers refer to it calls this first in its destructor, before its own
  // members go.
  void Stop();

  // Reading gives every member while faAnyFile is stored. Writing a set without faAnyFile over
  // one with it clears the set. The listing itself always asks for every kind of entry.
  TSearchSpec SearchSpec() const;
  void SetSearchSpec(TSearchSpec Value);

  // Masks, tried in order. Execute adds "*.*" to an empty list, and it stays there.
  const std::vector<std::string>& Filter() const { return FFilter; }
  void SetFilter(const std::vector<std::string>& Masks) { FFilter = Masks; }

  // Start folders, walked in order; each should end with "/". One without it lists its parent
  // folder's entries whose names begin with its last part (case-insensitive for a to z).
  const std::vector<std::string>& SearchPaths() const { return FSearchPaths; }
  void SetSearchPaths(const std::vector<std::string>& Paths) { FSearchPaths = Paths; }

  TNotifyEvent OnStart;
  TNotifyEvent OnStop;
  TChangeDirEvent OnNewPath;    // a start folder is about to be walked
  TChangeDirEvent OnChangeDir;  // a sub-folder is about to be entered
  TMatchEvent OnMatch;
  TMatchEvent OnProgress;  // when PeriodicUpdate says; never in a threaded search
  TThreadErrorEvent OnThreadError;

  TPeriodicUpdate PeriodicUpdate() const { return FPeriodicUpdate; }
  void SetPeriodicUpdate(TPeriodicUpdate Value);
  int UpdateInterval() const { return FUpdateInterval; }  // milliseconds, for puTimer
  void SetUpdateInterval(int Value);
  int UpdateOnEveryCount() const { return FUpdateOnEveryCount; }  // entries, for puCount
  void SetUpdateOnEveryCount(int Value);
  bool Recursive() const { return FRecursive; }
  void SetRecursive(bool Value) { FRecursive = Value; }
  TThreadingOption ThreadingOption() const { return FThreadingOption; }
  void SetThreadingOption(TThreadingOption Value) { FThreadingOption = Value; }

  // Full paths matched by the last search, in the order found. A path already held (compared
  // byte for byte, since names differing in case are different files) is not added again, so a
  // start folder searched twice lists each file once.
  const std::vector<std::string>& FoundFiles() const { return FFoundFiles; }

  void Execute();

  // Whether workers of a threaded search are still running. Safe on any thread.
  bool Busy() const;

 private:
  class TCallerWalk;

  void EnsureTimer(int Interval);
  void Tick();
  void AddFound(const std::string& Path);
  void RethrowTickError();

  TSearchSpec FSearchSpec;
  std::vector<std::string> FFilter;
  std::vector<std::string> FSearchPaths;
  TPeriodicUpdate FPeriodicUpdate = puNone;
  int FUpdateInterval = 0;
  int FUpdateOnEveryCount = 0;
  bool FRecursive = false;
  TThreadingOption FThreadingOption = toNone;

  std::vector<std::string> FFoundFiles;
  std::unordered_set<std::string> FFoundKeys;  // FFoundFiles, for the test of a path held

  QTimer* FTimer = nullptr;  // a child, so destroyed with the component
  std::int32_t FCountdown = 0;
  std::string FCurrentPath;
  TSearchRec FCurrentRec;

  // Per search: the directory that relative paths start from ("" or ending with "/"), and an error
  // raised by OnProgress in a timer tick, which is rethrown into the walk because it must not
  // unwind through the event loop.
  std::string FBase;
  std::exception_ptr FTickError;

  // Shared with every search and worker, which may outlive the finder.
  const std::shared_ptr<TSearchShared> FShared;
};
