#include "conversion/convert_queue.h"

#include "platform/text_width.h"

namespace quorvane::conversion {
namespace {

int SlotOf(int index) {
  return (index + ConvertQueue::kSlots) % ConvertQueue::kSlots;
}

}  // namespace

void ConvertQueue::ResetQueue() {
  std::lock_guard lock(mutex_);
  read_index_ = -1;
  write_index_ = -1;
}

void ConvertQueue::PushJob(std::string_view file_name, std::string_view user) {
  std::lock_guard lock(mutex_);
  const int next = SlotOf(write_index_ + 1);
  if (next == SlotOf(read_index_))
    return;
  write_index_ = next;
  // The whole path is kept: a cut path names no file and the upload would
  // never be converted.
  slots_[next].FileName.assign(file_name);
  slots_[next].User.assign(platform::CutToBig5Width(user, kMaxUserWidth));
}

ConvertJob ConvertQueue::PopJob() {
  std::lock_guard lock(mutex_);
  if (read_index_ == write_index_)
    return {};
  read_index_ = SlotOf(read_index_ + 1);
  return slots_[read_index_];
}

bool ConvertQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return read_index_ == write_index_;
}

}  // namespace quorvane::conversion
