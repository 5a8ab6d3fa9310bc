#include "platform/tcp_server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

namespace quorvane::platform {

namespace {

// After a failed accept (typically out of descriptors) the pending connection
// stays queued; pausing keeps the loop from spinning until one is freed.
constexpr std::chrono::milliseconds kAcceptRetryPause{100};

constexpr int kHighestNice = -20;

// The accept threads run at the highest priority the process may take, so a
// burst of connects is drained before the short listen queue overflows even
// on a busy machine. Without the privilege to raise it the priority stays as
// it is, which only makes bursts less safe.
void RaiseThreadPriority() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHighestNice);
}

bool MeansNoIPv6(const std::error_code& error) {
  return error == std::errc::address_family_not_supported ||
         error == std::errc::address_not_available;
}

}  // namespace

TcpServer::TcpServer(ConnectionHandler handler) : handler_(std::move(handler)) {}

TcpServer::~TcpServer() {
  Stop();
}

void TcpServer::Start(std::uint16_t port, int backlog) {
  if (Active())
    return;
  std::vector<std::unique_ptr<TcpListener>> listeners;
  listeners.push_back(std::make_unique<TcpListener>("0.0.0.0", port, backlog));
  try {
    // Port 0 leaves the choice to the system; IPv6 then takes the same port.
    listeners.push_back(std::make_unique<TcpListener>("::", listeners.front()->Port(), backlog));
  } catch (const std::system_error& error) {
    // A system without IPv6 is served on IPv4 alone; any other failure is real.
    if (!MeansNoIPv6(error.code()))
      throw;
  }
  listeners_ = std::move(listeners);
  stopping_ = false;
  starter_ = std::thread([this] { StartLoop(); });
  for (const auto& listener : listeners_)
    accept_threads_.emplace_back([this, &listener = *listener] { AcceptLoop(listener); });
}

void TcpServer::Stop() {
  for (const auto& listener : listeners_)
    listener->Abort();
  for (std::thread& thread : accept_threads_)
    thread.join();
  accept_threads_.clear();
  listeners_.clear();
  if (starter_.joinable()) {
    {
      std::lock_guard lock(accepted_mutex_);
      stopping_ = true;
    }
    accepted_changed_.notify_one();
    starter_.join();
  }

  std::list<Session> sessions;
  {
    std::lock_guard lock(sessions_mutex_);
    for (Session& session : sessions_) {
      if (session.connection != nullptr)
        session.connection->Close();
    }
    // Splicing keeps the nodes where they are, so the threads may still
    // reach their own entries while we join them.
    sessions.splice(sessions.end(), sessions_);
  }
  for (Session& session : sessions)
    session.thread.join();
}

void TcpServer::CloseConnections() {
  std::lock_guard lock(sessions_mutex_);
  for (Session& session : sessions_) {
    if (session.connection != nullptr)
      session.connection->Close();
  }
}

std::uint16_t TcpServer::Port() const {
  return listeners_.empty() ? 0 : listeners_.front()->Port();
}

std::size_t TcpServer::ConnectionCount() const {
  std::lock_guard lock(sessions_mutex_);
  std::size_t count = 0;
  for (const Session& session : sessions_)
    count += session.connection != nullptr ? 1 : 0;
  return count;
}

void TcpServer::AcceptLoop(TcpListener& listener) {
  RaiseThreadPriority();
  for (;;) {
    std::unique_ptr<TcpConnection> connection;
    try {
      connection = listener.Accept();
    } catch (const std::system_error& error) {
      // Out of descriptors or memory: the listener itself is fine, so report
      // and go on accepting rather than go deaf.
      std::fprintf(stderr, "quorvane: %s\n", error.what());
      std::this_thread::sleep_for(kAcceptRetryPause);
      continue;
    }
    if (connection == nullptr)
      return;  // aborted by Stop()
    {
      std::lock_guard lock(accepted_mutex_);
      accepted_.push_back(std::move(connection));
    }
    accepted_changed_.notify_one();
  }
}

// Starting a thread takes far longer than accepting a connection, so it is
// done here, off the accept threads: they keep the short listen queue empty.
void TcpServer::StartLoop() {
  for (;;) {
    std::deque<std::unique_ptr<TcpConnection>> accepted;
    {
      std::unique_lock lock(accepted_mutex_);
      accepted_changed_.wait(lock, [this] { return stopping_ || !accepted_.empty(); });
      if (stopping_) {
        accepted_.clear();  // never started: closing them is all there is to do
        return;
      }
      accepted.swap(accepted_);
    }
    JoinFinishedSessions();
    for (std::unique_ptr<TcpConnection>& connection : accepted)
      StartSession(std::move(connection));
  }
}

void TcpServer::StartSession(std::unique_ptr<TcpConnection> connection) {
  std::lock_guard lock(sessions_mutex_);
  Session& session = sessions_.emplace_back();
  session.connection = connection.get();
  session.thread = std::thread([this, &session, owned = std::move(connection)]() mutable {
    RunSession(session, std::move(owned));
  });
}

void TcpServer::RunSession(Session& session, std::unique_ptr<TcpConnection> connection) {
  try {
    handler_(*connection);
  } catch (const std::exception& error) {
    // Handlers deal with their own failures; this only keeps one that did not
    // from taking the whole process down.
    std::fprintf(stderr, "quorvane: connection from %s ended: %s\n",
                 connection->PeerAddress().c_str(), error.what());
  }
  {
    std::lock_guard lock(sessions_mutex_);
    session.connection = nullptr;
  }
  connection.reset();
  std::lock_guard lock(sessions_mutex_);
  session.finished = true;
}

// Finished threads are joined here, before new ones start, and by Stop().
void TcpServer::JoinFinishedSessions() {
  std::list<Session> finished;
  {
    std::lock_guard lock(sessions_mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      auto next = std::next(it);
      if (it->finished)
        finished.splice(finished.end(), sessions_, it);
      it = next;
    }
  }
  for (Session& session : finished)
    session.thread.join();
}

}  // namespace quorvane::platform
