#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane::accounts {

// Identifies a row of the account store; ids grow in the order rows are
// added and are never reused, so a stale id never names another account.
using AccountId = std::int64_t;

// One row of the account store. `Password` holds the password's Argon2id
// hash string (salt and parameters included), never the password itself.
struct Account {
  AccountId Id = 0;
  std::string UserName;
  std::string Password;
  std::string RealName;
};

// Field limits, in Big5 columns (an ASCII character is one, any other two).
inline constexpr std::size_t kUserNameWidth = 20;
inline constexpr std::size_t kPasswordWidth = 20;
inline constexpr std::size_t kRealNameWidth = 10;

}  // namespace quorvane::accounts
