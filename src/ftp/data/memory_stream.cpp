/*
 * Implements Stream over a string held in memory: writes grow the string as needed, and reads stop
 * at its end.
 */
#include "ftp/data/memory_stream.h"

#include <algorithm>
#include <stdexcept>

namespace quorvane::ftp {

void MemoryStream::Seek(std::int64_t position) {
  if (position < 0)
    throw std::out_of_range("Cannot seek a memory stream to " + std::to_string(position));
  position_ = position;
}

void MemoryStream::SetSize(std::int64_t size) {
  if (size < 0)
    throw std::out_of_range("Cannot size a memory stream to " + std::to_string(size));
  bytes_.resize(static_cast<std::size_t>(size));
}

std::size_t MemoryStream::Read(std::span<char> buffer) {
  if (position_ >= Size())
    return 0;
  // With 10 bytes, position 7 and a 5-byte buffer, count is min(5, 3) = 3 and the position becomes
  // 10.
  const auto count = std::min(buffer.size(), static_cast<std::size_t>(Size() - position_));
  std::copy_n(bytes_.data() + position_, count, buffer.data());
  position_ += static_cast<std::int64_t>(count);
  return count;
}

void MemoryStream::Write(std::span<const char> data) {
  const auto end = static_cast<std::size_t>(position_) + data.size();
  // When the position lies past the end, the resize fills the gap between the old end and the
  // position with zero bytes.
  if (end > bytes_.size())
    bytes_.resize(end);
  std::copy(data.begin(), data.end(), bytes_.begin() + position_);
  position_ = static_cast<std::int64_t>(end);
}

}  // namespace quorvane::ftp
