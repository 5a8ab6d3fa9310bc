/*
 * Implements exclusive file access with flock. Open opens the path and takes a non-blocking
 * exclusive lock, and only after that empties the file when asked to replace it. The returned
 * object owns the descriptor and its lock until Close or destruction. MoveExclusive uses such a
 * read open to make sure the source is not held elsewhere before it renames it.
 */
#include "platform/exclusive_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quorvane::platform {
namespace {

std::error_code LastError() {
  return {errno, std::system_category()};
}

int OpenFlags(ExclusiveFile::Mode mode) {
  switch (mode) {
    case ExclusiveFile::Mode::kRead:
      return O_RDONLY;
    case ExclusiveFile::Mode::kCreateOrReplace:
    case ExclusiveFile::Mode::kCreateOrKeep:
      // Never O_TRUNC: the content may only go once our lock is held.
      return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

}  // namespace

ExclusiveFile ExclusiveFile::Open(const std::string& path, Mode mode, std::error_code& error) {
  error.clear();
  // O_CLOEXEC keeps the descriptor, and so the lock, out of programs started with exec; new files
  // get mode 0666 less the umask.
  const int fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = LastError();
    return {};
  }
  // The descriptor is owned from here on, so each early return below closes it.
  ExclusiveFile file(fd);
  // LOCK_NB makes a lock that is already held fail at once with EWOULDBLOCK instead of waiting.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = LastError();
    return {};
  }
  if (mode == Mode::kCreateOrReplace && ::ftruncate(fd, 0) != 0) {
    error = LastError();
    return {};
  }
  return file;
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
  if (this != &other) {
    Close();
    // The source is left at -1, so its destructor closes nothing.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ExclusiveFile::~ExclusiveFile() {
  Close();
}

std::error_code ExclusiveFile::Close() {
  if (fd_ < 0)
    return {};
  // The member is reset before close, so a failed close still leaves the object closed, and a
  // second call returns no error.
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0 ? std::error_code{} : LastError();
}

bool IsSharingViolation(const std::error_code& error) {
  // Both codes are checked because EAGAIN and EWOULDBLOCK may be distinct values.
  return error == std::errc::resource_unavailable_try_again ||
         error == std::errc::operation_would_block;
}

std::error_code MoveExclusive(const std::string& from, const std::string& to,
                              bool replace_existing) {
  std::error_code error;
  ExclusiveFile source = ExclusiveFile::Open(from, ExclusiveFile::Mode::kRead, error);
  if (!source.IsOpen())
    return error;
  // RENAME_NOREPLACE makes the rename fail with EEXIST when `to` exists.
  const unsigned int flags = replace_existing ? 0 : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) != 0)
    return LastError();
  // source is closed, and its lock released, only when it goes out of scope after the rename.
  return {};
}

}  // namespace quorvane::platform
