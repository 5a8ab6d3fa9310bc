/*
 * Wraps an exclusively opened file in a stream that keeps its own position. Reads and writes go
 * through pread and pwrite at position_, so the descriptor's offset is not used. Every failure
 * becomes a std::system_error naming the path.
 */
#include "app/file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorvane::app {

FileStream::FileStream(const std::string& path, platform::ExclusiveFile::Mode mode) : path_(path) {
  std::error_code error;
  file_ = platform::ExclusiveFile::Open(path, mode, error);
  if (!file_.IsOpen())
    throw std::system_error(error, "cannot open " + path);
}

std::int64_t FileStream::Size() const {
  struct stat info {};
  if (::fstat(file_.Descriptor(), &info) != 0)
    Fail("cannot read the size of");
  return info.st_size;
}

void FileStream::Seek(std::int64_t position) {
  // Only negative positions are refused; a position past the end is kept, and a later write there
  // extends the file.
  if (position < 0)
    throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                            "cannot seek before the start of " + path_);
  position_ = position;
}

void FileStream::SetSize(std::int64_t size) {
  if (::ftruncate(file_.Descriptor(), size) != 0)
    Fail("cannot resize");
}

std::size_t FileStream::Read(std::span<char> buffer) {
  for (;;) {
    const ssize_t count = ::pread(file_.Descriptor(), buffer.data(), buffer.size(), position_);
    // A count of zero means end of file; EINTR retries the same read at the same position.
    if (count >= 0) {
      position_ += count;
      return static_cast<std::size_t>(count);
    }
    if (errno != EINTR)
      Fail("cannot read");
  }
}

void FileStream::Write(std::span<const char> data) {
  while (!data.empty()) {
    const ssize_t count = ::pwrite(file_.Descriptor(), data.data(), data.size(), position_);
    if (count < 0) {
      if (errno == EINTR)
        continue;
      Fail("cannot write");
    }
    position_ += count;
    // A short write advances both the position and the span: 10 bytes with 4 written leaves 6 to
    // write at position + 4.
    data = data.subspan(static_cast<std::size_t>(count));
  }
}

void FileStream::Fail(const char* operation) const {
  throw std::system_error(errno, std::system_category(), std::string(operation) + " " + path_);
}

}  // namespace quorvane::app
