/*
 * Runs each control connection as a session on its own thread: an optional greeting, then a loop
 * that reads a line and dispatches it to the first matching entry of the main table until the
 * connection closes, then the logout and disconnect steps. Replies pass through WriteReply, which
 * fills in default text and sends every line at once. A handler may reply early with SendReply;
 * the PerformReply flag keeps that reply from being sent a second time.
 */
#include "ftp/engine/ftp_server.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "ftp/engine/command_line_reader.h"
#include "ftp/engine/user_manager.h"

namespace quorvane::ftp {

TFTPServer::TFTPServer(CommandRegistration register_commands)
    : register_commands_(std::move(register_commands)),
      tcp_server_([this](platform::TcpConnection& connection) { RunSession(connection); }) {}

TFTPServer::~TFTPServer() {
  // Stop waits for session threads before any member is destroyed, so no session is left using the
  // tables or hooks.
  Stop();
}

void TFTPServer::Start() {
  // Registration runs once, so starting again after Stop does not add duplicate entries.
  if (!commands_registered_) {
    register_commands_(*this);
    commands_registered_ = true;
  }
  tcp_server_.Start(DefaultPort, ListenQueue);
}

void TFTPServer::Stop() {
  tcp_server_.Stop();
}

bool TFTPServer::HandleCommand(const TCommandHandlers& table, TFTPServerContext& session,
                               std::string_view line) {
  for (const TCommandHandler& handler : table) {
    if (!handler.Enabled)
      continue;
    const std::optional<std::string_view> params = handler.Match(line);
    if (!params)
      continue;

    TCommand command(handler, session, line, *params);
    // The entry's NormalReply is the starting reply; the handler may change or replace it.
    if (!command.Reply.HasCode() && handler.NormalReply.HasCode())
      command.Reply = handler.NormalReply;
    try {
      if (handler.OnCommand)
        handler.OnCommand(command);
      if (!command.Reply.HasCode())
        command.Reply = handler.NormalReply;
    } catch (const std::exception& error) {
      // The partial reply is dropped so that no text from the handler mixes with the error reply.
      command.Reply.Clear();
      // Once the handler has written its own reply the client cannot be told
      // any more; the session ends.
      if (!command.PerformReply)
        throw;
      // The error reply carries the exception text; SendReply clears PerformReply, so the send
      // below is skipped.
      command.Reply = handler.ExceptionReply.HasCode() ? handler.ExceptionReply : ExceptionReply;
      command.Reply.Text = SplitReplyLines(error.what());
      SendReply(command);
    }
    if (command.PerformReply)
      SendReply(command);
    const std::vector<std::string>& response =
        command.Response.empty() ? handler.Response : command.Response;
    if (!response.empty())
      session.Connection.WriteLines(response);
    if (command.Disconnect)
      session.Connection.Close();
    return true;
  }
  return false;
}

void TFTPServer::SendReply(TCommand& command) {
  command.PerformReply = false;
  WriteReply(command.Context, command.Reply);
}

void TFTPServer::WriteReply(TFTPServerContext& session, TReplyFTP reply) {
  reply.CompleteText();
  session.Connection.WriteLines(reply.FormattedLines());
}

TReplyFTP TFTPServer::UnknownCommandReply(std::string_view line) const {
  // The first word ends at a space or tab; with neither, it is the whole line. Example: "stor x"
  // gives "'STOR x': command not understood.", while "pass secret" gives "'PASS': command not
  // understood.".
  const std::size_t word_end = std::min(line.find_first_of(" \t"), line.size());
  std::string shown = ToUpperAscii(line.substr(0, word_end));
  // A mistyped PASS line carries a password; never echo it.
  if (shown != "PASS")
    shown += line.substr(word_end);
  TReplyFTP reply;
  reply.SetReply(ReplyUnknownCommand.NumericCode(), "'" + shown + "': command not understood.");
  return reply;
}

void TFTPServer::ReplySyntaxError(TFTPServerContext& session, std::string_view line) {
  WriteReply(session, UnknownCommandReply(line));
}

void TFTPServer::RunSession(platform::TcpConnection& connection) {
  TFTPServerContext session(*this, connection);
  try {
    if (OnConnect)
      OnConnect(session);
    // OnConnect may already have closed the connection; then no greeting is sent.
    if (connection.Connected() && Greeting.IsPresent())
      WriteReply(session, Greeting);
    RunCommandLoop(session);
  } catch (const platform::ConnectionClosed&) {
    // The peer or the operator closed the connection: the usual end.
  } catch (const std::exception&) {
    // Read and write failures, or a handler failing after its own reply: the
    // session ends without a word to the peer; the disconnect hook records it.
  }
  // Runs however the session ended, so logout and the disconnect hook are never skipped.
  EndSession(session);
}

void TFTPServer::RunCommandLoop(TFTPServerContext& session) {
  while (session.Connection.Connected()) {
    const std::string line = ReadCommandLine(session);
    // Lines made empty by a blank input or an over-long line get no reply here.
    if (line.empty())
      continue;
    if (!HandleCommand(CommandHandlers, session, line))
      ReplySyntaxError(session, line);
  }
}

void TFTPServer::EndSession(TFTPServerContext& session) {
  try {
    // Only a session that logged in is logged out. If this throws, OnDisconnect is not called.
    if (UserAccounts != nullptr && session.Authenticated)
      UserAccounts->UserLogout(session.Username);
    if (OnDisconnect)
      OnDisconnect(session);
  } catch (const std::exception& error) {
    // Nobody is left to answer: the session is over either way.
    std::fprintf(stderr, "quorvane: ending the session of %s: %s\n",
                 session.Connection.PeerAddress().c_str(), error.what());
  }
  // Released last, so OnDisconnect can still see the data channel.
  session.DataChannel.reset();
}

}  // namespace quorvane::ftp
