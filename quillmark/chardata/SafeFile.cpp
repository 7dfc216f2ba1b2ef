#include "SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

TSafeFile::TWriteCall TSafeFile::WriteCall = ::write;

namespace {
constexpr size_t kBufferBytes = 1 << 16;
// The system's own limit on links followed for one path.
constexpr int kMaxLinks = 40;
}  // namespace

TSafeFile::TSafeFile(std::filesystem::path Target) : FTarget(std::move(Target)), FFile(FTarget) {
  // A link stays a link: the new content replaces the file it names, which a link that
  // dangles names too, as opening the link for writing would create it.
  for (int Links = 0;; ++Links) {
    struct stat Entry;
    if (::lstat(FFile.c_str(), &Entry) != 0 || !S_ISLNK(Entry.st_mode)) break;
    if (Links == kMaxLinks) Fail("Cannot create file", ELOOP);
    std::error_code Error;
    const std::filesystem::path Next = std::filesystem::read_symlink(FFile, Error);
    if (Error) Fail("Cannot create file", Error.value());
    FFile = FFile.parent_path() / Next;
  }
  // An existing file is refused as opening it for writing would refuse it: one its user may
  // not write, a folder, or anything else that a rename would destroy rather than replace.
  struct stat Old;
  const bool Exists = ::stat(FFile.c_str(), &Old) == 0;
  if (Exists) {
    if (S_ISDIR(Old.st_mode)) Fail("Cannot create file", EISDIR);
    if (!S_ISREG(Old.st_mode)) Fail("Cannot create file", EINVAL);
    if (::faccessat(AT_FDCWD, FFile.c_str(), W_OK, AT_EACCESS) != 0) {
      Fail("Cannot create file", errno);
    }
  }
  FTemp =
      FFile.parent_path() / ("." + FFile.filename().string() + ".tmp" + std::to_string(::getpid()));
  FFd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (FFd < 0) Fail("Cannot create file", errno);
  // The replacement keeps the old file's permission bits. A file system that cannot set them
  // leaves the new file as created, which does not stop the save.
  if (Exists) (void)::fchmod(FFd, Old.st_mode & 07777);
  FBuffer.reserve(kBufferBytes);
}

TSafeFile::~TSafeFile() {
  if (FFd >= 0) ::close(FFd);
  if (!FReplaced) ::unlink(FTemp.c_str());
}

void TSafeFile::Fail(const char* What, int Errno) {
  throw std::system_error(Errno, std::generic_category(),
                          std::string(What) + " \"" + FTarget.string() + "\"");
}

void TSafeFile::Flush() {
  const char* Bytes = FBuffer.data();
  size_t Left = FBuffer.size();
  while (Left > 0) {
    const ssize_t Done = WriteCall(FFd, Bytes, Left);
    if (Done < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", errno);
    }
    if (Done == 0) Fail("Cannot write file", ENOSPC);
    Bytes += Done;
    Left -= static_cast<size_t>(Done);
  }
  FBuffer.clear();
}

void TSafeFile::Write(std::string_view Bytes) {
  if (FBuffer.size() + Bytes.size() > kBufferBytes) Flush();
  if (Bytes.size() >= kBufferBytes) {
    FBuffer.assign(Bytes);
    Flush();
  } else {
    FBuffer.append(Bytes);
  }
}

void TSafeFile::Close() {
  Flush();
  // Without the sync a full disk may only show when the data reaches it, after the rename.
  if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS) Fail("Cannot write file", errno);
  const int Fd = FFd;
  FFd = -1;
  if (::close(Fd) != 0) Fail("Cannot close file", errno);
}

void TSafeFile::Replace() {
  if (std::rename(FTemp.c_str(), FFile.c_str()) != 0) Fail("Cannot replace file", errno);
  FReplaced = true;
}
