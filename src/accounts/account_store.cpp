/*
 * Keeps the accounts in an SQLite database file. CreateEmptyFile makes a new file restricted to
 * its owner, and the constructor then opens an existing file read-write and creates the accounts
 * table when it is absent. Each operation prepares a statement, binds its values as copied text or
 * integers, steps it, and finalizes it through the Statement deleter when it leaves scope. Every
 * failure goes through Fail, which throws AccountStoreError naming the file, the action, SQLite's
 * message and, for operating-system errors, errno's text. Update and Remove also require exactly
 * one affected row.
 */
#include "accounts/account_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace quorvane::accounts {
namespace {

// Another process (the account tool) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 5000;

// AUTOINCREMENT keeps ids growing even after the last row is deleted, so the
// id order is the order added and an id is never given to a second account.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " user_name TEXT NOT NULL,"
    " password TEXT NOT NULL,"
    " real_name TEXT NOT NULL)";

// The Statement deleter finalizes the statement even when Fail throws partway through an
// operation.
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Extended result codes carry the primary code in their low eight bits, so an extended read error
// masks down to SQLITE_IOERR. Only these two primaries come from a failed system call, which makes
// sqlite3_system_errno meaningful.
bool IsOperatingSystemError(int result) {
  const int primary = result & 0xff;
  return primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR;
}

// With a null handle the message stops after the action, for example "account file F: cannot
// open".
[[noreturn]] void Fail(sqlite3* db, const std::filesystem::path& file, std::string_view what) {
  std::string message = "account file " + file.string() + ": cannot " + std::string(what);
  if (db != nullptr) {
    message += ": ";
    message += sqlite3_errmsg(db);
    if (IsOperatingSystemError(sqlite3_extended_errcode(db))) {
      message += " (";
      message += std::strerror(sqlite3_system_errno(db));
      message += ")";
    }
  }
  throw AccountStoreError(message);
}

Statement Prepare(sqlite3* db, const std::filesystem::path& file, const char* sql,
                  std::string_view what) {
  sqlite3_stmt* raw = nullptr;
  // A length of -1 makes SQLite read the SQL up to its terminating zero.
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
    Fail(db, file, what);
  return Statement(raw);
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view need not outlive the step.
  // The explicit length means the view does not have to be terminated.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  // A NULL column gives a null pointer and becomes an empty string. The length is taken from
  // sqlite3_column_bytes, which is called after the text conversion.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text == nullptr
             ? std::string()
             : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs a statement that returns no rows; in autocommit mode SQLite commits
// it to the file before returning.
void RunToCompletion(sqlite3* db, const std::filesystem::path& file, sqlite3_stmt* statement,
                     std::string_view what) {
  // Any result other than SQLITE_DONE fails, including SQLITE_ROW from a statement that
  // unexpectedly returns rows.
  if (sqlite3_step(statement) != SQLITE_DONE)
    Fail(db, file, what);
}

}  // namespace

void AccountStore::CloseDatabase::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void AccountStore::CreateEmptyFile(const std::filesystem::path& file) {
  // O_EXCL fails if the path already exists, O_NOFOLLOW refuses a symbolic link at the last
  // component, and 0600 is requested from the start.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    throw AccountStoreError("account file " + file.string() +
                            ": cannot create: " + std::strerror(errno));
  }
  // The umask may have taken the owner's own bits; the file must end up 0600.
  const bool mode_set = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // errno is saved before close so that a later failure report cannot pick up a value left by
  // close.
  const int mode_errno = errno;
  ::close(fd);
  if (!mode_set) {
    throw AccountStoreError("account file " + file.string() +
                            ": cannot restrict to its owner: " + std::strerror(mode_errno));
  }
}

AccountStore::AccountStore(std::filesystem::path file) : file_(std::move(file)) {
  sqlite3* raw = nullptr;
  // No SQLITE_OPEN_CREATE: a missing account file is an error, never a new store.
  const int result = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // Taking ownership first lets Fail read the handle's message, and the deleter closes the handle
  // once the exception unwinds.
  db_.reset(raw);  // SQLite hands out a handle even when the open fails
  if (result != SQLITE_OK)
    Fail(db_.get(), file_, "open");
  // Statements that find the file locked retry for up to kBusyTimeoutMs before failing.
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
  // SQLite opens lazily: this first statement is what finds a foreign file.
  Statement create = Prepare(db_.get(), file_, kCreateTable, "read the accounts");
  RunToCompletion(db_.get(), file_, create.get(), "read the accounts");
}

AccountStore::AccountStore(AccountStore&&) noexcept = default;
AccountStore& AccountStore::operator=(AccountStore&&) noexcept = default;
AccountStore::~AccountStore() = default;

std::vector<Account> AccountStore::Accounts() const {
  constexpr std::string_view kWhat = "read the accounts";
  Statement select =
      Prepare(db_.get(), file_,
              "SELECT id, user_name, password, real_name FROM accounts ORDER BY id", kWhat);
  std::vector<Account> accounts;
  int result;
  // The loop stops on the first result that is not a row: SQLITE_DONE at the end, or an error. On
  // an error the partial vector is dropped when Fail throws.
  while ((result = sqlite3_step(select.get())) == SQLITE_ROW) {
    accounts.push_back(Account{sqlite3_column_int64(select.get(), 0), ColumnText(select.get(), 1),
                               ColumnText(select.get(), 2), ColumnText(select.get(), 3)});
  }
  if (result != SQLITE_DONE)
    Fail(db_.get(), file_, kWhat);
  return accounts;
}

AccountId AccountStore::Append(std::string_view user_name, std::string_view password_hash,
                               std::string_view real_name) {
  constexpr std::string_view kWhat = "add an account";
  Statement insert =
      Prepare(db_.get(), file_,
              "INSERT INTO accounts (user_name, password, real_name) VALUES (?, ?, ?)", kWhat);
  BindText(insert.get(), 1, user_name);
  BindText(insert.get(), 2, password_hash);
  BindText(insert.get(), 3, real_name);
  RunToCompletion(db_.get(), file_, insert.get(), kWhat);
  // This is the rowid of the insert just run on this connection, which is the new account's id.
  return sqlite3_last_insert_rowid(db_.get());
}

void AccountStore::Update(AccountId id, std::string_view password_hash,
                          std::string_view real_name) {
  constexpr std::string_view kWhat = "change an account";
  Statement update = Prepare(db_.get(), file_,
                             "UPDATE accounts SET password = ?, real_name = ? WHERE id = ?", kWhat);
  BindText(update.get(), 1, password_hash);
  BindText(update.get(), 2, real_name);
  sqlite3_bind_int64(update.get(), 3, id);
  RunToCompletion(db_.get(), file_, update.get(), kWhat);
  // A statement that matched no row still finishes with SQLITE_DONE, so only this check turns an
  // unknown id into an error.
  RequireOneChangedRow(id);
}

void AccountStore::Remove(AccountId id) {
  constexpr std::string_view kWhat = "delete an account";
  Statement remove = Prepare(db_.get(), file_, "DELETE FROM accounts WHERE id = ?", kWhat);
  sqlite3_bind_int64(remove.get(), 1, id);
  RunToCompletion(db_.get(), file_, remove.get(), kWhat);
  RequireOneChangedRow(id);
}

void AccountStore::RequireOneChangedRow(AccountId id) const {
  // sqlite3_changes counts the rows touched by the most recent INSERT, UPDATE or DELETE on this
  // connection.
  if (sqlite3_changes(db_.get()) != 1) {
    throw AccountStoreError("account file " + file_.string() + ": no account with id " +
                            std::to_string(id));
  }
}

}  // namespace quorvane::accounts
