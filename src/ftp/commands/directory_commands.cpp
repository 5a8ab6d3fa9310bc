#include "ftp/commands/directory_commands.h"

#include "ftp/commands/path_helpers.h"
#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {

namespace {

// Asks the application's hook about `directory` and keeps what it leaves.
// False (with the 550 reply set) when no hook is supplied.
bool ChangeDirectory(TCommand& command, std::string directory) {
  TFTPServer::ChangeDirectoryHook& hook = command.Server().OnChangeDirectory;
  if (!hook) {
    command.SetReply(550, NotImplementedText(command.CommandHandler.Command));
    return false;
  }
  hook(command.Context, directory);
  command.Context.CurrentDir = directory;
  return true;
}

std::string WorkingDirectoryText(const TFTPServerContext& session) {
  return "\"" + session.CurrentDir + "\" is working directory.";
}

}  // namespace

void HandleCWD(TCommand& command) {
  if (!RequireLogin(command))
    return;
  TFTPServerContext& session = command.Context;
  std::string path = StripTrailingSlash(command.UnparsedParams);
  if (path == "..") {
    path = ParentDirToken();
  } else if (path == ".") {
    path = session.CurrentDir;
  }
  path = JoinPath(session, path);
  path = ReplaceAll(path, "//", "/");
  path = ReplaceAll(path, "\\\\", "\\");
  path = ReplaceAll(path, "/\\", "/");
  path = ReplaceAll(path, "\\/", "/");
  if (!ChangeDirectory(command, path))
    return;
  command.SetReply(250, command.CommandHandler.Command + " Command successful.");
}

void HandleCDUP(TCommand& command) {
  if (!RequireLogin(command))
    return;
  if (!ChangeDirectory(command, JoinPath(command.Context, ParentDirToken())))
    return;
  command.SetReply(250, WorkingDirectoryText(command.Context));
}

void HandlePWD(TCommand& command) {
  if (!RequireLogin(command))
    return;
  command.SetReply(257, WorkingDirectoryText(command.Context));
}

void HandleMakeOrRemoveDirectory(TCommand& command) {
  if (!RequireLogin(command))
    return;
  command.SetReply(550, NotImplementedText(command.CommandHandler.Command));
}

}  // namespace quorvane::ftp
