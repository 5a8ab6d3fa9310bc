#pragma once

#include <chrono>
#include <string>

#include "platform/tcp_connection.h"

namespace quorvane::ftp {

class TFTPServerContext;

// Reads one command line from the session's control connection through the
// Telnet state machine: option requests are refused, IP/AO/EC/EL/IAC IAC are
// honoured, CR LF, LF or CR NUL end the line (the terminator is not returned).
// Waits up to `wait` for the first byte (kNoTimeout: until input arrives or
// the connection ends) and returns "" when none came. A line longer than the
// server's MaxCommandLineLength is answered with 500 here, the rest of it is
// dropped, and "" is returned. Throws platform::ConnectionClosed when the
// connection ends.
std::string ReadCommandLine(TFTPServerContext& session,
                            std::chrono::milliseconds wait = platform::TcpConnection::kNoTimeout);

}  // namespace quorvane::ftp
