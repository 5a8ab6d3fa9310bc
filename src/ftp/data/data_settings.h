#pragma once

#include <chrono>
#include <cstdint>

namespace quorvane::ftp {

// How data connections are made and how long they may take. The limits keep
// a client that never connects, or connects and goes silent, from holding its
// session thread: reaching one fails the transfer like a broken connection.
struct DataConnectionSettings {
  // Local port of active (server-to-client) connections; when it cannot be
  // bound, the system chooses one.
  std::uint16_t DefaultDataPort = 20;
  // Passive port range; 0 and 0 let the system choose.
  std::uint16_t PASVBoundPortMin = 0;
  std::uint16_t PASVBoundPortMax = 0;
  // One wait for an incoming passive connection; between waits the session
  // checks whether it is still alive.
  std::chrono::milliseconds AcceptWait{1000};
  // Overall wait for the passive peer.
  std::chrono::milliseconds AcceptLimit{60'000};
  // Longest time an open data connection may move nothing.
  std::chrono::milliseconds IdleLimit{300'000};
};

}  // namespace quorvane::ftp
