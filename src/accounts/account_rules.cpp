#include "accounts/account_rules.h"

#include <algorithm>

#include "accounts/password_hash.h"
#include "accounts/user_name_match.h"
#include "platform/text_width.h"

namespace quorvane::accounts {

std::optional<Account> FindAccount(std::span<const Account> accounts, std::string_view user_name) {
  const auto found = std::ranges::find_if(
      accounts, [&](const Account& account) { return SameUserName(account.UserName, user_name); });
  if (found == accounts.end())
    return std::nullopt;
  return *found;
}

AccountChange AddOrUpdateAccount(AccountStore& store, std::string_view user_name,
                                 std::string_view password, std::string_view real_name) {
  if (user_name.empty() || password.empty() || real_name.empty())
    return AccountChange::kNothing;

  // The name is looked up as it will be stored, so typing a name longer
  // than the limit again updates that account instead of adding a twin.
  const std::string_view stored_name = platform::CutToBig5Width(user_name, kUserNameWidth);
  const std::string_view stored_real_name = platform::CutToBig5Width(real_name, kRealNameWidth);
  const std::string password_hash = HashPassword(password);

  if (const std::optional<Account> existing = FindAccount(store.Accounts(), stored_name)) {
    store.Update(existing->Id, password_hash, stored_real_name);
    return AccountChange::kUpdated;
  }
  store.Append(stored_name, password_hash, stored_real_name);
  return AccountChange::kAdded;
}

void DeleteAccount(AccountStore& store, AccountId id) {
  store.Remove(id);
}

}  // namespace quorvane::accounts
