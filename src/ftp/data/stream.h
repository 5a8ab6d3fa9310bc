#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvane::ftp {

// A readable or writable, seekable byte stream that an application hook hands
// to the engine. The engine owns it (std::unique_ptr) and releasing it is the
// end of the transfer: an upload stream's destructor is where the application
// learns that the upload is complete. Failures throw std::system_error or
// std::runtime_error with a message that names the file.
class Stream {
 public:
  virtual ~Stream() = default;

  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void Seek(std::int64_t position) = 0;
  // Cuts or extends the stream to `size` bytes.
  virtual void SetSize(std::int64_t size) = 0;

  // Reads up to buffer.size() bytes at the position; 0 at the end.
  virtual std::size_t Read(std::span<char> buffer) = 0;
  // Writes all of `data` at the position, or throws.
  virtual void Write(std::span<const char> data) = 0;

  // A descriptor for zero-copy sends of a file's bytes, or -1.
  virtual int Descriptor() const { return -1; }
};

}  // namespace quorvane::ftp
