/*
 * Answers logins from a shared, immutable snapshot of the accounts. LoadAccounts builds a new
 * vector outside the lock and swaps only the pointer under it. CheckLogin copies the pointer under
 * the lock and then searches and verifies without holding it. Logins already in progress keep the
 * old snapshot alive until they finish.
 */
#include "accounts/user_manager.h"

#include <algorithm>
#include <utility>

#include "accounts/password_hash.h"
#include "accounts/user_name_match.h"

namespace quorvane::accounts {

TUserManager::TUserManager() : TUserManager(VerifyPassword) {}

TUserManager::TUserManager(PasswordVerifier verify)
    : verify_(std::move(verify)), accounts_(std::make_shared<const Accounts>()) {}

void TUserManager::LoadAccounts(const AccountStore& store) {
  Accounts loaded;
  for (Account& account : store.Accounts()) {
    loaded.push_back(TUserAccount{std::move(account.UserName), std::move(account.Password),
                                  std::move(account.RealName)});
  }
  auto snapshot = std::make_shared<const Accounts>(std::move(loaded));
  const std::lock_guard lock(mutex_);
  accounts_ = std::move(snapshot);
}

bool TUserManager::CheckLogin(std::string_view user_name, std::string_view password) {
  const std::shared_ptr<const Accounts> accounts = Snapshot();
  const auto account = std::ranges::find_if(
      *accounts, [&](const TUserAccount& a) { return SameUserName(a.UserName, user_name); });
  if (account == accounts->end()) {
    // The result is discarded. The call exists so that an unknown name spends one verification,
    // just as a known one does.
    verify_(UnknownUserHash(), password);
    return false;
  }
  return verify_(account->Password, password) && account->Access >= 0;
}

std::shared_ptr<const TUserManager::Accounts> TUserManager::Snapshot() const {
  const std::lock_guard lock(mutex_);
  return accounts_;
}

const std::string& TUserManager::UnknownUserHash() {
  // The hash of a fixed text is computed on the first unknown-name login. Concurrent callers wait
  // for it, and later calls reuse it.
  std::call_once(unknown_user_hash_once_, [this] { unknown_user_hash_ = HashPassword("unknown"); });
  return unknown_user_hash_;
}

}  // namespace quorvane::accounts
