#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_store.h"
#include "ftp/engine/user_manager.h"

namespace quorvane::accounts {

// The server's copy of one account.
struct TUserAccount {
  std::string UserName;
  std::string Password;  // the stored hash string, salt included
  std::string RealName;
  std::int32_t Access = 0;  // a login is accepted only when this is 0 or more
};

// Decides every login from the accounts copied in at the last server start.
// Logins run on session threads, several at once; the accounts are an
// immutable snapshot swapped whole under the lock, so a login never sees a
// half-filled collection and no login waits for another's password hash.
class TUserManager final : public ftp::UserManager {
 public:
  // Checks a typed password against a stored hash string.
  using PasswordVerifier =
      std::function<bool(std::string_view stored_hash, std::string_view password)>;

  TUserManager();
  // `verify` replaces the password check; it is called without the lock held.
  explicit TUserManager(PasswordVerifier verify);

  // Replaces the accounts with every row of `store`, in order. When reading
  // the store fails, the accounts loaded before stay.
  void LoadAccounts(const AccountStore& store);

  // The first account whose name equals `user_name` without regard to letter
  // case decides: accepted when `password` matches its hash. Unknown names
  // cost one verification too, so timing does not tell which names exist.
  bool CheckLogin(std::string_view user_name, std::string_view password) override;

 private:
  using Accounts = std::vector<TUserAccount>;

  std::shared_ptr<const Accounts> Snapshot() const;
  const std::string& UnknownUserHash();

  PasswordVerifier verify_;
  mutable std::mutex mutex_;
  std::shared_ptr<const Accounts> accounts_;  // guarded by mutex_
  std::once_flag unknown_user_hash_once_;
  std::string unknown_user_hash_;
};

}  // namespace quorvane::accounts
