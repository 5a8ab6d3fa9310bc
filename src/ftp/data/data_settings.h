#pragma once

#include <chrono>

namespace quorvane::ftp {

// How long a transfer waits for its data connection and for data. The limits
// keep a client that never connects, or connects and goes silent, from
// holding its session thread: reaching one fails the transfer like a broken
// connection.
struct DataConnectionSettings {
  // One wait for an incoming passive connection; between waits the session
  // checks whether it is still alive.
  std::chrono::milliseconds AcceptWait{1000};
  // Overall wait for the passive peer.
  std::chrono::milliseconds AcceptLimit{60'000};
  // Longest time an open data connection may move nothing.
  std::chrono::milliseconds IdleLimit{300'000};
};

}  // namespace quorvane::ftp
