/*
 * Implements Stream over a file opened through platform::ExclusiveFile. The stream keeps its own
 * position and reads and writes with pread and pwrite at that position, so the descriptor's file
 * offset is never moved. Failures throw std::system_error naming the path.
 */
#include "ftp/data/file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvane::ftp {

FileStream::FileStream(std::string path, platform::ExclusiveFile::Mode mode)
    : path_(std::move(path)) {
  std::error_code error;
  file_ = platform::ExclusiveFile::Open(path_, mode, error);
  if (error)
    throw std::system_error(error, "Cannot open " + path_);
}

void FileStream::Fail(const char* operation) const {
  throw std::system_error(errno, std::generic_category(),
                          std::string("Cannot ") + operation + " " + path_);
}

std::int64_t FileStream::Size() const {
  struct stat status {};
  if (::fstat(file_.Descriptor(), &status) != 0)
    Fail("read the size of");
  return status.st_size;
}

void FileStream::Seek(std::int64_t position) {
  if (position < 0) {
    // Seek makes no system call, so errno is set by hand for Fail to report; seeking past the end
    // is allowed.
    errno = EINVAL;
    Fail("seek before the start of");
  }
  position_ = position;
}

void FileStream::SetSize(std::int64_t size) {
  if (::ftruncate(file_.Descriptor(), size) != 0)
    Fail("resize");
}

std::size_t FileStream::Read(std::span<char> buffer) {
  for (;;) {
    const ssize_t count = ::pread(file_.Descriptor(), buffer.data(), buffer.size(), position_);
    // A short read is returned as it is; 0 means the position is at or past the end of the file.
    if (count >= 0) {
      position_ += count;
      return static_cast<std::size_t>(count);
    }
    if (errno != EINTR)
      Fail("read");
  }
}

void FileStream::Write(std::span<const char> data) {
  while (!data.empty()) {
    const ssize_t count = ::pwrite(file_.Descriptor(), data.data(), data.size(), position_);
    if (count < 0) {
      // A partial write only advances the position and the span, and the loop writes the rest;
      // EINTR retries without progress.
      if (errno == EINTR)
        continue;
      Fail("write");
    }
    position_ += count;
    data = data.subspan(static_cast<std::size_t>(count));
  }
}

}  // namespace quorvane::ftp
