#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tcp_connection.h"
#include "platform/tcp_listener.h"

namespace quorvane::platform {

// Thread-per-connection TCP server on all local IPv4 and IPv6 addresses. One
// thread per listening socket only accepts: it hands each connection over
// to a starter thread, which gives it a thread of its own that runs the
// handler and then closes the connection.
class TcpServer {
 public:
  using ConnectionHandler = std::function<void(TcpConnection&)>;

  explicit TcpServer(ConnectionHandler handler);
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;
  ~TcpServer();

  // Listens on `port` of every IPv4 address and, when the system has IPv6,
  // of every IPv6 address (port 0: the system picks one port for both).
  // Throws std::system_error when a binding fails; nothing stays bound then.
  void Start(std::uint16_t port, int backlog = TcpListener::kDefaultBacklog);
  // Stops accepting, closes every open connection and waits for the
  // connection threads to finish. Never call it from a connection thread.
  void Stop();
  // Closes every open connection; the server goes on accepting.
  void CloseConnections();

  bool Active() const { return !listeners_.empty(); }
  std::uint16_t Port() const;
  std::size_t ConnectionCount() const;

 private:
  struct Session {
    std::thread thread;
    TcpConnection* connection = nullptr;  // null once the handler has returned
    bool finished = false;
  };

  void AcceptLoop(TcpListener& listener);
  void StartLoop();
  void StartSession(std::unique_ptr<TcpConnection> connection);
  void RunSession(Session& session, std::unique_ptr<TcpConnection> connection);
  void JoinFinishedSessions();

  ConnectionHandler handler_;
  std::vector<std::unique_ptr<TcpListener>> listeners_;
  std::vector<std::thread> accept_threads_;

  // Accepted connections waiting for their thread.
  std::mutex accepted_mutex_;
  std::condition_variable accepted_changed_;
  std::deque<std::unique_ptr<TcpConnection>> accepted_;
  bool stopping_ = false;
  std::thread starter_;

  mutable std::mutex sessions_mutex_;
  std::list<Session> sessions_;
};

}  // namespace quorvane::platform
