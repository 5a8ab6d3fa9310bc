/*
 * Runs the passive data listener. BeginListen binds a fixed port, a port from a range, or one the
 * system chooses. Listen waits in slices for one connection and drops the listening socket
 * whatever the outcome.
 */
#include "ftp/data/simple_server.h"

#include <stdexcept>
#include <system_error>

namespace quorvane::ftp {

void TSimpleServer::BeginListen() {
  // A range is used only when no fixed port is set and both of its ends are nonzero; otherwise
  // BoundPort is bound, and 0 lets the system choose.
  if (BoundPort == 0 && BoundPortMin != 0 && BoundPortMax != 0) {
    // With BoundPortMin 5000 and BoundPortMax 5002, ports 5002, 5001 and 5000 are tried in that
    // order; when the maximum is below the minimum no port is tried and the error below follows.
    for (unsigned port = BoundPortMax; port >= BoundPortMin && port != 0; --port) {
      try {
        listener_ = std::make_unique<platform::TcpListener>(BoundIP, port);
        break;
      } catch (const std::system_error&) {
        // Taken: try the next port down.
      }
    }
    if (!listener_)
      throw std::runtime_error("Can not bind in port range (" + std::to_string(BoundPortMin) +
                               " - " + std::to_string(BoundPortMax) + ")");
  } else {
    try {
      listener_ = std::make_unique<platform::TcpListener>(BoundIP, BoundPort);
    } catch (const std::system_error&) {
      throw std::runtime_error("Could not bind socket. Address and port are already in use.");
    }
  }
  port_ = listener_->Port();
}

platform::TcpConnection* TSimpleServer::Listen(std::chrono::milliseconds limit,
                                               const std::function<bool()>& keep_waiting) {
  if (!Listening())
    BeginListen();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!AbortRequested && keep_waiting()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero())
      break;
    // Each Accept waits at most one AcceptWait, or less near the deadline, so an abort request or
    // keep_waiting turning false is noticed within one slice.
    connection_ = listener_->Accept(std::min(AcceptWait, left));
    if (connection_)
      break;
  }
  listener_.reset();
  return connection_.get();
}

void TSimpleServer::Close() {
  // With the flag set, a later Listen on this server checks it before accepting and returns
  // without waiting.
  AbortRequested = true;
  listener_.reset();
  if (connection_)
    connection_->Close();
}

}  // namespace quorvane::ftp
