#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "platform/tcp_connection.h"

namespace quorvane::ftp {

// Moves bytes over an open data connection without ever blocking for long:
// each wait is cut into short slices so that a stopped transfer or a closed
// session is noticed, and a connection that moves nothing for `idle_limit`
// fails the transfer.
class DataPipe {
 public:
  // `keep_going` is asked between slices; when it turns false the current
  // operation throws TransferInterrupted.
  DataPipe(platform::TcpConnection& connection, std::chrono::milliseconds idle_limit,
           std::function<bool()> keep_going);

  void Send(std::string_view bytes);
  // Sends `count` bytes of the file `file_descriptor` from `offset` without
  // copying them through user space; returns how many went out (fewer only
  // when the file is shorter).
  std::size_t SendFile(int file_descriptor, std::int64_t offset, std::size_t count);
  // Reads what has arrived, waiting for at least one byte; 0 once the peer
  // has closed its side.
  std::size_t Receive(std::span<char> buffer);

 private:
  void Progressed();
  // After a call that moved nothing: throws unless the wait simply ran out
  // and the transfer should go on.
  void CheckAfterWait(int error, const char* operation);

  platform::TcpConnection& connection_;
  const int socket_;
  std::chrono::milliseconds idle_limit_;
  std::function<bool()> keep_going_;
  std::chrono::steady_clock::time_point last_progress_;
};

// Raised when a data operation stops because `keep_going` turned false.
class TransferInterrupted : public std::runtime_error {
 public:
  TransferInterrupted() : std::runtime_error("The transfer was interrupted") {}
};

}  // namespace quorvane::ftp
