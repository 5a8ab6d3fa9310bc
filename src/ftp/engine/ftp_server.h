#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ftp/engine/command.h"
#include "ftp/engine/command_handler.h"
#include "ftp/engine/reply.h"
#include "ftp/engine/server_context.h"
#include "platform/tcp_server.h"

namespace quorvane::ftp {

class Stream;          // ftp/data/stream.h
class TFTPListOutput;  // ftp/listing/list_output.h
class UserManager;     // ftp/engine/user_manager.h

// The FTP server: listener glue, one session thread per control connection,
// the command tables and their dispatch, and the application's hooks. The
// settings, hooks and tables are set up before Start() and only read after.
class TFTPServer {
 public:
  using ConnectHook = std::function<void(TFTPServerContext&)>;  // OnConnect, OnDisconnect
  using ChangeDirectoryHook = std::function<void(TFTPServerContext&, std::string& directory)>;
  using ListDirectoryHook =
      std::function<void(TFTPServerContext&, const std::string& path, TFTPListOutput& listing,
                         const std::string& command, const std::string& switches)>;
  using RetrieveFileHook = std::function<void(TFTPServerContext&, const std::string& file_name,
                                              std::unique_ptr<Stream>& stream)>;
  using StoreFileHook = std::function<void(TFTPServerContext&, const std::string& file_name,
                                           bool append, std::unique_ptr<Stream>& stream)>;
  // Fills the command tables; run once, on the first Start().
  using CommandRegistration = std::function<void(TFTPServer&)>;

  explicit TFTPServer(CommandRegistration register_commands);
  TFTPServer(const TFTPServer&) = delete;
  TFTPServer& operator=(const TFTPServer&) = delete;
  ~TFTPServer();

  // Listens on DefaultPort of every local IPv4 and IPv6 address. Throws
  // std::system_error naming the address and port when binding fails.
  void Start();
  // Stops listening, closes every session and waits for their threads.
  // Never call it from a session thread (a hook).
  void Stop();
  bool Active() const { return tcp_server_.Active(); }
  // The port listened on (DefaultPort, or the one the system chose for 0).
  std::uint16_t BoundPort() const { return tcp_server_.Port(); }

  // Settings.
  std::uint16_t DefaultPort = 21;
  // Connections the system queues for the listener before refusing more.
  int ListenQueue = platform::TcpListener::kDefaultBacklog;
  TReplyFTP Greeting{220, "Quorvane FTP Server ready."};
  TReplyFTP ExceptionReply{500, "Unknown Internal Error"};
  TReplyFTP ReplyUnknownCommand{500, "Syntax error, command unrecognized."};
  TReplyFTP ReplyUnknownSITCommand{500, "Invalid SITE command."};
  TFTPSecurityOptions FTPSecurityOptions;
  std::uint16_t DefaultDataPort = 20;
  std::uint16_t PASVBoundPortMin = 0;
  std::uint16_t PASVBoundPortMax = 0;
  // Data connections: one wait for a passive peer, then how long to wait for
  // it at most, and how long an open data connection may move nothing.
  std::chrono::milliseconds DataAcceptWait{1000};
  std::chrono::milliseconds DataAcceptLimit{60'000};
  std::chrono::milliseconds DataIdleLimit{300'000};
  // Longest command line kept; a longer one is refused with 500.
  std::size_t MaxCommandLineLength = 4096;
  UserManager* UserAccounts = nullptr;

  // Application hooks, called on the session's thread.
  ConnectHook OnConnect;
  ConnectHook OnDisconnect;
  ChangeDirectoryHook OnChangeDirectory;
  ListDirectoryHook OnListDirectory;
  RetrieveFileHook OnRetrieveFile;
  StoreFileHook OnStoreFile;

  // Command tables.
  TCommandHandlers CommandHandlers;
  TCommandHandlers SITECommands;
  TCommandHandlers TransferCommands;
  TCommandHandlers OPTSCommands;

  // Runs the first enabled entry of `table` that matches `line`; false when
  // none matches.
  bool HandleCommand(const TCommandHandlers& table, TFTPServerContext& session,
                     std::string_view line);
  // Completes, formats and writes the command's reply; clears PerformReply.
  void SendReply(TCommand& command);
  // Writes a reply to the session in one send (text completed first).
  void WriteReply(TFTPServerContext& session, TReplyFTP reply);
  // 500 "'<line>': command not understood." with the first word upper-cased.
  TReplyFTP UnknownCommandReply(std::string_view line) const;
  void ReplySyntaxError(TFTPServerContext& session, std::string_view line);

 private:
  void RunSession(platform::TcpConnection& connection);
  void RunCommandLoop(TFTPServerContext& session);
  void EndSession(TFTPServerContext& session);

  CommandRegistration register_commands_;
  bool commands_registered_ = false;
  platform::TcpServer tcp_server_;
};

}  // namespace quorvane::ftp
