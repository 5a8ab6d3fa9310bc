/*
 * Tests the platform TCP layer over loopback. TcpServer is checked serving IPv4 and IPv6 on one
 * port and shutting down its connection threads. TcpConnection is checked for read buffering,
 * peer-close detection and Close from another thread. TcpListener's Accept is checked ending at
 * its bound or on Abort, and errors are checked for naming the failing address. Port 0 is passed
 * throughout so the system picks a free port, which is read back through Port().
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/tcp_connect.h"
#include "platform/tcp_connection.h"
#include "platform/tcp_listener.h"
#include "platform/tcp_server.h"

namespace quorvane::platform {
namespace {

using std::chrono::milliseconds;

// Reads one byte at a time up to '\n', which is dropped. If the peer closes first, ReadByte's
// ConnectionClosed propagates.
std::string ReadLine(TcpConnection& connection) {
  std::string line;
  for (char c = connection.ReadByte(); c != '\n'; c = connection.ReadByte())
    line += c;
  return line;
}

// Every connection is answered with the peer address the server saw.
TEST(TcpServer, ServesIPv4AndIPv6LoopbackOnOnePortWithPlainPeerAddresses) {
  TcpServer server([](TcpConnection& connection) {
    // The reply carries both addresses, so one line checks what the server saw of each end.
    connection.Write(connection.PeerAddress() + " " + connection.LocalAddress() + "\n");
  });
  server.Start(0);
  ASSERT_NE(server.Port(), 0);

  auto v4 = ConnectTcp("127.0.0.1", server.Port(), "", 0);
  EXPECT_EQ(ReadLine(*v4), "127.0.0.1 127.0.0.1");
  auto v6 = ConnectTcp("::1", server.Port(), "", 0);
  // Over ::1, both addresses read as plain '::1', with no IPv4 form mixed in.
  EXPECT_EQ(ReadLine(*v6), "::1 ::1");
  EXPECT_TRUE(v6->IsIPv6());
}

TEST(TcpServer, StopClosesOpenConnectionsAndWaitsForTheirThreads) {
  std::promise<void> started;
  std::promise<std::string> ended;
  TcpServer server([&](TcpConnection& connection) {
    started.set_value();
    try {
      connection.ReadByte();
    } catch (const ConnectionClosed& closed) {
      ended.set_value(closed.what());
    }
  });
  server.Start(0);
  auto client = ConnectTcp("127.0.0.1", server.Port(), "", 0);
  // Waiting for the handler to start ensures Stop meets a live connection blocked in ReadByte, not
  // one still being accepted.
  ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(server.ConnectionCount(), 1u);
  server.Stop();
  auto result = ended.get_future();
  // Stop returned, so the handler has finished: the result is already there.
  ASSERT_EQ(result.wait_for(milliseconds(0)), std::future_status::ready);
  EXPECT_EQ(result.get(), "Connection Closed Gracefully.");
  EXPECT_FALSE(server.Active());
}

TEST(TcpConnection, CloseFromAnotherThreadWakesAnUnboundedWait) {
  TcpListener listener("127.0.0.1", 0);
  auto client = ConnectTcp("127.0.0.1", listener.Port(), "", 0);
  auto served = listener.Accept(milliseconds(5000));
  ASSERT_NE(served, nullptr);

  // Close runs on a second thread while this one waits with no timeout. The wait returning true
  // instead of hanging is the check.
  std::thread closer([&] { served->Close(); });
  EXPECT_TRUE(served->WaitForInput(TcpConnection::kNoTimeout));
  closer.join();
  EXPECT_FALSE(served->Connected());
  EXPECT_THROW(served->ReadByte(), ConnectionClosed);
}

TEST(TcpConnection, BuffersReadsAndReportsThePeerClosing) {
  TcpListener listener("127.0.0.1", 0);
  auto client = ConnectTcp("127.0.0.1", listener.Port(), "127.0.0.1", 0);
  auto served = listener.Accept(milliseconds(5000));
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(served->PeerPort(), client->LocalPort());
  // Nothing has been sent yet, so a 1 ms wait times out with false.
  EXPECT_FALSE(served->WaitForInput(milliseconds(1)));

  client->WriteLines({"ab", "c"});
  EXPECT_EQ(served->ReadByte(), 'a');
  EXPECT_TRUE(served->HasBufferedInput());
  std::array<char, 16> rest{};
  std::size_t got = 0;
  // WriteLines ends each line with CRLF, so after 'a' the rest is 'b\r\nc\r\n'. Read may return
  // fewer bytes than asked, so it is called again on the unfilled tail.
  while (got < 5)
    got += served->Read(std::span(rest).subspan(got));
  EXPECT_EQ(std::string(rest.data(), got), "b\r\nc\r\n");

  // Destroying the client closes its end. The served side then sees Read return 0 and Connected
  // become false.
  client.reset();
  EXPECT_EQ(served->Read(rest), 0u);
  EXPECT_FALSE(served->Connected());
}

TEST(TcpListener, AcceptWaitEndsAtItsBoundOrWhenAborted) {
  TcpListener listener("::1", 0);
  // No client connects, so the 1 ms Accept returns nullptr.
  EXPECT_EQ(listener.Accept(milliseconds(1)), nullptr);

  std::thread aborter([&] { listener.Abort(); });
  // Accept without a bound is ended here only by Abort from the other thread.
  EXPECT_EQ(listener.Accept(), nullptr);
  aborter.join();
}

TEST(TcpErrors, NameTheAddressThatFailed) {
  TcpListener taken("127.0.0.1", 0);
  try {
    TcpListener again("127.0.0.1", taken.Port());
    FAIL() << "a second listener on one port";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find("127.0.0.1 port " + std::to_string(taken.Port())),
              std::string::npos)
        << error.what();
  }
  // A malformed address is reported as invalid_argument, not as a system_error.
  EXPECT_THROW(ConnectTcp("not-an-address", 21, "", 0), std::invalid_argument);
}

}  // namespace
}  // namespace quorvane::platform
