#include "ftp/commands/site_commands.h"

#include <string>

#include "ftp/commands/help_command.h"
#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "platform/utc_offset.h"

namespace quorvane::ftp {

void HandleSITE(TCommand& command) {
  TFTPServer& server = command.Server();
  if (server.HandleCommand(server.SITECommands, command.Context, command.UnparsedParams)) {
    command.PerformReply = false;  // the sub-command has answered
    return;
  }
  command.Reply = server.UnknownCommandReply("SITE " + command.UnparsedParams);
}

void HandleSITEHELP(TCommand& command) {
  if (!RequireLogin(command))
    return;
  // ZONE is the only SITE command this server offers: the others need hooks
  // it does not have (ATTRIB, CHMOD, UMASK) or MS-DOS listings (DIRSTYLE).
  command.SetReply(214, "The following SITE commands are supported:\r\n" + HelpListing({"ZONE"}));
}

void HandleSITEZONE(TCommand& command) {
  const long minutes = platform::CurrentUtcOffset().count();
  command.SetReply(210, (minutes >= 0 ? "UTC+" : "UTC") + std::to_string(minutes));
}

void HandleSITEWithoutHook(TCommand& command) {
  if (!RequireLogin(command))
    return;
  command.Reply = command.Server().ReplyUnknownSITCommand;
}

void HandleSITEDIRSTYLE(TCommand& command) {
  command.Reply = command.Server().ReplyUnknownSITCommand;
}

void HandleSITEUMASK(TCommand& command) {
  if (!RequireLogin(command))
    return;
  command.SetReply(550, NotImplementedText("UMASK"));
}

}  // namespace quorvane::ftp
