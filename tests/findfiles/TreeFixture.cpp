#include "TreeFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

void MakeParents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
}

}  // namespace

TTree::TTree(std::initializer_list<std::string> entries) {
  std::string name = std::filesystem::temp_directory_path() / "findfiles-XXXXXX";
  if (!mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
  FRoot = name + "/";
  chmod(FRoot.c_str(), 0755);  // other users may walk it too
  for (const std::string& e : entries) {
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
  std::error_code ignored;
  std::filesystem::remove_all(FRoot, ignored);
}

std::vector<std::string> TTree::Relative(const std::vector<std::string>& paths) const {
  std::vector<std::string> out;
  for (const std::string& p : paths)
    out.push_back(p.compare(0, FRoot.size(), FRoot) == 0 ? p.substr(FRoot.size()) : p);
  return Sorted(out);
}
