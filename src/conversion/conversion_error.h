#pragma once

#include <stdexcept>

namespace quorvane::conversion {

// A conversion failed (a file could not be opened, read, written or
// published); the message names the file.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A conversion was stopped on request (program exit) before it completed.
class ConversionCancelled : public std::runtime_error {
 public:
  ConversionCancelled() : std::runtime_error("conversion stopped") {}
};

}  // namespace quorvane::conversion
