#pragma once

namespace quorvane::ftp {

class TCommand;

// TYPE, STRU, MODE, REST and ALLO: parameters for the next transfers.
void HandleTYPE(TCommand& command);
void HandleSTRU(TCommand& command);
void HandleMODE(TCommand& command);
void HandleREST(TCommand& command);
void HandleALLO(TCommand& command);

}  // namespace quorvane::ftp
