#pragma once

#include <functional>
#include <string>

#include "conversion/convert_queue.h"

namespace quorvane::app {

inline constexpr const char* kQueuedText = "加入Queue : ";

// Queues every file (hidden and read-only ones too; no folders, nothing
// inside them) found in `input_dir`, in the order the file system lists
// them: the bare name with an empty user, and one conversion-log line per
// file whether or not the queue took it. Throws std::filesystem_error when
// the folder cannot be read.
void ScanInputDir(const std::string& input_dir, conversion::ConvertQueue& queue,
                  const std::function<void(const std::string& message)>& log_conversion);

}  // namespace quorvane::app
