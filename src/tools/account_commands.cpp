/*
 * Carries out the `user` subcommands on an account file. RunUserCommand checks the verb and
 * argument count, opens one AccountStore, and dispatches to AddUser, DeleteUser or ListUsers, each
 * of which prints its report and returns an exit status. Any exception from the store is turned
 * into a message on err and status 1.
 */
#include "tools/account_commands.h"

#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "accounts/account_rules.h"
#include "accounts/account_store.h"
#include "platform/text_width.h"

namespace quorvane::tools {
namespace {

constexpr const char* kUsage =
    "usage: quorvane-server user add NAME [LEVEL] | user del NAME | user list\n";

// Only the first line is read, and a trailing CR is dropped so a password piped with CR LF line
// ends does not keep it.
std::string ReadPassword(std::istream& input) {
  std::string password;
  std::getline(input, password);
  if (!password.empty() && password.back() == '\r')
    password.pop_back();
  return password;
}

int AddUser(accounts::AccountStore& store, const std::string& name, const std::string& level,
            std::istream& password_input, std::ostream& out, std::ostream& err) {
  const std::string password = ReadPassword(password_input);
  const accounts::AccountChange change = accounts::AddOrUpdateAccount(store, name, password, level);
  if (change != accounts::AccountChange::kNothing) {
    // The stored spelling and the cut texts, as a login will see them.
    const std::optional<accounts::Account> account = accounts::FindAccount(
        store.Accounts(), platform::CutToBig5Width(name, accounts::kUserNameWidth));
    out << (change == accounts::AccountChange::kAdded ? "added account " : "updated account ")
        << account->UserName << " (" << account->RealName << ") in " << store.File().string()
        << "\n";
    return 0;
  }
  err << "quorvane-server: account " << name
      << " not added: the name, the password (first line of standard input) and the level "
         "must not be empty\n";
  return 1;
}

int DeleteUser(accounts::AccountStore& store, const std::string& name, std::ostream& out,
               std::ostream& err) {
  // The account is found first so the report can show its stored spelling and its Id can be passed
  // to DeleteAccount.
  const std::optional<accounts::Account> account = accounts::FindAccount(store.Accounts(), name);
  if (!account) {
    err << "quorvane-server: no account " << name << " in " << store.File().string() << "\n";
    return 1;
  }
  accounts::DeleteAccount(store, account->Id);
  out << "deleted account " << account->UserName << " from " << store.File().string() << "\n";
  return 0;
}

void ListUsers(const accounts::AccountStore& store, std::ostream& out) {
  for (const accounts::Account& account : store.Accounts())
    out << account.UserName << "\t" << account.RealName << "\n";
}

}  // namespace

int RunUserCommand(const std::vector<std::string>& args, const std::filesystem::path& account_file,
                   std::istream& password_input, std::ostream& out, std::ostream& err) {
  const std::string verb = args.empty() ? "" : args[0];
  // add takes NAME and an optional LEVEL, del takes NAME, and list takes nothing; any other shape
  // prints the usage.
  const bool known = (verb == "add" && (args.size() == 2 || args.size() == 3)) ||
                     (verb == "del" && args.size() == 2) || (verb == "list" && args.size() == 1);
  if (!known) {
    err << kUsage;
    // Status 2 marks a usage error, apart from the 1 of a failed command.
    return 2;
  }
  try {
    // The store is opened inside the try, so a missing or unreadable account file is reported like
    // any other failure.
    accounts::AccountStore store(account_file);
    if (verb == "add")
      return AddUser(store, args[1], args.size() == 3 ? args[2] : kDefaultLevel, password_input,
                     out, err);
    if (verb == "del")
      return DeleteUser(store, args[1], out, err);
    ListUsers(store, out);
    return 0;
  } catch (const std::exception& error) {
    err << "quorvane-server: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace quorvane::tools
