#pragma once

#include <string>

namespace quorvane::conversion {

// One file waiting for conversion. An empty FileName is how the queue says
// that nothing is pending.
struct ConvertJob {
  std::string FileName;  // the path as the pusher gave it, kept whole
  std::string User;      // the uploader, at most kMaxUserWidth wide; empty for the start-up scan
};

}  // namespace quorvane::conversion
