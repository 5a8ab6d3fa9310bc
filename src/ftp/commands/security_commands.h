#pragma once

namespace quorvane::ftp {

class TCommand;

// This server has no TLS: AUTH, PBSZ, CCC, MIC, CONF and ENC are answered as
// unrecognised commands, PROT and SSCN as not implemented.
void HandleRefusedSecurityCommand(TCommand& command);
void HandlePROT(TCommand& command);
void HandleSSCN(TCommand& command);

}  // namespace quorvane::ftp
