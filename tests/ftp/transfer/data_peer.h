#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ftp_test_server.h"
#include "platform/tcp_connection.h"

namespace quorvane::ftp::testing {

// The client side of one data connection; every wait is bounded.
class DataPeer {
 public:
  // Connects to `port` on 127.0.0.1, from `local_address` when given.
  explicit DataPeer(std::uint16_t port, const std::string& local_address = "");

  std::string ReadAll();
  void WriteAndClose(const std::string& bytes);
  // Writes, then ends the connection with a reset instead of an orderly close.
  void WriteAndReset(const std::string& bytes);

 private:
  std::unique_ptr<platform::TcpConnection> connection_;
};

// Sends PASV and returns the port its 227 reply names.
std::uint16_t Pasv(FtpClient& client);
// The port at the end of a 227 or 229 reply, in any of its three forms.
std::uint16_t PortOfPassiveReply(const std::string& reply);

}  // namespace quorvane::ftp::testing
