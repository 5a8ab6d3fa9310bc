#pragma once

#include <string>
#include <string_view>

// Password hashing shared by the account editors and the user manager.
namespace quorvane::accounts {

// What is hashed of a password: its first 20 Big5 columns with ASCII letters
// folded to upper case, so that logins ignore letter case.
std::string NormalizePassword(std::string_view password);

// The Argon2id hash string of the normalized password, with a fresh random
// salt; salt and cost parameters are part of the string.
std::string HashPassword(std::string_view password);

// True when the normalized password matches `stored_hash`; a malformed hash
// matches nothing.
bool VerifyPassword(std::string_view stored_hash, std::string_view password);

}  // namespace quorvane::accounts
