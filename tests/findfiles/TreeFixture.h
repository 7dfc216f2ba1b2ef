#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// A real folder tree in a temporary folder, removed with the object (names may be any bytes). Each
// entry is a path relative to the root: "dir/" makes a folder, "name -> target" a symbolic link,
// anything else a file holding the four bytes "data". Parent folders are made as needed.
class TTree {
 public:
  TTree(std::initializer_list<std::string> entries);
  ~TTree();

  const std::string& Root() const { return FRoot; }  // ends with "/"
  std::string operator[](const std::string& relative) const { return FRoot + relative; }

  // Paths below the root, relative and sorted, for comparisons that ignore listing order.
  std::vector<std::string> Relative(const std::vector<std::string>& paths) const;

 private:
  std::string FRoot;
};

template <typename T>
std::vector<T> Sorted(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v;
}
