#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `quorvane-server user ...`: the account dialog's rules from the command
// line, on the account file of the working folder.
namespace quorvane::tools {

// The level an account gets when `user add` names none.
inline constexpr const char* kDefaultLevel = "中階管理員";

// Runs `user add NAME [LEVEL]`, `user del NAME` or `user list` (the words
// after "user") on `account_file`. The password of `add` is the first line of
// `password_input`. Reports go to `out`, errors (naming the file or the
// account) to `err`; returns the process's exit status.
int RunUserCommand(const std::vector<std::string>& args, const std::filesystem::path& account_file,
                   std::istream& password_input, std::ostream& out, std::ostream& err);

}  // namespace quorvane::tools
