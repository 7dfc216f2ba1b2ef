#include "Walker.h"

#include <unistd.h>

#include <cerrno>

#include "DirListing.h"

namespace {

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

}  // namespace

std::string ResolvePath(const std::string& base, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return base + path;
}

std::string TWalker::FsPath(const std::string& path) const {
  return ResolvePath(FBase, path);
}

bool TWalker::Walk(const std::string& path) {
  // Paths built for the entries start from the folder really listed, so every reported path
  // exists.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? path : path.substr(slash + 1);

  std::vector<TSearchRec> entries;
  {
    TDirListing dir(FsPath(folder));
    for (TSearchRec rec; dir.Next(rec);)
      if (StartsWithNoCase(rec.Name, prefix)) entries.push_back(std::move(rec));
  }
  for (TSearchRec& rec : entries) {
    if (!Listed(folder, rec)) return false;
    if (FRecursive && rec.IsDirectory()) {
      // Dot folders are hidden by convention; links to folders could lead into a loop.
      if (rec.Name[0] == '.' || rec.IsSymLink()) continue;
      if (!SubFolder(folder + rec.Name)) return false;
    } else if (!Examine(folder, rec)) {
      return false;
    }
  }
  return true;
}

bool MatchesAnyMask(const std::vector<TSearchMask>& masks, const std::string& name) {
  for (const TSearchMask& mask : masks)
    if (mask.Matches(name)) return true;
  return false;
}

std::string CurrentDirectory() {
  std::string buf(256, '\0');
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return buf.c_str();
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
}
