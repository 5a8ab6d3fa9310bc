#pragma once

namespace quorvane::ftp {

class TCommand;

// OPTS runs its parameter through the OPTS sub-command table.
void HandleOPTS(TCommand& command);
void HandleOPTSMLST(TCommand& command);
void HandleOPTSModeZ(TCommand& command);

}  // namespace quorvane::ftp
