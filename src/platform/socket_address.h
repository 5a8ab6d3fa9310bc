#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

// Conversions between socket addresses and the text forms the FTP side
// speaks: "192.0.2.7" for IPv4 peers (an IPv4-mapped IPv6 address is shown in
// its plain IPv4 form), "2001:db8::1" for IPv6 peers.
namespace quorvane::platform {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int Family() const { return storage.ss_family; }
  std::string Text() const;
  std::uint16_t Port() const;
};

// Parses a numeric IPv4 or IPv6 address; throws std::invalid_argument naming
// the text when it is neither.
SocketAddress MakeSocketAddress(const std::string& address, std::uint16_t port);

SocketAddress LocalAddressOf(int fd);
SocketAddress PeerAddressOf(int fd);

}  // namespace quorvane::platform
