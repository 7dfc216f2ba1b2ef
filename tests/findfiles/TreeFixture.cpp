/*
 * Builds real folder trees on disk for tests and lets a test drop root rights for a while. A
 * tree's constructor makes a temporary root and fills it entry by entry; its destructor first
 * restores the changed permissions, then deletes everything. Declare the user switch after the
 * tree, so that it is undone first and the removal runs as the original user.
 */
#include "TreeFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// Makes the folder before each slash, so "/t/a/b.gif" gives "/t" and "/t/a", and a path ending in
// "/" gets its last folder too. Folders that already exist just make mkdir fail, which is ignored.
void MakeParents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
}

// Reads each folder whole and closes it before going down, so that no depth runs into the
// open-file limit (std::filesystem::remove_all holds a folder open per level).
void RemoveAll(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* d = readdir(dir)) {
      const std::string name = d->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat st;
    // lstat does not follow links, so a link to a folder is unlinked and its target left alone.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      RemoveAll(path);
    else
      unlink(path.c_str());
  }
  rmdir(folder.c_str());
}

}  // namespace

TTree::TTree(const std::vector<std::string>& entries) {
  std::string name = std::filesystem::temp_directory_path() / "findfiles-XXXXXX";
  if (!mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
  FRoot = name + "/";
  chmod(FRoot.c_str(), 0755);  // other users may walk it too
  for (const std::string& e : entries) {
    // For "a/up -> .." the link is "a/up" and its target "..", stored unresolved, so it counts
    // from the link's own folder and need not exist.
    const std::size_t arrow = e.find(" -> ");
    if (arrow != std::string::npos) {
      const std::string link = FRoot + e.substr(0, arrow);
      MakeParents(link);
      if (symlink(e.substr(arrow + 4).c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot make link " + link);
    } else if (!e.empty() && e.back() == '/') {
      MakeParents(FRoot + e);
    } else {
      const std::string file = FRoot + e;
      MakeParents(file);
      const int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
      if (fd < 0 || write(fd, "data", 4) != 4) throw std::runtime_error("cannot make " + file);
      close(fd);
    }
  }
}

TTree::~TTree() {
  for (const std::string& folder : FChanged) chmod(folder.c_str(), 0755);
  RemoveAll(FRoot.substr(0, FRoot.size() - 1));
}

void TTree::ChmodFolder(const std::string& relative, mode_t mode) {
  FChanged.push_back(FRoot + relative);
  chmod(FChanged.back().c_str(), mode);
}

std::vector<std::string> TTree::Relative(const std::vector<std::string>& paths) const {
  std::vector<std::string> out;
  for (const std::string& p : paths)
    out.push_back(p.compare(0, FRoot.size(), FRoot) == 0 ? p.substr(FRoot.size()) : p);
  return Sorted(out);
}

TAsOrdinaryUser::TAsOrdinaryUser() : FUid(geteuid()), FCwd(std::filesystem::current_path()) {
  std::filesystem::current_path("/");
  if (FUid == 0 && seteuid(65534) != 0) FFailed = true;  // nobody
}

TAsOrdinaryUser::~TAsOrdinaryUser() {
  if (FUid == 0 && geteuid() != 0 && seteuid(0) != 0) std::abort();
  // Comes after the user is restored, since the ordinary user might not be allowed to enter this
  // directory.
  std::filesystem::current_path(FCwd);
}
