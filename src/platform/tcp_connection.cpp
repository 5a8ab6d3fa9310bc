/*
 * Wraps a connected socket descriptor for a session. Command input is read byte by byte through an
 * internal buffer that is refilled in chunks. Bulk data goes through Read, which drains that
 * buffer before it touches the socket, and writes loop until every byte is sent. closed_ records
 * the end of the stream or a failed read or write. Close lets another thread wake an owner that is
 * blocked in poll or recv.
 */
#include "platform/tcp_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/socket_address.h"

namespace quorvane::platform {

namespace {

// Command lines are short; bulk reads go through Read() straight into the
// caller's buffer.
constexpr std::size_t kReadChunk = 8 * 1024;

}  // namespace

TcpConnection::TcpConnection(int fd) : fd_(fd) {
  // Unix-domain socket pairs (used by tests) have no IP addresses, and a peer
  // that is already gone has none to read: the first read reports that.
  try {
    const SocketAddress local = LocalAddressOf(fd_);
    // Non-IP sockets keep the empty addresses and zero ports; if reading the peer fails, the local
    // values already set are kept.
    if (local.Family() != AF_INET && local.Family() != AF_INET6)
      return;
    local_address_ = local.Text();
    local_port_ = local.Port();
    ipv6_ = local.Family() == AF_INET6;
    const SocketAddress peer = PeerAddressOf(fd_);
    peer_address_ = peer.Text();
    peer_port_ = peer.Port();
  } catch (const std::system_error&) {
  }
}

TcpConnection::~TcpConnection() {
  ::close(fd_);
}

bool TcpConnection::WaitForInput(std::chrono::milliseconds timeout) {
  // Bytes already buffered count as input without polling, because poll only sees the socket.
  if (HasBufferedInput())
    return true;
  pollfd entry{fd_, POLLIN, 0};
  for (;;) {
    // A negative timeout makes poll wait without limit, and an interrupted poll starts again with
    // the full timeout.
    const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    if (ready >= 0)
      return ready > 0;
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "poll");
  }
}

std::size_t TcpConnection::Receive(char* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::recv(fd_, data, size, 0);
    if (got >= 0) {
      // 0 bytes means the peer has shut down in order.
      if (got == 0)
        closed_ = true;
      return static_cast<std::size_t>(got);
    }
    if (errno == EINTR)
      continue;
    const int error = errno;
    // Marked closed, so later ReadByte calls throw ConnectionClosed and Read returns 0 without
    // another recv.
    closed_ = true;
    throw std::system_error(error, std::generic_category(),
                            "Reading from " + peer_address_ + " failed");
  }
}

char TcpConnection::ReadByte() {
  if (!HasBufferedInput()) {
    if (closed_)
      throw ConnectionClosed();
    // The buffer is grown to the full chunk for recv, then shrunk to what arrived, so its size
    // marks the end of the valid bytes.
    buffer_.resize(kReadChunk);
    const std::size_t got = Receive(buffer_.data(), buffer_.size());
    buffer_.resize(got);
    read_pos_ = 0;
    if (got == 0)
      throw ConnectionClosed();
  }
  return buffer_[read_pos_++];
}

std::size_t TcpConnection::Read(std::span<char> buffer) {
  if (buffer.empty())
    return 0;
  if (HasBufferedInput()) {
    // Only buffered bytes are returned, even if fewer than were asked for; the socket is read on
    // the next call.
    const std::size_t count = std::min(buffer.size(), buffer_.size() - read_pos_);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(read_pos_), count, buffer.begin());
    read_pos_ += count;
    return count;
  }
  if (closed_)
    return 0;
  return Receive(buffer.data(), buffer.size());
}

void TcpConnection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE signal.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      closed_ = true;
      throw std::system_error(error, std::generic_category(),
                              "Writing to " + peer_address_ + " failed");
    }
    // send may take only part of the bytes; the rest goes out on the next pass.
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void TcpConnection::WriteLines(const std::vector<std::string>& lines) {
  std::string block;
  for (const std::string& line : lines) {
    block += line;
    block += "\r\n";
  }
  // All lines go out as one block, each ended by CRLF; an empty list sends nothing.
  Write(block);
}

// exchange returns the previous value, so only the first Close shuts the socket down.
void TcpConnection::Close() {
  // shutdown, not close: the descriptor stays valid for the owning thread,
  // whose blocked poll or recv returns at once.
  if (!closed_.exchange(true))
    ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace quorvane::platform
