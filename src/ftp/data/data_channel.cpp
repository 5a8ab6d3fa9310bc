/*
 * Builds and tears down a transfer's data channel. A passive channel owns a listener whose
 * accepted connection becomes the channel's connection, while an active one keeps a local endpoint
 * and opens an outgoing connection on Connect.
 */
#include "ftp/data/data_channel.h"

#include "platform/tcp_connect.h"

namespace quorvane::ftp {

std::unique_ptr<TDataChannel> TDataChannel::MakePassive(const std::string& bound_ip,
                                                        bool check_same_ip) {
  // Plain new is needed because the constructor is private, which std::make_unique cannot reach.
  std::unique_ptr<TDataChannel> channel(new TDataChannel);
  channel->listener_ = std::make_unique<TSimpleServer>();
  channel->listener_->BoundIP = bound_ip;
  channel->CheckSameIP = check_same_ip;
  return channel;
}

std::unique_ptr<TDataChannel> TDataChannel::MakeActive(const std::string& local_address,
                                                       std::uint16_t local_port,
                                                       bool check_same_ip) {
  std::unique_ptr<TDataChannel> channel(new TDataChannel);
  channel->local_address_ = local_address;
  channel->local_port_ = local_port;
  channel->CheckSameIP = check_same_ip;
  return channel;
}

TDataChannel::~TDataChannel() {
  CloseConnection();
}

void TDataChannel::Connect() {
  // RemoteHost and RemotePort must be set before this call; the local end comes from MakeActive.
  outgoing_ = platform::ConnectTcp(RemoteHost, RemotePort, local_address_, local_port_);
}

platform::TcpConnection* TDataChannel::Connection() const {
  // The channel kind is told by whether a listener exists, so an active channel reports nullptr
  // until Connect has succeeded.
  return listener_ ? listener_->Connection() : outgoing_.get();
}

void TDataChannel::CloseConnection() {
  if (listener_)
    listener_->Close();
  else if (outgoing_)
    outgoing_->Close();
}

void TDataChannel::ReleaseStream() {
  if (std::holds_alternative<std::unique_ptr<Stream>>(Payload))
    Payload = std::monostate{};
}

}  // namespace quorvane::ftp
