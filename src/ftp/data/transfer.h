#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ftp/data/data_channel.h"
#include "ftp/data/data_settings.h"

namespace quorvane::ftp {

// What the transfer step needs of its session's control connection. All of
// it runs on the session thread, except ControlConnected, which other threads
// change by closing the connection.
class TransferControl {
 public:
  virtual ~TransferControl() = default;

  // False once the control connection has ended (peer or operator).
  virtual bool ControlConnected() const = 0;
  virtual std::string ControlPeerAddress() const = 0;
  // A command line if one has arrived, without waiting for one; throws
  // platform::ConnectionClosed when the peer has closed the connection.
  virtual std::optional<std::string> PollCommandLine() = 0;
  // Runs `line` through the commands served during a transfer (ABOR, STAT);
  // false when none of them takes it.
  virtual bool RunTransferCommand(const std::string& line) = 0;
  // Runs a line held back during the transfer as if it had just arrived.
  virtual void RunHeldCommand(const std::string& line) = 0;
  virtual void SendReply(const DataReply& reply) = 0;
  // Marks the session's data port as refused (a passive peer from elsewhere).
  virtual void DenyDataPort() = 0;
};

// Lines that arrived during a transfer and wait for its end.
using CommandQueue = std::vector<std::string>;

// The data connection could not be opened. The error reply has been sent;
// the session ends.
class DataConnectionFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Downloads go out in pieces of this size, with a look at the control
// connection between two pieces; uploads pre-extend their stream by it.
inline constexpr std::int64_t kBlockSize = 102400;

// The common transfer step. The caller has filled in the channel's operation,
// payload and replies and has sent the preliminary reply. Opens the data
// connection, moves the payload, releases a stream payload, closes the data
// connection and sends the final reply. Returns the lines that arrived
// meanwhile: the caller discards the channel first, then runs them with
// RunHeldCommands (one of them may prepare the next channel). Throws
// DataConnectionFailed (after clean-up) when the connection cannot be opened.
CommandQueue RunTransfer(TDataChannel& channel, TransferControl& control,
                         const DataConnectionSettings& settings);

// Runs held lines in arrival order until the control connection closes.
void RunHeldCommands(const CommandQueue& queue, TransferControl& control);

// Between two blocks of a transfer: reads a command line if one is there,
// runs it when it is ABOR or STAT, holds it back in `queue` otherwise.
void PollControlConnection(TransferControl& control, CommandQueue& queue);

}  // namespace quorvane::ftp
