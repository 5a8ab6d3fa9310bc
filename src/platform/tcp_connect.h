#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/tcp_connection.h"

namespace quorvane::platform {

// Connects to `remote_address` (numeric IPv4 or IPv6) and `remote_port` from
// `local_address` (empty: any) and `local_port` (0: the system picks). When
// binding `local_port` is not permitted (a privileged port without the
// capability), the connection comes from a system-chosen port instead.
// Throws std::system_error naming the remote address and port on failure.
std::unique_ptr<TcpConnection> ConnectTcp(const std::string& remote_address,
                                          std::uint16_t remote_port,
                                          const std::string& local_address,
                                          std::uint16_t local_port);

}  // namespace quorvane::platform
