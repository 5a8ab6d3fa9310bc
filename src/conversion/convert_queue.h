#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string_view>

#include "conversion/convert_job.h"

namespace quorvane::conversion {

// The process-wide ring of pending conversions. Every operation takes the
// one lock for its whole duration, so pushes from session threads and pops
// for the workers never interleave.
class ConvertQueue {
 public:
  static constexpr int kSlots = 2000;
  static constexpr int kCapacity = kSlots - 1;  // one slot stays free so full and empty differ
  static constexpr std::size_t kMaxUserWidth = 20;

  ConvertQueue() = default;
  ConvertQueue(const ConvertQueue&) = delete;
  ConvertQueue& operator=(const ConvertQueue&) = delete;

  void ResetQueue();
  // Queues the job; a full queue refuses it silently (the file stays in the
  // upload folder and the next start-up scan queues it again).
  void PushJob(std::string_view file_name, std::string_view user);
  // The oldest pending job, or a job with an empty FileName.
  ConvertJob PopJob();
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::array<ConvertJob, kSlots> slots_;
  int read_index_ = -1;
  int write_index_ = -1;
};

}  // namespace quorvane::conversion
