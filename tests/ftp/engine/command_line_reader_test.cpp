/*
 * Tests ReadCommandLine directly over a UNIX socket pair, with the test writing as the client. It
 * covers line endings, Telnet commands that edit or drop text, the Telnet requests that get an
 * answer written back, an empty wait, an overlong line and a peer that closes. Each test gets a
 * fresh fixture, so bytes and answers do not leak between tests.
 */
#include "ftp/engine/command_line_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>

#include "ftp/engine/ftp_server.h"
#include "platform/tcp_connection.h"

namespace quorvane::ftp {
namespace {

using std::chrono::milliseconds;

// Each int is cast to char, so 255 becomes the single byte 0xFF.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values)
    bytes += static_cast<char>(value);
  return bytes;
}

// A session whose control connection is one end of a socket pair; the test
// plays the client on the other end.
class CommandLineReaderTest : public ::testing::Test {
 protected:
  // The server is never started, so the session only draws on its settings, such as
  // MaxCommandLineLength.
  CommandLineReaderTest() : server_([](TFTPServer&) {}) {
    int ends[2];
    // If the pair cannot be created, the constructor throws and the test fails before it runs.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
      throw std::runtime_error("socketpair");
    server_end_ = std::make_unique<platform::TcpConnection>(ends[0]);
    client_end_ = std::make_unique<platform::TcpConnection>(ends[1]);
    session_ = std::make_unique<TFTPServerContext>(server_, *server_end_);
  }

  // Each call writes, then reads one line with a five-second wait.
  std::string Read(std::string_view sent) {
    client_end_->Write(sent);
    return ReadCommandLine(*session_, milliseconds(5000));
  }
  // The next `count` bytes the reader wrote back to the client.
  std::string Answered(std::size_t count) {
    std::string bytes;
    // If nothing arrives within five seconds the loop stops short, and the shorter result fails
    // the comparison.
    while (bytes.size() < count && client_end_->WaitForInput(milliseconds(5000)))
      bytes += client_end_->ReadByte();
    return bytes;
  }

  // The members are declared in this order so that session_ is destroyed first, while the server
  // and connection it refers to still exist.
  TFTPServer server_;
  std::unique_ptr<platform::TcpConnection> server_end_;
  std::unique_ptr<platform::TcpConnection> client_end_;
  std::unique_ptr<TFTPServerContext> session_;
};

TEST_F(CommandLineReaderTest, LineEndsAndTelnetEditing) {
  struct Case {
    std::string sent;
    std::string line;
  };
  // LF, CRLF and CR NUL each end a line, but a CR followed by other text stays in it. A doubled
  // 255 becomes one 255. EC removes one character and EL the whole line so far. From IP through DM
  // everything is dropped, including the newline. Bytes above 127 pass through unchanged.
  const Case cases[] = {
      {"NOOP\n", "NOOP"},
      {"NOOP\r\n", "NOOP"},
      {Bytes({'N', 'O', 'O', 'P', '\r', 0}), "NOOP"},
      {"NOOP\rX\n", "NOOP\rX"},
      {Bytes({'a', 255, 255, 'b', '\n'}), Bytes({'a', 255, 'b'})},
      {Bytes({'a', 'b', 255, 247, 'c', '\n'}), "ac"},                           // EC
      {Bytes({'a', 'b', 255, 248, 'c', '\n'}), "c"},                            // EL
      {Bytes({'a', 255, 244, 'x', '\n', 255, 242, 'd', '\n'}), "d"},            // IP .. DM
      {Bytes({'a', '\r', 255, 255, '\n'}), Bytes({'a', '\r', 255})},            // CR IAC
      {Bytes({255, 250, 24, 1, 2, 255, 1, 255, 240, 'e', '\n'}), "e"},          // SB .. SE
      {Bytes({255, 241, 255, 246, 255, 252, 3, 255, 254, 3, 'f', '\n'}), "f"},  // ignored
      {Bytes({'\xE4', '\xB8', '\xAD', '\n'}), Bytes({'\xE4', '\xB8', '\xAD'})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(c.sent), c.line) << testing::PrintToString(c.sent);
  // Nothing was written back: the first bytes the client gets are the
  // refusal of this later option request.
  EXPECT_EQ(Read(Bytes({255, 253, 7, '\n'})), "");
  EXPECT_EQ(Answered(3), Bytes({255, 252, 7}));
}

// Each option request gets a three-byte refusal naming the same option, while the line itself is
// still returned.
TEST_F(CommandLineReaderTest, RefusesOptionsAndAnswersAbortOutput) {
  EXPECT_EQ(Read(Bytes({255, 251, 1, 'a', '\n'})), "a");  // WILL 1
  EXPECT_EQ(Answered(3), Bytes({255, 254, 1}));
  EXPECT_EQ(Read(Bytes({255, 253, 1, 'b', '\n'})), "b");  // DO 1
  EXPECT_EQ(Answered(3), Bytes({255, 252, 1}));
  EXPECT_EQ(Read(Bytes({255, 245, 'c', '\n'})), "c");  // AO
  // AO is answered with IP followed by DM.
  EXPECT_EQ(Answered(4), Bytes({255, 244, 255, 242}));
}

TEST_F(CommandLineReaderTest, ReturnsEmptyWhenNothingArrives) {
  // When nothing arrives within the 1 ms wait, the result is an empty string rather than an error.
  EXPECT_EQ(ReadCommandLine(*session_, milliseconds(1)), "");
}

// A line of exactly eight bytes is accepted.
TEST_F(CommandLineReaderTest, OverlongLineIsRefusedAndTheNextLineIsRead) {
  server_.MaxCommandLineLength = 8;
  EXPECT_EQ(Read("12345678\n"), "12345678");
  // The longer line returns empty and the 500 refusal is written back. The rest of that line
  // through its CRLF is discarded, so the next read starts cleanly at NOOP.
  EXPECT_EQ(Read("123456789 and more\r\n"), "");
  const std::string refusal =
      "500 Command line too long: more than 8 bytes. The line was ignored.\r\n";
  EXPECT_EQ(Answered(refusal.size()), refusal);
  EXPECT_EQ(Read("NOOP\r\n"), "NOOP");
}

// An unfinished line followed by a close raises ConnectionClosed instead of returning "NOO".
TEST_F(CommandLineReaderTest, PeerClosingEndsTheRead) {
  client_end_->Write("NOO");
  client_end_.reset();
  try {
    ReadCommandLine(*session_, milliseconds(5000));
    FAIL() << "no error";
  } catch (const platform::ConnectionClosed& closed) {
    EXPECT_STREQ(closed.what(), "Connection Closed Gracefully.");
  }
}

}  // namespace
}  // namespace quorvane::ftp
