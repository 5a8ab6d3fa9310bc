#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::platform {

// Raised by a read when the peer has closed the connection (or it was closed
// from our side).
class ConnectionClosed : public std::runtime_error {
 public:
  ConnectionClosed() : std::runtime_error("Connection Closed Gracefully.") {}
};

// One connected TCP socket with a read buffer. Reads and writes belong to one
// thread; Close() may come from any thread and wakes a read blocked on it.
class TcpConnection {
 public:
  // A wait without a bound.
  static constexpr std::chrono::milliseconds kNoTimeout{-1};

  // Takes ownership of a connected socket.
  explicit TcpConnection(int fd);
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;
  ~TcpConnection();

  // Waits up to `timeout` (kNoTimeout: until something happens) until a read
  // would not block: bytes are buffered or have arrived, or the connection has
  // ended. Blocks in poll, so a waiting session costs no CPU.
  bool WaitForInput(std::chrono::milliseconds timeout);
  bool HasBufferedInput() const { return read_pos_ < buffer_.size(); }

  // Reads one byte, blocking until one arrives. Throws ConnectionClosed when
  // the connection has ended, std::system_error on socket errors.
  char ReadByte();
  // Reads up to buffer.size() bytes, buffered ones first; 0 once the peer has
  // closed. Throws std::system_error on socket errors.
  std::size_t Read(std::span<char> buffer);

  // Writes all of `bytes` (one send unless the kernel takes less). Throws
  // std::system_error when the connection is gone.
  void Write(std::string_view bytes);
  // Writes each line followed by CR LF, all in one send.
  void WriteLines(const std::vector<std::string>& lines);

  bool Connected() const { return !closed_.load(); }
  // Ends the connection in both directions; safe from any thread and twice.
  void Close();

  std::string PeerAddress() const { return peer_address_; }
  std::uint16_t PeerPort() const { return peer_port_; }
  std::string LocalAddress() const { return local_address_; }
  std::uint16_t LocalPort() const { return local_port_; }
  bool IsIPv6() const { return ipv6_; }
  // For zero-copy sends (sendfile); reads must still go through this object.
  int Descriptor() const { return fd_; }

 private:
  std::size_t Receive(char* data, std::size_t size);

  const int fd_;
  std::atomic<bool> closed_{false};
  std::vector<char> buffer_;
  std::size_t read_pos_ = 0;
  std::string peer_address_;
  std::uint16_t peer_port_ = 0;
  std::string local_address_;
  std::uint16_t local_port_ = 0;
  bool ipv6_ = false;
};

}  // namespace quorvane::platform
