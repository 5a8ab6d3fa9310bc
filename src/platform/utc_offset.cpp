/*
 * Reads the local time's offset from UTC for the current moment.
 */
#include "platform/utc_offset.h"

#include <ctime>
#include <stdexcept>

namespace quorvane::platform {

std::chrono::minutes CurrentUtcOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &local) == nullptr)
    throw std::runtime_error("Failed attempting to retrieve time zone information.");
  // tm_gmtoff is in seconds east of UTC: 28800 becomes 480 minutes.
  return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace quorvane::platform
