#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/tcp_connection.h"
#include "platform/tcp_listener.h"

namespace quorvane::ftp {

// The passive-mode listener: it accepts exactly one connection and then is
// that connection. The listening socket closes as soon as that connection is
// accepted or the wait is given up.
class TSimpleServer {
 public:
  std::string BoundIP;
  std::uint16_t BoundPort = 0;  // 0: the range below, or the system's choice
  std::uint16_t BoundPortMin = 0;
  std::uint16_t BoundPortMax = 0;
  std::chrono::milliseconds AcceptWait{1000};
  // Set from any thread to give up waiting within one AcceptWait.
  std::atomic<bool> AbortRequested{false};

  // Binds and listens. Throws std::runtime_error when no port can be bound.
  void BeginListen();
  bool Listening() const { return listener_ != nullptr; }
  // The port actually bound (after BeginListen).
  std::uint16_t Port() const { return port_; }

  // Waits for the one connection in AcceptWait slices, for at most `limit`,
  // while `keep_waiting` holds and no abort is requested. Binds first when
  // not listening yet. Returns the connection, or nullptr when the wait was
  // given up; either way the listening socket is closed.
  platform::TcpConnection* Listen(std::chrono::milliseconds limit,
                                  const std::function<bool()>& keep_waiting);
  // The accepted connection, or nullptr.
  platform::TcpConnection* Connection() const { return connection_.get(); }
  // Stops listening and closes the connection, if any; safe to repeat.
  void Close();

 private:
  std::unique_ptr<platform::TcpListener> listener_;
  std::unique_ptr<platform::TcpConnection> connection_;
  std::uint16_t port_ = 0;
};

}  // namespace quorvane::ftp
