#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/tcp_connection.h"

namespace quorvane::platform {

// A listening socket on one local address. Accept waits in poll, with a bound
// when asked, and Abort() from any thread ends the wait early.
class TcpListener {
 public:
  static constexpr int kDefaultBacklog = 15;

  // Binds `address` ("0.0.0.0", "::" or one local address; IPv6 sockets take
  // IPv6 only) and `port` (0: the system picks) and listens. Throws
  // std::system_error naming the address and port when that fails.
  TcpListener(const std::string& address, std::uint16_t port, int backlog = kDefaultBacklog);
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  ~TcpListener();

  std::uint16_t Port() const { return port_; }
  const std::string& Address() const { return address_; }

  // The next connection, or nullptr when `timeout` ran out (kNoTimeout: no
  // bound) or Abort() was called. Throws std::system_error on socket errors.
  std::unique_ptr<TcpConnection> Accept(
      std::chrono::milliseconds timeout = TcpConnection::kNoTimeout);
  // The next queued connection without waiting, or nullptr when none is.
  std::unique_ptr<TcpConnection> TryAccept();
  // Makes the current and every later Accept return nullptr at once.
  void Abort();

 private:
  int fd_ = -1;
  int wake_fd_ = -1;
  std::atomic<bool> aborted_{false};
  std::string address_;
  std::uint16_t port_ = 0;
};

}  // namespace quorvane::platform
