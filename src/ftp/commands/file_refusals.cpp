#include "ftp/commands/file_refusals.h"

#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {

void RefuseDELE(TCommand& command) {
  if (!command.Context.Authenticated) {
    command.SetReply(550, "Requested file action not taken.");
    return;
  }
  RefuseNotImplemented(command);
}

void RefuseNotImplementedAfterLogin(TCommand& command) {
  if (RequireLogin(command))
    RefuseNotImplemented(command);
}

void RefuseAsUnknownAfterLogin(TCommand& command) {
  if (RequireLogin(command))
    RefuseAsUnknown(command);
}

void RefuseAsUnknown(TCommand& command) {
  command.Server().ReplySyntaxError(command.Context, command.RawLine);
  command.PerformReply = false;
}

void RefuseNotImplemented(TCommand& command) {
  command.SetReply(550, NotImplementedText(command.CommandHandler.Command));
}

}  // namespace quorvane::ftp
