#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ftp/data/simple_server.h"
#include "ftp/data/stream.h"
#include "platform/tcp_connection.h"

namespace quorvane::ftp {

enum class TransferOperation {
  kSend,     // server to client
  kReceive,  // client to server
};

// A reply the transfer step sends on the control connection: code and text.
struct DataReply {
  int Code = 0;
  std::string Text;

  bool Present() const { return Code > 0 || !Text.empty(); }
};

// What a transfer moves: a stream (files) or text lines (listings). The
// channel owns it from the moment it is set.
using TransferPayload =
    std::variant<std::monostate, std::unique_ptr<Stream>, std::vector<std::string>>;

// One transfer's data side. A setup command makes it (passive: listening at
// once; active: just the peer to connect to), a transfer command fills in
// what to move and the replies, and the transfer step opens, uses and
// discards it.
class TDataChannel {
 public:
  // Passive: a listener on `bound_ip`; BeginListen is the caller's step.
  static std::unique_ptr<TDataChannel> MakePassive(const std::string& bound_ip, bool check_same_ip);
  // Active: connects later from `local_address` and `local_port`.
  static std::unique_ptr<TDataChannel> MakeActive(const std::string& local_address,
                                                  std::uint16_t local_port, bool check_same_ip);
  ~TDataChannel();

  bool IsPassive() const { return listener_ != nullptr; }
  // The passive listener; only for passive channels.
  TSimpleServer& Listener() { return *listener_; }

  // Opens an active channel's connection; throws std::system_error when the
  // peer cannot be reached.
  void Connect();
  // The open data connection, or nullptr.
  platform::TcpConnection* Connection() const;
  // Stops listening or closes the connection; safe to repeat.
  void CloseConnection();
  // Releases a stream payload now (the moment an upload is complete); a line
  // list stays.
  void ReleaseStream();

  // Active mode: where to connect.
  std::string RemoteHost;
  std::uint16_t RemotePort = 0;

  // The passive peer must come from the control connection's address.
  bool CheckSameIP = true;
  TransferOperation Operation = TransferOperation::kSend;
  TransferPayload Payload;
  DataReply OKReply;
  DataReply ErrorReply;
  DataReply FinalReply;
  // The server has closed the data connection on its own (ABOR, session end).
  bool Stopped = false;
  // A transfer step is running on this channel.
  bool Running = false;

 private:
  TDataChannel() = default;

  std::unique_ptr<TSimpleServer> listener_;
  std::string local_address_;
  std::uint16_t local_port_ = 0;
  std::unique_ptr<platform::TcpConnection> outgoing_;
};

}  // namespace quorvane::ftp
