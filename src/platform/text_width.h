#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Widths of UTF-8 text as the Big5 code page counts them: one column per
// ASCII byte, two per any other character. Log padding, account field limits
// and queue fields are measured this way.
namespace quorvane::platform {

std::size_t Big5Width(std::string_view utf8);

// The longest prefix of `utf8` that is at most `max_width` wide; never cuts
// inside a character.
std::string_view CutToBig5Width(std::string_view utf8, std::size_t max_width);

// `utf8` followed by spaces up to `width`; longer text is returned whole.
std::string PadToBig5Width(std::string_view utf8, std::size_t width);

}  // namespace quorvane::platform
