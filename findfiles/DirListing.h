#pragma once

#include <dirent.h>

#include <string>

#include "SearchRec.h"

// Lists one folder once, every kind of entry, in the order the file system gives them. A folder
// that does not exist or cannot be read simply has no entries.
//
// Name and Attr are filled from the listing itself: folder, hidden (the name begins with ".") and
// symbolic link, with one stat for links and for file systems that do not report entry types.
// Size and Time cost a stat per entry, so they are left to FillDetails for the entries that a
// handler actually receives.
class TDirListing {
 public:
  explicit TDirListing(const std::string& Folder);
  ~TDirListing();
  TDirListing(const TDirListing&) = delete;
  TDirListing& operator=(const TDirListing&) = delete;

  bool IsOpen() const { return FDir != nullptr; }
  // The next entry, "." and ".." left out; false at the end.
  bool Next(TSearchRec& Rec);

 private:
  DIR* FDir = nullptr;
};

// Fills Size, Time and the read-only bit of Rec, which lies at Path. A link gives its target's
// details; a broken link its own.
void FillDetails(const std::string& Path, TSearchRec& Rec);

// Where Path lies on the file system when relative paths start from Base ("" or ending with
// "/").
std::string ResolvePath(const std::string& Base, const std::string& Path);
