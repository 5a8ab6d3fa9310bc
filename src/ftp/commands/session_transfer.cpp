/*
 * Connects the data-transfer step to a session. SessionTransferControl lets RunTransfer reach the
 * control connection: it polls for lines between pieces, runs them in the transfer command table
 * and sends replies. RunSessionTransfer runs the channel a command prepared, drops it, and then
 * answers held lines through the full command table.
 */
#include "ftp/commands/session_transfer.h"

#include <chrono>
#include <memory>

#include "ftp/data/data_channel.h"
#include "ftp/engine/command.h"
#include "ftp/engine/command_line_reader.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {

bool SessionTransferControl::ControlConnected() const {
  return session_.Connection.Connected();
}

std::string SessionTransferControl::ControlPeerAddress() const {
  return session_.Connection.PeerAddress();
}

std::optional<std::string> SessionTransferControl::PollCommandLine() {
  // A look, not a wait: this runs between every two pieces of a download.
  if (!session_.Connection.WaitForInput(std::chrono::milliseconds::zero()))
    return std::nullopt;
  // Input is known to be waiting, so the read also uses a zero timeout.
  return ReadCommandLine(session_, std::chrono::milliseconds::zero());
}

bool SessionTransferControl::RunTransferCommand(const std::string& line) {
  return session_.Server.HandleCommand(session_.Server.TransferCommands, session_, line);
}

void SessionTransferControl::RunHeldCommand(const std::string& line) {
  // A held line that no entry of the main table handles gets a syntax-error reply.
  if (!session_.Server.HandleCommand(session_.Server.CommandHandlers, session_, line))
    session_.Server.ReplySyntaxError(session_, line);
}

void SessionTransferControl::SendReply(const DataReply& reply) {
  session_.Server.WriteReply(session_, TReplyFTP(reply.Code, reply.Text));
}

void SessionTransferControl::DenyDataPort() {
  session_.DataPortDenied = true;
}

DataConnectionSettings DataSettingsOf(const TFTPServer& server) {
  DataConnectionSettings settings;
  settings.AcceptWait = server.DataAcceptWait;
  settings.AcceptLimit = server.DataAcceptLimit;
  settings.IdleLimit = server.DataIdleLimit;
  return settings;
}

void RunSessionTransfer(TCommand& command) {
  TFTPServerContext& session = command.Context;
  // This local shared_ptr keeps the channel alive while the transfer runs, even if
  // session.DataChannel is replaced.
  const std::shared_ptr<TDataChannel> channel = session.DataChannel;
  SessionTransferControl control(session);
  // Only this transfer's channel goes: a held line may prepare the next one.
  const auto discard_channel = [&] {
    if (session.DataChannel == channel)
      session.DataChannel.reset();
  };
  CommandQueue held;
  try {
    held = RunTransfer(*channel, control, DataSettingsOf(session.Server));
  } catch (...) {
    discard_channel();
    throw;
  }
  discard_channel();
  // Held commands run after the discard, so a held line that prepares a new channel keeps it.
  RunHeldCommands(held, control);
}

}  // namespace quorvane::ftp
