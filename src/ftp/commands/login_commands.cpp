/*
 * Handles the login exchange. USER stores the name and marks a regular login, PASS checks the name
 * and password against the server's UserManager, and REIN resets the session. USER must come
 * first, because PASS refuses while UserType is still kNone. Failed passwords go through
 * RefuseLogin, which counts them per session, may delay, and closes the control connection once
 * the limit is reached.
 */
#include "ftp/commands/login_commands.h"

#include <exception>
#include <thread>

#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"
#include "ftp/engine/user_manager.h"

namespace quorvane::ftp {

namespace {

void RefuseLogin(TCommand& command) {
  TFTPServerContext& session = command.Context;
  const TFTPSecurityOptions& options = session.SecurityOptions;
  ++session.FailedLogins;
  // Slows down password guessing; blocks only this session's thread.
  if (options.InvalidPassDelay.count() > 0)
    std::this_thread::sleep_for(options.InvalidPassDelay);
  // With PasswordAttempts 3, the third failure answers 421 and disconnects. A limit of 0 never
  // disconnects.
  if (options.PasswordAttempts > 0 && session.FailedLogins >= options.PasswordAttempts) {
    command.Disconnect = true;
    command.SetReply(421, "Service not available, closing control connection.");
  } else {
    command.SetReply(530, "Not logged in.");
  }
}

}  // namespace

void HandleUSER(TCommand& command) {
  TFTPServerContext& session = command.Context;
  // Any USER logs the session out, even one with an empty name.
  session.Authenticated = false;
  // Anonymous login is off: "anonymous", "ftp" and "guest" are ordinary names.
  session.UserType = LoginType::kRegular;
  // An empty name gets 332 and leaves Username as it was.
  if (command.UnparsedParams.empty()) {
    command.SetReply(332, "Need account for login.");
    return;
  }
  session.Username = command.UnparsedParams;
  command.SetReply(331, "User name okay, need password.");
}

void HandlePASS(TCommand& command) {
  TFTPServerContext& session = command.Context;
  session.Authenticated = false;
  if (session.UserType == LoginType::kNone) {
    command.SetReply(503, "Login with USER first.");
    return;
  }
  try {
    UserManager* accounts = session.Server.UserAccounts;
    // Without accounts nobody can log in.
    session.Authenticated =
        accounts != nullptr && accounts->CheckLogin(session.Username, command.UnparsedParams);
    if (session.Authenticated) {
      // Success clears the counter, so the limit counts failures since the last successful login.
      session.FailedLogins = 0;
      command.SetReply(230, "User logged in, proceed.");
    } else {
      RefuseLogin(command);
    }
  } catch (const std::exception& error) {
    // A throwing account check answers 503 with its message and does not count as a failed
    // attempt.
    command.SetReply(503, error.what());
  }
}

void HandleREIN(TCommand& command) {
  if (!RequireLogin(command))
    return;
  ResetSession(command.Context);
  command.SetReply(220, "Service ready for new user.");
}

}  // namespace quorvane::ftp
