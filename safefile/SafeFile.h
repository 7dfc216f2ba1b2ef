#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Writes a file whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only after it was written, synced and closed without error.
// A failure throws std::system_error with the system's description of the error; a file
// that was not replaced is removed when the writer goes away, leaving the old file whole.
//
// The temporary file gets a fresh name in the folder of the file replaced, created
// exclusively, so it never opens, follows or destroys anything that was already there.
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
  void CreateTemporary(mode_t Mode);
  void Flush();

  std::filesystem::path FTarget;  // as given, for the messages
  std::filesystem::path FFile;    // the file replaced: FTarget with its links followed
  std::filesystem::path FTemp;    // empty until created
  int FFd = -1;
  bool FReplaced = false;
  std::string FBuffer;
};

// Throws as TSafeFile would for Target, leaving nothing behind: for a program that must know
// before a long run that it will be able to save its end.
void CheckWritable(const std::filesystem::path& Target);

// The whole of Bytes as Target, through a TSafeFile.
void SaveFile(const std::filesystem::path& Target, std::string_view Bytes);

// For many files written into a fresh folder of one's own that replaces its target whole once
// complete: a new file, created exclusively, so nothing that is there already is opened,
// followed or replaced; removed again unless Close succeeds. Not synced: SyncFolder syncs the
// whole folder once. Errors throw std::system_error naming the target.
class TNewFile {
 public:
  explicit TNewFile(std::filesystem::path Target);
  ~TNewFile();
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  void Write(std::string_view Bytes);  // appends
  // Replaces bytes written before, from Offset on: for a header known only at the end.
  void WriteAt(std::size_t Offset, std::string_view Bytes);
  void Close();

 private:
  void Flush();
  [[noreturn]] void Fail(int Errno, const char* What);

  std::filesystem::path FTarget;
  int FFd = -1;
  bool FClosed = false;
  std::string FBuffer;
};

// Bytes as the new file Target, through a TNewFile.
void CreateNewFile(const std::filesystem::path& Target, std::string_view Bytes);

// Writes out what was written to the file system that holds Folder, and Folder's own entries:
// one sync for all, which reports a write that failed on its way to the disk, a full disk
// included. Throws std::system_error naming Folder.
void SyncFolder(const std::filesystem::path& Folder);

// The bytes of a plain file (a link to one is followed) of at most Largest bytes. Anything else
// is refused before it is opened for reading, so that a pipe or a device can neither block the
// caller nor feed it without end; a file that grows past Largest is refused after Largest + 1
// bytes. Throws std::system_error: "Cannot open file "Source": <the system's reason>", with
// kNotAFile for what is no plain file and EFBIG for a file too large.
std::string ReadFile(const std::filesystem::path& Source, std::size_t Largest);

// The error of a path that names something other than a plain file (a pipe, a device, a
// socket), which neither the writer nor the reader takes: "Not a regular file".
std::error_code NotAFileError();
