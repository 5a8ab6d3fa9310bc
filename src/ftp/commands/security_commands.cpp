/*
 * Answers security commands the server does not offer: refused ones get the server's
 * unknown-command reply for the raw line, and PROT and SSCN get 550 not-implemented.
 */
#include "ftp/commands/security_commands.h"

#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"

namespace quorvane::ftp {

void HandleRefusedSecurityCommand(TCommand& command) {
  command.Reply = command.Server().UnknownCommandReply(command.RawLine);
}

void HandlePROT(TCommand& command) {
  command.SetReply(550, NotImplementedText("PROT"));
}

void HandleSSCN(TCommand& command) {
  command.SetReply(550, NotImplementedText("SSCN"));
}

}  // namespace quorvane::ftp
