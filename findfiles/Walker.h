#pragma once

#include <string>
#include <utility>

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
  // Base: the directory that relative paths start from ("" or ending with "/").
  TWalker(std::string Base, bool Recursive) : FBase(std::move(Base)), FRecursive(Recursive) {}
  virtual ~TWalker() = default;

  // False when a hook ended the walk.
  bool Walk(const std::string& Path);

  // Where Path lies on the file system; the walk may change the current directory, so a relative
  // path is resolved against the base.
  std::string FsPath(const std::string& Path) const;

 protected:
  // Hooks; each returns false to end the whole walk. Folder ends with "/" ("./" for a start path
  // without any "/"); Sub has no trailing "/".
  virtual bool Listed(const std::string& Folder, const TSearchRec& Rec) = 0;  // every entry, first
  virtual bool SubFolder(const std::string& Sub) = 0;
  virtual bool Examine(const std::string& Folder, TSearchRec& Rec) = 0;

 private:
  const std::string FBase;
  const bool FRecursive;
};
