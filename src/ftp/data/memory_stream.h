#pragma once

#include <string>

#include "ftp/data/stream.h"

namespace quorvane::ftp {

// A stream over bytes held in memory, for tests and generated content.
class MemoryStream : public Stream {
 public:
  explicit MemoryStream(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override;
  void SetSize(std::int64_t size) override;
  std::size_t Read(std::span<char> buffer) override;
  void Write(std::span<const char> data) override;

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::int64_t position_ = 0;
};

}  // namespace quorvane::ftp
