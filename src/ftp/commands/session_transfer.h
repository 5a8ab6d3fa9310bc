#pragma once

#include <optional>
#include <string>

#include "ftp/data/data_settings.h"
#include "ftp/data/transfer.h"

namespace quorvane::ftp {

class TCommand;
class TFTPServer;
class TFTPServerContext;

// The transfer step's view of a session's control connection.
class SessionTransferControl : public TransferControl {
 public:
  explicit SessionTransferControl(TFTPServerContext& session) : session_(session) {}

  bool ControlConnected() const override;
  std::string ControlPeerAddress() const override;
  std::optional<std::string> PollCommandLine() override;
  bool RunTransferCommand(const std::string& line) override;
  void RunHeldCommand(const std::string& line) override;
  void SendReply(const DataReply& reply) override;
  void DenyDataPort() override;

 private:
  TFTPServerContext& session_;
};

// The data-connection time limits a server runs with.
DataConnectionSettings DataSettingsOf(const TFTPServer& server);

// Runs the transfer the command has prepared on the session's data channel
// (its preliminary reply already sent), discards the channel, then answers
// the lines that arrived meanwhile.
void RunSessionTransfer(TCommand& command);

}  // namespace quorvane::ftp
