#pragma once

#include <functional>
#include <string>

#include "ftp/data/file_stream.h"

namespace quorvane::app {

// The stream an upload writes into. The engine releases it at the end of
// every data operation, complete or not; releasing closes the file first and
// then runs `OnFinished`, so whatever is told of the upload finds the file
// closed and unlocked.
class TMyFileStream : public ftp::FileStream {
 public:
  using FinishedHook = std::function<void(TMyFileStream&)>;

  // Opens `file_name` as `mode` (create-or-replace for STOR, create-or-keep
  // for APPE); throws std::system_error naming the file when it cannot.
  TMyFileStream(const std::string& file_name, platform::ExclusiveFile::Mode mode,
                std::string uploader, FinishedHook on_finished);
  ~TMyFileStream() override;

  const std::string& FileName() const { return Path(); }
  const std::string& Uploader() const { return uploader_; }

 private:
  FinishedHook on_finished_;
  std::string uploader_;
};

}  // namespace quorvane::app
