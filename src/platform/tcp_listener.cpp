/*
 * Listens for TCP connections on one local address and hands each one out as a TcpConnection. The
 * constructor builds, in order, a non-blocking listening socket and an eventfd, so Accept can wait
 * in poll on both at once. Accept loops between TryAccept, which drains the kernel queue without
 * blocking, and poll, which sleeps until a connection or a wake-up arrives. Abort sets the shared
 * aborted_ flag and then writes the eventfd, so a wait in progress returns and every later Accept
 * returns nullptr.
 */
#include "platform/tcp_listener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/socket_address.h"

namespace quorvane::platform {

namespace {

// Keeps the errno value in the exception's code, so callers can compare it, as TcpServer does with
// std::errc values.
[[noreturn]] void ThrowSocketError(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

TcpListener::TcpListener(const std::string& address, std::uint16_t port, int backlog)
    : address_(address) {
  const SocketAddress bind_address = MakeSocketAddress(address, port);
  const std::string where = address + " port " + std::to_string(port);
  // The listening socket is non-blocking so accept4 in TryAccept returns EAGAIN instead of waiting
  // when the queue is empty.
  fd_ = ::socket(bind_address.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0)
    ThrowSocketError(errno, "Cannot create a socket for " + where);
  const int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind_address.Family() == AF_INET6 &&
      ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0) {
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd_);
    ThrowSocketError(error, "Cannot make " + where + " IPv6-only");
  }
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&bind_address.storage), bind_address.length) !=
          0 ||
      ::listen(fd_, backlog) != 0) {
    const int error = errno;
    ::close(fd_);
    ThrowSocketError(error, "Cannot listen on " + where);
  }
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) {
    const int error = errno;
    ::close(fd_);
    ThrowSocketError(error, "Cannot create the wake-up event for " + where);
  }
  // Reads the port back from the bound socket, so port 0 yields the number the system chose.
  port_ = LocalAddressOf(fd_).Port();
}

TcpListener::~TcpListener() {
  ::close(fd_);
  ::close(wake_fd_);
}

std::unique_ptr<TcpConnection> TcpListener::Accept(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  // Any negative timeout, kNoTimeout included, means poll waits with no bound.
  const bool bounded = timeout.count() >= 0;
  const Clock::time_point deadline = Clock::now() + (bounded ? timeout : Clock::duration::zero());
  pollfd entries[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    if (aborted_)
      return nullptr;
    if (std::unique_ptr<TcpConnection> connection = TryAccept())
      return connection;
    int wait_ms = -1;
    if (bounded) {
      // Rounds up so a fraction of a millisecond still waits: with 0.4 ms left, poll waits 1 ms
      // and the next round sees no time left and returns nullptr.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0)
        return nullptr;
      wait_ms = static_cast<int>(left.count());
    }
    // On EINTR the loop runs again and recomputes the time left.
    if (::poll(entries, 2, wait_ms) < 0 && errno != EINTR)
      ThrowSocketError(errno, "Waiting for connections on " + address_ + " failed");
  }
}

std::unique_ptr<TcpConnection> TcpListener::TryAccept() {
  for (;;) {
    // Only SOCK_CLOEXEC is passed; on Linux accept4 does not carry the listener's O_NONBLOCK over,
    // so the connection's socket blocks.
    const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0)
      return std::make_unique<TcpConnection>(connection);
    // The listening socket does not block: EAGAIN means nobody is queued (a
    // peer may also have given up between poll and accept).
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return nullptr;
    if (errno == EINTR || errno == ECONNABORTED)
      continue;
    ThrowSocketError(errno, "Accepting on " + address_ + " port " + std::to_string(port_));
  }
}

void TcpListener::Abort() {
  // The flag is set before the wake-up, so a poll woken by it finds aborted_ true at the top of
  // the loop.
  aborted_ = true;
  // The eventfd is never read, so its counter stays non-zero and every later poll returns at once.
  const std::uint64_t one = 1;
  // A full counter already wakes every waiter, so a failed write changes nothing.
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

}  // namespace quorvane::platform
