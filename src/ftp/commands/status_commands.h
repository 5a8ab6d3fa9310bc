#pragma once

namespace quorvane::ftp {

class TCommand;

void HandleSYST(TCommand& command);
// STAT without a path; with one it hands over to the listing side.
void HandleSTAT(TCommand& command);
// STAT while a transfer runs (served from the transfer command table).
void HandleSTATDuringTransfer(TCommand& command);
void HandleFEAT(TCommand& command);

}  // namespace quorvane::ftp
