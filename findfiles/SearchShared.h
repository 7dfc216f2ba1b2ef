#pragma once

#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What a finder shares with its searches and workers, which may outlive it: whether a search has
// been stopped, the workers still to be joined, and where found paths go while the finder lives.
struct TSearchShared {
  // Searches are numbered from 1 in the order they begin; every search up to StoppedUpTo has
  // been stopped. The finder's destruction stops them all.
  std::atomic<std::uint64_t> Latest{0};
  std::atomic<std::uint64_t> StoppedUpTo{0};
  bool Ended(std::uint64_t Search) const { return Search <= StoppedUpTo.load(); }
  void StopAll() { StoppedUpTo = Latest.load(); }

  // Guards the members below. Held while OnFound runs, never while a handler of the search runs
  // or a thread is waited for.
  std::mutex Mutex;
  // Takes the full path of a match into the finder's results. Set exactly while the finder lives:
  // its destructor clears it first, so a path is never handed to a finder that is going.
  std::function<void(const std::string& Path)> OnFound;
  // Workers that have been started and not yet joined, all of them the worker threads of a
  // threaded search. Only the finder's own thread adds or removes them; other threads only read
  // the list.
  std::vector<std::unique_ptr<QThread>> Workers;

  // Hands Path, matched by search Search, to OnFound; a path of a search that is no longer the
  // latest does not belong to the results, and neither does one that comes after the finder.
  void Found(std::uint64_t Search, const std::string& Path) {
    std::lock_guard Lock(Mutex);
    if (OnFound && Latest == Search) OnFound(Path);
  }
};
