#include "SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

TSafeFile::TWriteCall TSafeFile::WriteCall = ::write;

namespace {
constexpr size_t kBufferBytes = 1 << 16;
// The system's own limit on links followed for one path.
constexpr int kMaxLinks = 40;
// The temporary name is "." + up to this much of the file's name + ".tmp" + 8 hex digits, so it
// stays within the 255 bytes a name may have however long the file's name is.
constexpr size_t kTempStemBytes = 200;
// Names taken by others are skipped; this many in a row means something else is wrong.
constexpr int kTempAttempts = 64;

class TNotAFileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "safefile"; }
  std::string message(int) const override { return "Not a regular file"; }
};

std::string HexDigits(uint32_t Value) {
  char Text[9];
  std::snprintf(Text, sizeof Text, "%08x", Value);
  return Text;
}

[[noreturn]] void Throw(std::error_code Error, const char* What,
                        const std::filesystem::path& File) {
  throw std::system_error(Error, std::string(What) + " \"" + File.string() + "\"");
}

}  // namespace

std::error_code NotAFileError() {
  static const TNotAFileCategory Category;
  return {1, Category};
}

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
    if (!S_ISREG(Old.st_mode)) Throw(NotAFileError(), "Cannot create file", FTarget);
    if (::faccessat(AT_FDCWD, FFile.c_str(), W_OK, AT_EACCESS) != 0) {
      Fail("Cannot create file", errno);
    }
  }
  CreateTemporary(Exists ? Old.st_mode & 07777 : 0);
  FBuffer.reserve(kBufferBytes);
}

// O_EXCL makes the create fail on any existing entry, a link included, so a name planted in
// the folder is never opened, followed or truncated; it is skipped for another.
void TSafeFile::CreateTemporary(mode_t Mode) {
  const std::string Stem = FFile.filename().string().substr(0, kTempStemBytes);
  std::random_device Entropy;
  for (int Attempt = 0; Attempt < kTempAttempts; ++Attempt) {
    const std::filesystem::path Name =
        FFile.parent_path() / ("." + Stem + ".tmp" + HexDigits(Entropy()));
    FFd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (FFd >= 0) {
      FTemp = Name;
      // The replacement keeps the old file's permission bits. A file system that cannot set
      // them leaves the new file as created, which does not stop the save.
      if (Mode != 0) (void)::fchmod(FFd, Mode);
      return;
    }
    if (errno != EEXIST) Fail("Cannot create file", errno);
  }
  Fail("Cannot create file", EEXIST);
}

TSafeFile::~TSafeFile() {
  if (FFd >= 0) ::close(FFd);
  if (!FReplaced && !FTemp.empty()) ::unlink(FTemp.c_str());
}

void TSafeFile::Fail(const char* What, int Errno) {
  Throw(std::error_code(Errno, std::generic_category()), What, FTarget);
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

void CheckWritable(const std::filesystem::path& Target) {
  TSafeFile Probe(Target);
}

void SaveFile(const std::filesystem::path& Target, std::string_view Bytes) {
  TSafeFile File(Target);
  File.Write(Bytes);
  File.Close();
  File.Replace();
}

TNewFile::TNewFile(std::filesystem::path Target) : FTarget(std::move(Target)) {
  FFd = ::open(FTarget.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (FFd < 0)
    Throw(std::error_code(errno, std::generic_category()), "Cannot create file", FTarget);
}

TNewFile::~TNewFile() {
  if (FFd >= 0) ::close(FFd);
  if (!FClosed) ::unlink(FTarget.c_str());
}

void TNewFile::Fail(int Errno, const char* What) {
  Throw(std::error_code(Errno, std::generic_category()), What, FTarget);
}

void TNewFile::Flush() {
  for (size_t Done = 0; Done < FBuffer.size();) {
    const ssize_t Wrote = TSafeFile::WriteCall(FFd, FBuffer.data() + Done, FBuffer.size() - Done);
    if (Wrote < 0 && errno == EINTR) continue;
    if (Wrote < 0) Fail(errno, "Cannot write file");
    if (Wrote == 0) Fail(ENOSPC, "Cannot write file");
    Done += static_cast<size_t>(Wrote);
  }
  FBuffer.clear();
}

void TNewFile::Write(std::string_view Bytes) {
  FBuffer.append(Bytes);
  if (FBuffer.size() >= kBufferBytes) Flush();
}

void TNewFile::WriteAt(std::size_t Offset, std::string_view Bytes) {
  Flush();
  for (size_t Done = 0; Done < Bytes.size();) {
    const ssize_t Wrote =
        ::pwrite(FFd, Bytes.data() + Done, Bytes.size() - Done, static_cast<off_t>(Offset + Done));
    if (Wrote < 0 && errno == EINTR) continue;
    if (Wrote <= 0) Fail(Wrote < 0 ? errno : ENOSPC, "Cannot write file");
    Done += static_cast<size_t>(Wrote);
  }
}

void TNewFile::Close() {
  Flush();
  const int Fd = FFd;
  FFd = -1;
  if (::close(Fd) != 0) Fail(errno, "Cannot close file");
  FClosed = true;
}

void CreateNewFile(const std::filesystem::path& Target, std::string_view Bytes) {
  TNewFile File(Target);
  File.Write(Bytes);
  File.Close();
}

void SyncFolder(const std::filesystem::path& Folder) {
  const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) Throw(std::error_code(errno, std::generic_category()), "Cannot write", Folder);
  const bool Synced = ::syncfs(Fd) == 0 && ::fsync(Fd) == 0;
  const int Errno = errno;
  ::close(Fd);
  if (!Synced && Errno != EINVAL && Errno != EROFS)
    Throw(std::error_code(Errno, std::generic_category()), "Cannot write", Folder);
}

std::string ReadFile(const std::filesystem::path& Source, std::size_t Largest) {
  const auto Fail = [&](std::error_code Error) { Throw(Error, "Cannot open file", Source); };
  const auto FailErrno = [&] { Fail(std::error_code(errno, std::generic_category())); };
  struct stat Entry;
  if (::stat(Source.c_str(), &Entry) != 0) FailErrno();
  if (S_ISDIR(Entry.st_mode)) Fail(std::error_code(EISDIR, std::generic_category()));
  if (!S_ISREG(Entry.st_mode)) Fail(NotAFileError());
  // Without blocking, in case a pipe took the file's place since it was looked at.
  const int Fd = ::open(Source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) FailErrno();
  std::string Bytes;
  const auto Close = [&] { ::close(Fd); };
  if (::fstat(Fd, &Entry) != 0 || !S_ISREG(Entry.st_mode)) {
    Close();
    Fail(NotAFileError());
  }
  Bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(Entry.st_size), Largest) + 1);
  std::size_t Got = 0;
  for (;;) {
    if (Got == Bytes.size()) {
      if (Got > Largest) break;
      Bytes.resize(std::min(Largest + 1, 2 * Bytes.size()));
    }
    const ssize_t Done = ::read(Fd, Bytes.data() + Got, Bytes.size() - Got);
    if (Done < 0 && errno == EINTR) continue;
    if (Done < 0) {
      const int Errno = errno;
      Close();
      Throw(std::error_code(Errno, std::generic_category()), "Cannot read file", Source);
    }
    if (Done == 0) break;
    Got += static_cast<std::size_t>(Done);
  }
  Close();
  if (Got > Largest) Fail(std::error_code(EFBIG, std::generic_category()));
  Bytes.resize(Got);
  return Bytes;
}
