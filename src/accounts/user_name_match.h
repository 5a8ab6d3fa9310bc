#pragma once

#include <string_view>

namespace quorvane::accounts {

// True when two UTF-8 user names are the same text without regard to letter
// case, as the current locale (LC_CTYPE) folds letters. Whole texts are
// compared, never a prefix; bytes that are not valid UTF-8 must match exactly.
bool SameUserName(std::string_view a, std::string_view b);

}  // namespace quorvane::accounts
