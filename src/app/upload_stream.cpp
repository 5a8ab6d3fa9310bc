#include "app/upload_stream.h"

#include <utility>

namespace quorvane::app {

TMyFileStream::TMyFileStream(const std::string& file_name, platform::ExclusiveFile::Mode mode,
                             std::string uploader, FinishedHook on_finished)
    : ftp::FileStream(file_name, mode),
      on_finished_(std::move(on_finished)),
      uploader_(std::move(uploader)) {}

TMyFileStream::~TMyFileStream() {
  // A failed close can only leave the file shorter than sent; it is queued all
  // the same, as any broken upload is, and the converter reads what is there.
  (void)CloseFile();
  if (on_finished_)
    on_finished_(*this);
}

}  // namespace quorvane::app
