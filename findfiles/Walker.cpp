#include "Walker.h"

#include <vector>

#include "DirListing.h"

namespace {

bool StartsWithNoCase(const std::string& Name, const std::string& Prefix) {
  if (Name.size() < Prefix.size()) return false;
  for (std::size_t i = 0; i < Prefix.size(); ++i) {
    char A = Name[i], B = Prefix[i];
    if (A >= 'a' && A <= 'z') A = char(A - ('a' - 'A'));
    if (B >= 'a' && B <= 'z') B = char(B - ('a' - 'A'));
    if (A != B) return false;
  }
  return true;
}

}  // namespace

std::string TWalker::FsPath(const std::string& Path) const {
  return ResolvePath(FBase, Path);
}

bool TWalker::Walk(const std::string& Path) {
  // Paths built for the entries start from the folder really listed, so every reported path
  // exists.
  const std::size_t Slash = Path.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "./" : Path.substr(0, Slash + 1);
  const std::string Prefix = Slash == std::string::npos ? Path : Path.substr(Slash + 1);

  std::vector<TSearchRec> Entries;
  {
    TDirListing Dir(FsPath(Folder));
    for (TSearchRec Rec; Dir.Next(Rec);)
      if (StartsWithNoCase(Rec.Name, Prefix)) Entries.push_back(std::move(Rec));
  }
  for (TSearchRec& Rec : Entries) {
    if (!Listed(Folder, Rec)) return false;
    if (FRecursive && Rec.IsDirectory()) {
      // Dot folders are hidden by convention; links to folders could lead into a loop.
      if (Rec.Name[0] == '.' || Rec.IsSymLink()) continue;
      if (!SubFolder(Folder + Rec.Name)) return false;
    } else if (!Examine(Folder, Rec)) {
      return false;
    }
  }
  return true;
}
