#include "DirListing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

TDirListing::TDirListing(const std::string& folder)
    : FDir(opendir(folder.empty() ? "." : folder.c_str())) {}

TDirListing::~TDirListing() {
  if (FDir) closedir(FDir);
}

bool TDirListing::Next(TSearchRec& rec) {
  if (!FDir) return false;
  for (;;) {
    const dirent* d = readdir(FDir);
    if (!d) return false;
    const char* name = d->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;

    rec.Name.assign(name);
    rec.Attr = name[0] == '.' ? 1 << faHidden : 0;
    rec.Size = 0;
    rec.Time = 0;
    unsigned char type = d->d_type;
    struct stat st;
    if (type == DT_UNKNOWN && fstatat(dirfd(FDir), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) {
      rec.Attr |= 1 << faDirectory;
    } else if (type == DT_LNK) {
      rec.Attr |= TSearchRec::SymLinkAttr;
      if (fstatat(dirfd(FDir), name, &st, 0) == 0 && S_ISDIR(st.st_mode))
        rec.Attr |= 1 << faDirectory;
    }
    return true;
  }
}

void FillDetails(const std::string& path, TSearchRec& rec) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return;
  rec.Size = st.st_size;
  rec.Time = st.st_mtim.tv_sec;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) rec.Attr |= 1 << faReadOnly;
}
