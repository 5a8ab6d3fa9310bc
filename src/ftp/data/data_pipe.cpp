#include "ftp/data/data_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace quorvane::ftp {
namespace {

using std::chrono::milliseconds;

// How often a waiting transfer checks whether it should go on.
constexpr milliseconds kWaitSlice{200};

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

DataPipe::DataPipe(platform::TcpConnection& connection, milliseconds idle_limit,
                   std::function<bool()> keep_going)
    : connection_(connection),
      socket_(connection.Descriptor()),
      idle_limit_(idle_limit),
      keep_going_(std::move(keep_going)) {
  // Every wait happens in poll, with a bound; the calls themselves never block.
  const int flags = ::fcntl(socket_, F_GETFL);
  if (flags < 0 || ::fcntl(socket_, F_SETFL, flags | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(),
                            "Cannot set up the data connection to " + connection.PeerAddress());
}

void DataPipe::WaitUntilReady(short events) {
  const auto deadline = std::chrono::steady_clock::now() + idle_limit_;
  for (;;) {
    if (!keep_going_())
      throw TransferInterrupted{};
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= milliseconds::zero())
      throw std::runtime_error("The data connection to " + connection_.PeerAddress() +
                               " moved nothing for " + std::to_string(idle_limit_.count() / 1000) +
                               " s");
    pollfd entry{socket_, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min(kWaitSlice, left).count()));
    if (ready > 0)
      return;
    if (ready < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "Waiting on the data connection");
  }
}

void DataPipe::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (WouldBlock(errno))
      WaitUntilReady(POLLOUT);
    else if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(),
                              "Sending to " + connection_.PeerAddress() + " failed");
  }
}

std::size_t DataPipe::SendFile(int file_descriptor, std::int64_t offset, std::size_t count) {
  off_t position = offset;
  std::size_t sent_total = 0;
  while (sent_total < count) {
    const ssize_t sent = ::sendfile(socket_, file_descriptor, &position, count - sent_total);
    if (sent > 0) {
      sent_total += static_cast<std::size_t>(sent);
    } else if (sent == 0) {
      break;  // the file ended early
    } else if (WouldBlock(errno)) {
      WaitUntilReady(POLLOUT);
    } else if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(),
                              "Sending to " + connection_.PeerAddress() + " failed");
    }
  }
  return sent_total;
}

std::size_t DataPipe::Receive(std::span<char> buffer) {
  for (;;) {
    const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
    if (got >= 0)
      return static_cast<std::size_t>(got);
    if (WouldBlock(errno))
      WaitUntilReady(POLLIN);
    else if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(),
                              "Receiving from " + connection_.PeerAddress() + " failed");
  }
}

}  // namespace quorvane::ftp
