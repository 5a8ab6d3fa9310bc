#pragma once

#include <string>
#include <system_error>

#include "ftp/data/stream.h"
#include "platform/exclusive_file.h"

namespace quorvane::ftp {

// A transfer stream on a file opened without sharing: the lock lives as long
// as the stream, so no other transfer or conversion can open the file
// meanwhile. Its descriptor lets downloads go out with sendfile.
class FileStream : public Stream {
 public:
  // Opens `path`; throws std::system_error naming the path when it cannot.
  FileStream(std::string path, platform::ExclusiveFile::Mode mode);

  std::int64_t Size() const override;
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override;
  void SetSize(std::int64_t size) override;
  std::size_t Read(std::span<char> buffer) override;
  void Write(std::span<const char> data) override;
  int Descriptor() const override { return file_.Descriptor(); }

  const std::string& Path() const { return path_; }

 protected:
  // Closes the file, releasing its lock, before a subclass announces it.
  std::error_code CloseFile() { return file_.Close(); }

 private:
  [[noreturn]] void Fail(const char* operation) const;

  std::string path_;
  platform::ExclusiveFile file_;
  std::int64_t position_ = 0;
};

}  // namespace quorvane::ftp
