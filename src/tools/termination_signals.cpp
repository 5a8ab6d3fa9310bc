/*
 * Bridges SIGINT and SIGTERM into the Received signal through a self-pipe. OnSignal writes the
 * signal number as one byte to a pipe. The notifier on the read end wakes the event loop, and
 * Drain emits Received once for each byte it reads. The write end lives in a file-scope variable
 * because a handler receives nothing but the signal number.
 */
#include "tools/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorvane::tools {
namespace {

int g_write_fd = -1;

void OnSignal(int signal_number) {
  // write may change errno, and the code the signal interrupted could be reading errno.
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  // A full pipe already holds a pending signal; nothing more is needed.
  (void)::write(g_write_fd, &byte, 1);
  errno = saved_errno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  int fds[2];
  // O_NONBLOCK lets the handler's write fail rather than block on a full pipe, and lets Drain stop
  // once the pipe is empty; O_CLOEXEC keeps both ends out of programs started with exec.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot create the signal pipe");
  read_fd_ = fds[0];
  // The write end is set before the handlers are installed, so a handler never sees -1 from this
  // object.
  g_write_fd = fds[1];
  notifier_ = std::make_unique<QSocketNotifier>(read_fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Drain);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

// Default handling comes back first, so no handler can write into the pipe while or after it is
// closed.
TerminationSignals::~TerminationSignals() {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  notifier_.reset();
  ::close(g_write_fd);
  ::close(read_fd_);
  g_write_fd = -1;
}

void TerminationSignals::Drain() {
  unsigned char byte = 0;
  // Reads until the non-blocking read returns anything but one byte, so several signals that
  // arrived before the event loop ran each emit their own Received.
  while (::read(read_fd_, &byte, 1) == 1)
    emit Received(byte);
}

}  // namespace quorvane::tools
