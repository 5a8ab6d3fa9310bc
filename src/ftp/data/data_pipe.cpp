/*
 * Wraps a connected socket for transfers. The constructor puts a short send and receive timeout on
 * the socket, so each send, sendfile and recv returns at least once per slice. After a call that
 * moved nothing, CheckAfterWait decides whether to retry, to stop with TransferInterrupted, or to
 * fail on a real error or on an idle time measured from the last call that moved bytes.
 */
#include "ftp/data/data_pipe.h"

#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace quorvane::ftp {
namespace {

using std::chrono::milliseconds;

// How long one blocking call may wait before the pipe checks whether it
// should go on.
constexpr milliseconds kWaitSlice{200};

bool TimedOut(int error) {
  // With SO_SNDTIMEO or SO_RCVTIMEO set, a call whose slice ran out fails with EAGAIN or
  // EWOULDBLOCK; both are checked because they may be different values.
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

DataPipe::DataPipe(platform::TcpConnection& connection, milliseconds idle_limit,
                   std::function<bool()> keep_going)
    : connection_(connection),
      socket_(connection.Descriptor()),
      idle_limit_(idle_limit),
      keep_going_(std::move(keep_going)),
      last_progress_(std::chrono::steady_clock::now()) {
  // Calls block in the kernel, which moves bulk data with the fewest wake-ups,
  // but never longer than one slice.
  const timeval slice{0, static_cast<suseconds_t>(kWaitSlice.count() * 1000)};
  // The 200 ms slice becomes timeval{0, 200000}: zero seconds and 200000 microseconds.
  if (::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &slice, sizeof slice) != 0 ||
      ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) != 0)
    throw std::system_error(errno, std::generic_category(),
                            "Cannot set up the data connection to " + connection.PeerAddress());
}

void DataPipe::Progressed() {
  last_progress_ = std::chrono::steady_clock::now();
}

void DataPipe::CheckAfterWait(int error, const char* operation) {
  // A real socket error is reported first, then a stop request, then idleness; an interrupted call
  // counts like a slice that ran out.
  if (!TimedOut(error) && error != EINTR)
    throw std::system_error(error, std::generic_category(),
                            std::string(operation) + " " + connection_.PeerAddress() + " failed");
  if (!keep_going_())
    throw TransferInterrupted();
  // The seconds in the message are truncated: an idle limit of 1500 ms is reported as 1 s.
  if (std::chrono::steady_clock::now() - last_progress_ >= idle_limit_)
    throw std::runtime_error("The data connection to " + connection_.PeerAddress() +
                             " moved nothing for " + std::to_string(idle_limit_.count() / 1000) +
                             " s");
}

void DataPipe::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      Progressed();
    } else {
      // A send that returns 0 moved nothing without setting errno, so it is treated as a slice
      // that ran out instead of reading a stale errno.
      CheckAfterWait(sent < 0 ? errno : EAGAIN, "Sending to");
    }
  }
}

std::size_t DataPipe::SendFile(int file_descriptor, std::int64_t offset, std::size_t count) {
  off_t position = offset;
  std::size_t sent_total = 0;
  while (sent_total < count) {
    // sendfile advances `position` itself, so each retry continues where the last call stopped.
    const ssize_t sent = ::sendfile(socket_, file_descriptor, &position, count - sent_total);
    if (sent > 0) {
      sent_total += static_cast<std::size_t>(sent);
      Progressed();
    } else if (sent == 0) {
      break;  // the file ended early
    } else {
      CheckAfterWait(errno, "Sending to");
    }
  }
  return sent_total;
}

std::size_t DataPipe::Receive(std::span<char> buffer) {
  for (;;) {
    const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
    // A result of 0 means the peer closed its side; it still counts as progress and is returned so
    // the caller's read loop ends.
    if (got >= 0) {
      Progressed();
      return static_cast<std::size_t>(got);
    }
    CheckAfterWait(errno, "Receiving from");
  }
}

}  // namespace quorvane::ftp
