#pragma once

#include <chrono>

namespace quorvane::platform {

// The current offset of local time from UTC (positive east of Greenwich),
// daylight saving included. Throws std::runtime_error with the text
// "Failed attempting to retrieve time zone information." when the system
// cannot say.
std::chrono::minutes CurrentUtcOffset();

}  // namespace quorvane::platform
