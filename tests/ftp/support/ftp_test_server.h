#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ftp/engine/ftp_server.h"
#include "ftp/engine/user_manager.h"
#include "platform/tcp_connection.h"

namespace quorvane::ftp::testing {

// Accounts with exact, case-sensitive passwords; records every check.
class FakeUserManager : public UserManager {
 public:
  void Add(std::string user_name, std::string password);
  bool CheckLogin(std::string_view user_name, std::string_view password) override;
  // Every (user name, password) pair checked so far.
  std::vector<std::pair<std::string, std::string>> Checks() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> accounts_;
  std::vector<std::pair<std::string, std::string>> checks_;
};

// The engine with every command registered, on loopback port 0, with the
// account "alice" / "secret", no password delay, and hooks supplied the way
// the application supplies them (change directory records the path it gets
// and keeps it; list, retrieve and store do nothing).
class TestServer {
 public:
  // `adjust` runs before the server starts: change settings or hooks there.
  explicit TestServer(const std::function<void(TFTPServer&)>& adjust = {});
  ~TestServer();

  std::uint16_t Port() const { return server_.BoundPort(); }
  TFTPServer& Server() { return server_; }
  FakeUserManager& Users() { return users_; }
  // Paths the change-directory hook was given, in order.
  std::vector<std::string> ChangedDirectories() const;

 private:
  FakeUserManager users_;
  mutable std::mutex mutex_;
  std::vector<std::string> changed_directories_;
  TFTPServer server_;
};

// A raw FTP control connection for tests. Every wait is bounded (5 s) and
// throws std::runtime_error when it runs out.
class FtpClient {
 public:
  // Connects and reads the greeting.
  explicit FtpClient(std::uint16_t port, const std::string& address = "127.0.0.1");

  const std::vector<std::string>& Greeting() const { return greeting_; }
  // Sends `line` with CR LF and returns the reply lines (without CR LF).
  std::vector<std::string> Command(std::string_view line);
  // The reply as one string, lines joined by "\n".
  std::string Ask(std::string_view line);
  void SendRaw(std::string_view bytes);
  std::vector<std::string> ReadReply();
  // Exactly `count` raw bytes.
  std::string ReadBytes(std::size_t count);
  // USER alice, PASS secret; throws unless logged in.
  void LogIn();
  // True when the server closes the connection within the bound.
  bool ClosedByServer();

 private:
  char ReadByte();
  std::string ReadLine();

  std::unique_ptr<platform::TcpConnection> connection_;
  std::vector<std::string> greeting_;
};

std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace quorvane::ftp::testing
