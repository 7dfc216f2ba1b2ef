#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FileMask.h"
#include "SearchRec.h"

// The walk of one start path, shared by a search on the caller's thread and by the worker
// threads; what is done with the entries is left to the hooks of a derived class.
//
// A path is listed as the folder up to its last "/", keeping only the entries whose names begin
// with the rest (a to z in either case); a path ending with "/" keeps every entry. Each folder is
// read whole and closed before its entries are handled, so the walk holds no folder open while it
// descends, and any depth is walked within the open-file limit. With Recursive, a sub-folder is
// handed to SubFolder unless its name begins with "." or it is a symbolic link (never followed,
// so link loops cannot trap the walk); every other entry goes to Examine.
class TWalker {
 public:
  // base: the directory that relative paths start from ("" or ending with "/").
  TWalker(std::string base, bool recursive) : FBase(std::move(base)), FRecursive(recursive) {}
  virtual ~TWalker() = default;

  // False when a hook ended the walk.
  bool Walk(const std::string& path);

  // Where path lies on the file system; the walk may change the current directory, so a relative
  // path is resolved against the base.
  std::string FsPath(const std::string& path) const;

 protected:
  // Hooks; each returns false to end the whole walk. folder ends with "/" ("./" for a start path
  // without any "/"); sub has no trailing "/".
  virtual bool Listed(const std::string& folder, const TSearchRec& rec) = 0;  // every entry, first
  virtual bool SubFolder(const std::string& sub) = 0;
  virtual bool Examine(const std::string& folder, TSearchRec& rec) = 0;

 private:
  const std::string FBase;
  const bool FRecursive;
};

// Where path lies on the file system when relative paths start from base ("" or ending with
// "/").
std::string ResolvePath(const std::string& base, const std::string& path);

// Whether one of masks, tried in order, matches name. A malformed mask raises its TMaskError when
// it is tried, that is when no mask before it matched.
bool MatchesAnyMask(const std::vector<TSearchMask>& masks, const std::string& name);

// The process's current directory; "" when it cannot be told.
std::string CurrentDirectory();
