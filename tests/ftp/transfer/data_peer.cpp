/*
 * Test helpers for the client end of an FTP data connection. DataPeer connects from loopback, then
 * either drains the connection until the server closes it, or sends bytes and ends the connection
 * with an orderly close or with a reset. Pasv asks the server for a passive port, and
 * PortOfPassiveReply extracts that port from the reply. Every read wait is bounded by kDataWait,
 * so a stalled transfer fails the test instead of hanging it.
 */
#include "data_peer.h"

#include <sys/socket.h>

#include <chrono>
#include <regex>
#include <stdexcept>

#include "platform/tcp_connect.h"

namespace quorvane::ftp::testing {
namespace {

// This bounds each single wait for input, not the whole transfer, so a slow but steady transfer
// can run longer than 5 s overall.
constexpr std::chrono::milliseconds kDataWait{5000};

}  // namespace

DataPeer::DataPeer(std::uint16_t port, const std::string& local_address)
    : connection_(platform::ConnectTcp("127.0.0.1", port, local_address, 0)) {}

std::string DataPeer::ReadAll() {
  std::string received;
  char buffer[65536];
  for (;;) {
    if (!connection_->WaitForInput(kDataWait))
      throw std::runtime_error("data connection silent for 5 s after " +
                               std::to_string(received.size()) + " bytes");
    const std::size_t got = connection_->Read(buffer);
    // A zero-byte read is the peer's orderly close, and it ends the loop with everything collected
    // so far.
    if (got == 0)
      return received;
    received.append(buffer, got);
  }
}

void DataPeer::WriteAndClose(const std::string& bytes) {
  connection_->Write(bytes);
  // Dropping the connection object is what closes it, and connection_ is then empty for any later
  // call.
  connection_.reset();
}

void DataPeer::WriteAndReset(const std::string& bytes) {
  connection_->Write(bytes);
  // SO_LINGER on with a zero timeout makes the close that follows abort the connection with a
  // reset instead of a FIN.
  const linger reset{1, 0};
  ::setsockopt(connection_->Descriptor(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  connection_.reset();
}

std::uint16_t PortOfPassiveReply(const std::string& reply) {
  std::smatch match;
  // This is the PASV form. For example, '227 Entering Passive Mode (127,0,0,1,19,137).' gives
  // 19*256+137 = 5001.
  if (std::regex_search(reply, match, std::regex(R"(,(\d+),(\d+)\)\.$)")))
    return static_cast<std::uint16_t>(std::stoi(match[1]) * 256 + std::stoi(match[2]));
  // Otherwise the number at the very end is taken, optionally followed by '|' and ')'. For
  // example, '(|||5001|)' gives 5001.
  if (std::regex_search(reply, match, std::regex(R"((\d+)\|?\)?$)")))
    return static_cast<std::uint16_t>(std::stoi(match[1]));
  throw std::runtime_error("no port in the reply " + reply);
}

std::uint16_t Pasv(FtpClient& client) {
  const std::string reply = client.Ask("PASV");
  if (!reply.starts_with("227 "))
    throw std::runtime_error("PASV failed: " + reply);
  return PortOfPassiveReply(reply);
}

}  // namespace quorvane::ftp::testing
