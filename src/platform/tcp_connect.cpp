/*
 * Opens an outgoing TCP connection. ConnectTcp parses the remote address, creates a socket of its
 * family, optionally binds a local address and port, connects, and hands the descriptor to a
 * TcpConnection. SocketGuard closes the socket on every path that throws, and Release gives up
 * ownership only on success.
 */
#include "platform/tcp_connect.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/socket_address.h"

namespace quorvane::platform {

namespace {

// Closes the socket unless it was handed on.
class SocketGuard {
 public:
  explicit SocketGuard(int fd) : fd_(fd) {}
  SocketGuard(const SocketGuard&) = delete;
  SocketGuard& operator=(const SocketGuard&) = delete;
  ~SocketGuard() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int Get() const { return fd_; }
  // Leaves -1 behind, so the destructor no longer closes the handed-on descriptor.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool Bind(int fd, const SocketAddress& address) {
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0;
}

// An interrupted connect goes on in the background; wait for its outcome.
int FinishInterruptedConnect(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  // A timeout of -1 makes poll wait without limit, and an interrupted poll is retried.
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR)
      return errno;
  }
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR holds the outcome of the connect: 0 on success, otherwise its error code.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    return errno;
  return error;
}

}  // namespace

std::unique_ptr<TcpConnection> ConnectTcp(const std::string& remote_address,
                                          std::uint16_t remote_port,
                                          const std::string& local_address,
                                          std::uint16_t local_port) {
  const SocketAddress remote = MakeSocketAddress(remote_address, remote_port);
  const std::string where = remote_address + " port " + std::to_string(remote_port);
  SocketGuard socket(::socket(remote.Family(), SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0)
    throw std::system_error(errno, std::generic_category(), "Cannot create a socket for " + where);

  if (!local_address.empty() || local_port != 0) {
    // The any address must match the remote family, because an IPv6 socket cannot bind 0.0.0.0.
    const std::string any = remote.Family() == AF_INET6 ? "::" : "0.0.0.0";
    const std::string local_text = local_address.empty() ? any : local_address;
    // Several sessions may connect from the same local port to different peers.
    const int on = 1;
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    bool bound = Bind(socket.Get(), MakeSocketAddress(local_text, local_port));
    // EACCES or EPERM, as a privileged port such as 20 gives without the capability, triggers a
    // retry with port 0 so the system picks one; any other bind error throws at once.
    if (!bound && local_port != 0 && (errno == EACCES || errno == EPERM))
      bound = Bind(socket.Get(), MakeSocketAddress(local_text, 0));
    if (!bound)
      throw std::system_error(errno, std::generic_category(),
                              "Cannot bind " + local_text + " port " + std::to_string(local_port) +
                                  " to connect to " + where);
  }

  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&remote.storage), remote.length) !=
      0) {
    // After EINTR the connect goes on in the background, so its outcome is fetched rather than
    // calling connect again.
    const int error = errno == EINTR ? FinishInterruptedConnect(socket.Get()) : errno;
    if (error != 0)
      throw std::system_error(error, std::generic_category(), "Cannot connect to " + where);
  }
  // Release hands the descriptor over, so the guard does not close it.
  return std::make_unique<TcpConnection>(socket.Release());
}

}  // namespace quorvane::platform
