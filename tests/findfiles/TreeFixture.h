#pragma once

#include <sys/types.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// A real folder tree in a temporary folder, removed with the object (names may be any bytes, and
// the tree may be deeper than the open-file limit). Each entry is a path relative to the root:
// "dir/" makes a folder, "name -> target" a symbolic link, anything else a file holding the four
// bytes "data". Parent folders are made as needed.
class TTree {
 public:
  TTree(std::initializer_list<std::string> entries) : TTree(std::vector<std::string>(entries)) {}
  explicit TTree(const std::vector<std::string>& entries);
  ~TTree();

  const std::string& Root() const { return FRoot; }  // ends with "/"
  std::string operator[](const std::string& relative) const { return FRoot + relative; }

  // Paths below the root, relative and sorted, for comparisons that ignore listing order.
  std::vector<std::string> Relative(const std::vector<std::string>& paths) const;

  // Gives a folder of the tree other permissions; they are given back before the tree goes.
  void ChmodFolder(const std::string& relative, mode_t mode);

 private:
  std::string FRoot;
  std::vector<std::string> FChanged;
};

// Permission bits do not bind the superuser, so a test that needs them to bite runs as an
// ordinary user while this object lives (when the test runs as root). The current directory
// becomes "/", which that user may enter. The user and the directory are given back however the
// test ends.
class TAsOrdinaryUser {
 public:
  TAsOrdinaryUser();
  ~TAsOrdinaryUser();
  TAsOrdinaryUser(const TAsOrdinaryUser&) = delete;
  TAsOrdinaryUser& operator=(const TAsOrdinaryUser&) = delete;

  bool Failed() const { return FFailed; }

 private:
  uid_t FUid;
  std::filesystem::path FCwd;
  bool FFailed = false;
};

template <typename T>
std::vector<T> Sorted(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v;
}
