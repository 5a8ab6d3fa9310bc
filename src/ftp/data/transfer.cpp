#include "ftp/data/transfer.h"

#include <algorithm>
#include <system_error>

#include "ftp/data/data_pipe.h"

namespace quorvane::ftp {
namespace {

// The listening socket of a passive channel accepted a peer from another
// address than the control connection's.
constexpr const char* kForeignPeerText =
    "Data port can only be used by the same IP address used by the control connection.";

// Uploads are read in pieces this large: small enough that a piece is still
// in the CPU cache when it is copied on into the stream.
constexpr std::size_t kReceiveBuffer = 64 * 1024;

enum class OpenResult { kOpen, kRefused };

// Opens the data connection; kRefused when a passive peer came from the
// wrong address (the 504 has been sent and nothing is to move).
OpenResult OpenDataConnection(TDataChannel& channel, TransferControl& control,
                              const DataConnectionSettings& settings) {
  if (!channel.IsPassive()) {
    try {
      channel.Connect();
    } catch (const std::exception& error) {
      control.SendReply(channel.ErrorReply);
      throw DataConnectionFailed(error.what());
    }
    return OpenResult::kOpen;
  }
  TSimpleServer& listener = channel.Listener();
  listener.AcceptWait = settings.AcceptWait;
  platform::TcpConnection* connection;
  try {
    connection = listener.Listen(settings.AcceptLimit, [&] { return control.ControlConnected(); });
  } catch (const std::exception& error) {
    control.SendReply(channel.ErrorReply);
    throw DataConnectionFailed(error.what());
  }
  if (!connection) {
    if (!control.ControlConnected())
      throw TransferInterrupted();
    throw std::runtime_error("No data connection arrived within " +
                             std::to_string(settings.AcceptLimit.count() / 1000) + " s");
  }
  // A peer that reset its connection before the accept has no address left.
  if (connection->PeerAddress().empty())
    throw std::runtime_error("The data connection was reset before it was accepted");
  if (channel.CheckSameIP && connection->PeerAddress() != control.ControlPeerAddress()) {
    control.DenyDataPort();
    channel.ErrorReply = {504, kForeignPeerText};
    control.SendReply(channel.ErrorReply);
    channel.CloseConnection();
    return OpenResult::kRefused;
  }
  return OpenResult::kOpen;
}

bool StillOpen(const TDataChannel& channel) {
  return !channel.Stopped && channel.Connection()->Connected();
}

void SendStream(TDataChannel& channel, Stream& stream, DataPipe& pipe, TransferControl& control,
                CommandQueue& queue) {
  std::vector<char> buffer;
  do {
    const std::int64_t position = stream.Position();
    const std::int64_t left = stream.Size() - position;
    if (left <= 0)
      break;  // a restart offset may lie beyond the end
    const auto count = static_cast<std::size_t>(std::min(left, kBlockSize));
    std::size_t sent;
    if (stream.Descriptor() >= 0) {
      sent = pipe.SendFile(stream.Descriptor(), position, count);
      stream.Seek(position + static_cast<std::int64_t>(sent));
    } else {
      buffer.resize(count);
      sent = stream.Read(buffer);
      pipe.Send({buffer.data(), sent});
    }
    if (sent == 0)
      break;  // the stream ended before its size said
    // The size read for this piece tells whether more follows; the next
    // piece reads it again, so a growing file is still sent to its end.
    if (static_cast<std::int64_t>(sent) < left)
      PollControlConnection(control, queue);
  } while (StillOpen(channel));
}

void CutAtPosition(Stream& stream) {
  if (stream.Size() > stream.Position())
    stream.SetSize(stream.Position());
}

void ReceiveStream(Stream& stream, DataPipe& pipe, TransferControl& control, CommandQueue& queue) {
  const std::int64_t start = stream.Position();
  stream.SetSize(start + kBlockSize);
  stream.Seek(start);
  std::vector<char> buffer(kReceiveBuffer);
  try {
    while (const std::size_t got = pipe.Receive(buffer))
      stream.Write({buffer.data(), got});
  } catch (...) {
    // Keep what was written, without the pre-extension; the receive error
    // is the one to report.
    try {
      CutAtPosition(stream);
    } catch (const std::exception&) {
    }
    throw;
  }
  CutAtPosition(stream);
  PollControlConnection(control, queue);
}

void SendLines(TDataChannel& channel, const std::vector<std::string>& lines, DataPipe& pipe,
               TransferControl& control, CommandQueue& queue) {
  // The lines between two looks at the control connection go out in one send.
  std::string block;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    block += lines[i];
    block += "\r\n";
    const bool last = i + 1 == lines.size();
    if (i % 10 != 0 && !last)
      continue;
    pipe.Send(block);
    block.clear();
    if (!StillOpen(channel))
      return;
    if (!last)
      PollControlConnection(control, queue);
    if (!StillOpen(channel))
      return;
  }
}

void MoveData(TDataChannel& channel, TransferControl& control,
              const DataConnectionSettings& settings, CommandQueue& queue) {
  DataPipe pipe(*channel.Connection(), settings.IdleLimit,
                [&] { return !channel.Stopped && control.ControlConnected(); });
  if (auto* stream = std::get_if<std::unique_ptr<Stream>>(&channel.Payload)) {
    if (channel.Operation == TransferOperation::kSend)
      SendStream(channel, **stream, pipe, control, queue);
    else
      ReceiveStream(**stream, pipe, control, queue);
  } else if (auto* lines = std::get_if<std::vector<std::string>>(&channel.Payload)) {
    SendLines(channel, *lines, pipe, control, queue);
  }
}

}  // namespace

void PollControlConnection(TransferControl& control, CommandQueue& queue) {
  const std::optional<std::string> line = control.PollCommandLine();
  if (!line || line->empty())
    return;
  if (!control.RunTransferCommand(*line))
    queue.push_back(*line);
}

CommandQueue RunTransfer(TDataChannel& channel, TransferControl& control,
                         const DataConnectionSettings& settings) {
  enum class Outcome { kDone, kFailed, kNoReply };
  CommandQueue queue;
  channel.Running = true;
  Outcome outcome = Outcome::kNoReply;
  try {
    if (OpenDataConnection(channel, control, settings) == OpenResult::kOpen) {
      MoveData(channel, control, settings, queue);
      outcome = Outcome::kDone;
    }
  } catch (const DataConnectionFailed&) {
    channel.ReleaseStream();
    channel.CloseConnection();
    channel.Running = false;
    throw;
  } catch (const TransferInterrupted&) {
    // The session is ending: nobody to answer.
  } catch (const platform::ConnectionClosed&) {
    // The client closed the control connection during the transfer.
  } catch (const std::exception&) {
    outcome = Outcome::kFailed;
  }
  // An upload is complete, and its stream closed, before any reply.
  channel.ReleaseStream();
  channel.CloseConnection();
  channel.FinalReply = outcome == Outcome::kDone     ? channel.OKReply
                       : outcome == Outcome::kFailed ? channel.ErrorReply
                                                     : DataReply{};
  channel.Running = false;
  if (channel.FinalReply.Present() && control.ControlConnected())
    control.SendReply(channel.FinalReply);
  return queue;
}

void RunHeldCommands(const CommandQueue& queue, TransferControl& control) {
  for (const std::string& line : queue) {
    if (!control.ControlConnected())
      break;
    control.RunHeldCommand(line);
  }
}

}  // namespace quorvane::ftp
