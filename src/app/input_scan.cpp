/*
 * Queues the files already in the upload folder through the given queue and logger.
 */
#include "app/input_scan.h"

#include <filesystem>

namespace quorvane::app {

void ScanInputDir(const std::string& input_dir, conversion::ConvertQueue& queue,
                  const std::function<void(const std::string& message)>& log_conversion) {
  for (const auto& entry : std::filesystem::directory_iterator(input_dir)) {
    std::error_code error;
    // A failed type check reads as not a folder, so an entry whose type cannot be read is queued.
    if (entry.is_directory(error))
      continue;
    const std::string name = entry.path().filename().string();
    queue.PushJob(name, "");
    log_conversion(kQueuedText + name);
  }
}

}  // namespace quorvane::app
