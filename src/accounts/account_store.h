#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "accounts/account.h"

struct sqlite3;

namespace quorvane::accounts {

// The account file under the program's base folder.
inline constexpr std::string_view kAccountFile = "Config/Acct.cds";

// A failure of the account file; the message names the file.
class AccountStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The accounts, kept as an SQLite database in one file. Rows keep the order
// in which they were added. Every change is committed to the file before the
// call returns, so nothing is lost when the program ends abnormally.
// Belongs to one thread at a time.
class AccountStore {
 public:
  // Creates `file` empty, readable and writable by its owner only (the
  // journal SQLite writes next to it takes the same mode). Fails when the
  // file exists, so an existing store is never replaced.
  static void CreateEmptyFile(const std::filesystem::path& file);

  // Opens an existing account file; an empty file is a store without rows.
  // A missing, unreadable or foreign file throws AccountStoreError.
  explicit AccountStore(std::filesystem::path file);
  AccountStore(AccountStore&&) noexcept;
  AccountStore& operator=(AccountStore&&) noexcept;
  ~AccountStore();

  const std::filesystem::path& File() const { return file_; }

  // Every row, in the order added.
  std::vector<Account> Accounts() const;

  AccountId Append(std::string_view user_name, std::string_view password_hash,
                   std::string_view real_name);
  // Replaces the password hash and real name of row `id`; its user name stays.
  void Update(AccountId id, std::string_view password_hash, std::string_view real_name);
  void Remove(AccountId id);

 private:
  struct CloseDatabase {
    void operator()(sqlite3* db) const;
  };

  void RequireOneChangedRow(AccountId id) const;

  std::filesystem::path file_;
  std::unique_ptr<sqlite3, CloseDatabase> db_;
};

}  // namespace quorvane::accounts
