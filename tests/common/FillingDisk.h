#pragma once
// A disk that fills after WriteBudget more bytes: a stand-in for write(2), to be put into
// TSafeFile::WriteCall, so that every write a saver makes can be made to fail in turn.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

inline int WriteBudget = 0;

inline ssize_t WriteUntilFull(int Fd, const void* Bytes, size_t Count) {
  if (WriteBudget <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t Done = ::write(Fd, Bytes, std::min<size_t>(Count, WriteBudget));
  if (Done > 0) WriteBudget -= static_cast<int>(Done);
  return Done;
}
