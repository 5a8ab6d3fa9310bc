#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace quorvane::app {

// "YYMMDD-HHNNSS  " in local time: 15 characters, two trailing spaces.
std::string LogStamp(std::time_t when);
std::string LogStamp();

// A session-log line: stamp, `who` padded to 10 and `what` to 80 columns
// (Big5 widths, longer values whole), then " :".
std::string SessionLine(std::string_view stamp, std::string_view who, std::string_view what);

}  // namespace quorvane::app
