#pragma once

namespace quorvane::ftp {

class TCommand;

// USER, PASS and REIN: the login states of a session. (ACCT and QUIT have
// fixed replies in the command table.)
void HandleUSER(TCommand& command);
void HandlePASS(TCommand& command);
void HandleREIN(TCommand& command);

}  // namespace quorvane::ftp
