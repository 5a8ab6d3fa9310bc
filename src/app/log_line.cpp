/*
 * Formats the session-log stamp and line, with the column padding measured in Big5 widths by the
 * platform helper.
 */
#include "app/log_line.h"

#include "platform/text_width.h"

namespace quorvane::app {
namespace {

constexpr std::size_t kWhoWidth = 10;
constexpr std::size_t kWhatWidth = 80;

}  // namespace

std::string LogStamp(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  // The buffer holds the 15-character stamp with room to spare; strftime returns 0 when the text
  // does not fit, which gives an empty stamp.
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%y%m%d-%H%M%S  ", &local);
  return std::string(stamp, length);
}

std::string LogStamp() {
  return LogStamp(std::time(nullptr));
}

std::string SessionLine(std::string_view stamp, std::string_view who, std::string_view what) {
  std::string line(stamp);
  line += platform::PadToBig5Width(who, kWhoWidth);
  line += ' ';
  line += platform::PadToBig5Width(what, kWhatWidth);
  line += " :";
  return line;
}

}  // namespace quorvane::app
