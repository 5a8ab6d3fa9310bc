/*
 * Converts between sockaddr_storage and text. Text and Port read the address according to its
 * family, and MakeSocketAddress parses numeric text into an address ready for bind or connect.
 * LocalAddressOf and PeerAddressOf fill an address from a connected socket and throw
 * std::system_error on failure.
 */
#include "platform/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <stdexcept>
#include <system_error>

namespace quorvane::platform {

std::string SocketAddress::Text() const {
  // Zero-filled, so a family other than IPv4 or IPv6 yields an empty string.
  char text[INET6_ADDRSTRLEN] = {};
  if (Family() == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
  } else if (Family() == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      ::inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
  }
  return text;
}

std::uint16_t SocketAddress::Port() const {
  // Ports are stored in network byte order; any other family gives 0.
  if (Family() == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
  if (Family() == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
  return 0;
}

SocketAddress MakeSocketAddress(const std::string& address, std::uint16_t port) {
  SocketAddress result;
  auto& v4 = reinterpret_cast<sockaddr_in&>(result.storage);
  if (::inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    // The length is the exact structure size, as bind and connect expect.
    result.length = sizeof(sockaddr_in);
    return result;
  }
  // Cleared so that the IPv6 attempt starts from a zeroed address.
  result.storage = {};
  auto& v6 = reinterpret_cast<sockaddr_in6&>(result.storage);
  if (::inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    result.length = sizeof(sockaddr_in6);
    return result;
  }
  throw std::invalid_argument("Not an IPv4 or IPv6 address: \"" + address + "\"");
}

namespace {

template <typename Query>
SocketAddress QueryAddress(int fd, Query query, const char* what) {
  SocketAddress result;
  // On input this is the capacity of storage; on output it is the size of the address the call
  // wrote.
  result.length = sizeof result.storage;
  if (query(fd, reinterpret_cast<sockaddr*>(&result.storage), &result.length) != 0)
    throw std::system_error(errno, std::generic_category(), what);
  return result;
}

}  // namespace

SocketAddress LocalAddressOf(int fd) {
  return QueryAddress(fd, ::getsockname, "Cannot read the local address of a socket");
}

SocketAddress PeerAddressOf(int fd) {
  return QueryAddress(fd, ::getpeername, "Cannot read the peer address of a socket");
}

}  // namespace quorvane::platform
