#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

// Writes a file whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only after it was written, synced and closed without error.
// A failure throws std::system_error with the system's description of the error; a file
// that was not replaced is removed when the writer goes away, leaving the old file whole.
// A replaced file keeps its permission bits; a new one gets 0666 less the umask. A target
// that is a symbolic link stays one: the file it names is replaced, or created when the link
// dangles. An existing target that its user may not write, or that is no plain file, is
// refused as a failed create. Errors name the target as given.
class TSafeFile {
 public:
  explicit TSafeFile(std::filesystem::path Target);
  ~TSafeFile();
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;

  void Write(std::string_view Bytes);
  void Close();    // flushes, syncs and closes the temporary file
  void Replace();  // renames the closed temporary file over the target

  // Every write to disk goes through this call; tests replace it to make writes fail.
  using TWriteCall = ssize_t (*)(int Fd, const void* Bytes, size_t Count);
  static TWriteCall WriteCall;

 private:
  [[noreturn]] void Fail(const char* What, int Errno);
  void Flush();

  std::filesystem::path FTarget;  // as given, for the messages
  std::filesystem::path FFile;    // the file replaced: FTarget with its links followed
  std::filesystem::path FTemp;
  int FFd = -1;
  bool FReplaced = false;
  std::string FBuffer;
};
