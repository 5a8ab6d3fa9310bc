#pragma once

#include <string_view>

namespace quorvane::ftp {

// What the engine asks of the accounts behind its logins. Called on session
// threads, several at once.
class UserManager {
 public:
  virtual ~UserManager() = default;

  // True when an account named `user_name` exists and `password` is its password.
  virtual bool CheckLogin(std::string_view user_name, std::string_view password) = 0;

  // Told when a logged-in user's session ends.
  virtual void UserLogout(std::string_view /*user_name*/) {}
};

}  // namespace quorvane::ftp
