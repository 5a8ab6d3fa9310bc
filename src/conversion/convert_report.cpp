/*
 * Runs one report conversion into a temporary partial file and publishes it by renaming. A
 * PartialOutput guard deletes the partial file on every exit, including exceptions, until Keep is
 * called. Keep is called after a successful rename, or when creating the partial file failed
 * because another holder has it locked.
 */
#include "conversion/convert_report.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "conversion/conversion_error.h"
#include "platform/exclusive_file.h"

namespace quorvane::conversion {
namespace {

using platform::ExclusiveFile;

// Removes the partial report unless the conversion got to publish it.
class PartialOutput {
 public:
  explicit PartialOutput(std::string path) : path_(std::move(path)) {}
  PartialOutput(const PartialOutput&) = delete;
  PartialOutput& operator=(const PartialOutput&) = delete;
  ~PartialOutput() {
    if (!kept_)
      ::unlink(path_.c_str());  // best effort: a leftover is never taken for a report
  }
  const std::string& Path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

// Builds messages such as "cannot open <path>: <reason>".
ConversionError Failure(const std::string& what, const std::string& path, const std::string& why) {
  return ConversionError("cannot " + what + " " + path + ": " + why);
}

}  // namespace

std::string PartialOutputName(const std::string& output_path) {
  return output_path + ".partial";
}

void ConvertReport(ReportConverter& converter, const std::string& output_path,
                   const std::string& input_path, std::stop_token stop) {
  std::error_code error;
  ExclusiveFile input = ExclusiveFile::Open(input_path, ExclusiveFile::Mode::kRead, error);
  if (!input.IsOpen())
    throw Failure("open", input_path, error.message());

  // The guard exists before the partial file is opened, so a failed create still removes a stale
  // partial unless it is locked elsewhere.
  PartialOutput partial(PartialOutputName(output_path));
  ExclusiveFile output =
      ExclusiveFile::Open(partial.Path(), ExclusiveFile::Mode::kCreateOrReplace, error);
  if (!output.IsOpen()) {
    // Someone else's lock on the partial file means it is not ours to remove.
    if (platform::IsSharingViolation(error))
      partial.Keep();
    throw Failure("create", partial.Path(), error.message());
  }

  converter.Convert({input.Descriptor(), input_path}, {output.Descriptor(), partial.Path()},
                    output_path, std::move(stop));

  // Sync, close, then rename: a close error throws before the rename, so nothing appears at
  // output_path.
  if (::fsync(output.Descriptor()) != 0)
    throw Failure("write", partial.Path(), std::strerror(errno));
  if (const std::error_code close_error = output.Close())
    throw Failure("write", partial.Path(), close_error.message());
  if (::rename(partial.Path().c_str(), output_path.c_str()) != 0)
    throw Failure("rename " + partial.Path() + " to", output_path, std::strerror(errno));
  // After the rename the partial name no longer exists, so the guard must not unlink it.
  partial.Keep();
}

}  // namespace quorvane::conversion
