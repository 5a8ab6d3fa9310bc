#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "accounts/account.h"
#include "accounts/account_store.h"

// The editing rules behind the account dialog and the account tool.
namespace quorvane::accounts {

enum class AccountChange { kNothing, kAdded, kUpdated };

// The first account whose user name equals `user_name` without regard to
// letter case, or nothing.
std::optional<Account> FindAccount(std::span<const Account> accounts, std::string_view user_name);

// When all three texts are non-empty: the user name is cut to 20 columns and
// the real name to 10; an account with that name (any letter case) gets the
// new password hash and real name and keeps its stored spelling, otherwise a
// new account is appended. Any empty text changes nothing. The change is in
// the file when this returns.
AccountChange AddOrUpdateAccount(AccountStore& store, std::string_view user_name,
                                 std::string_view password, std::string_view real_name);

// Removes the account at once, without asking; an unknown id throws
// AccountStoreError and changes nothing.
void DeleteAccount(AccountStore& store, AccountId id);

}  // namespace quorvane::accounts
