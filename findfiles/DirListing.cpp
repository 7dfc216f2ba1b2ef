/*
 * Walks a folder with readdir and fills the caller's record in place. The constructor opens the
 * handle and the destructor closes it; if opening failed it stays null, which Next reports as the
 * end.
 */
#include "DirListing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

TDirListing::TDirListing(const std::string& Folder)
    : FDir(opendir(Folder.empty() ? "." : Folder.c_str())) {}

TDirListing::~TDirListing() {
  if (FDir) closedir(FDir);
}

bool TDirListing::Next(TSearchRec& Rec) {
  if (!FDir) return false;
  for (;;) {
    const dirent* Entry = readdir(FDir);
    if (!Entry) return false;
    const char* Name = Entry->d_name;
    if (Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0))) continue;

    Rec.Name.assign(Name);
    // Plain assignment, so bits left from the previous entry in a reused record are cleared.
    Rec.Attr = Name[0] == '.' ? 1 << faHidden : 0;
    Rec.Size = 0;
    Rec.Time = 0;
    unsigned char Type = Entry->d_type;
    struct stat St;
    if (Type == DT_UNKNOWN && fstatat(dirfd(FDir), Name, &St, AT_SYMLINK_NOFOLLOW) == 0) {
      Type = S_ISDIR(St.st_mode) ? DT_DIR : S_ISLNK(St.st_mode) ? DT_LNK : DT_REG;
    }
    if (Type == DT_DIR) {
      Rec.Attr |= 1 << faDirectory;
    } else if (Type == DT_LNK) {
      Rec.Attr |= TSearchRec::SymLinkAttr;
      // This call follows the link, so a link to a folder carries both bits and a broken one only
      // the link bit.
      if (fstatat(dirfd(FDir), Name, &St, 0) == 0 && S_ISDIR(St.st_mode))
        Rec.Attr |= 1 << faDirectory;
    }
    return true;
  }
}

void FillDetails(const std::string& Path, TSearchRec& Rec) {
  struct stat St;
  if (stat(Path.c_str(), &St) != 0 && lstat(Path.c_str(), &St) != 0) return;
  Rec.Size = St.st_size;
  Rec.Time = St.st_mtim.tv_sec;
  // Set only when nobody may write: mode 0444 counts, 0464 does not.
  if ((St.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) Rec.Attr |= 1 << faReadOnly;
}

std::string ResolvePath(const std::string& Base, const std::string& Path) {
  if (!Path.empty() && Path[0] == '/') return Path;
  return Base + Path;
}
