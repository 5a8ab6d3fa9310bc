/*
 * Runs a started TFTPServer whose command table holds only this file's entries and talks to it
 * with FtpClient to check dispatch. The tests cover how the first word picks an entry, how handler
 * exceptions become replies, when a session is closed, and whether one session can delay another.
 * Fixture hooks count connections and signal the first disconnect, and a promise lets one test
 * hold a handler open until it releases it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp_test_server.h"

namespace quorvane::ftp {
namespace {

using testing::FtpClient;
using testing::JoinLines;

// Wrapping each word in brackets makes empty words and word boundaries visible in the reply.
std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words)
    text += "[" + word + "]";
  return text;
}

// An engine with a small table of its own, to look at dispatch and the reply
// life cycle apart from the FTP commands.
class DispatchTest : public ::testing::Test {
 protected:
  // The table is filled from the constructor hook, before Start is called.
  DispatchTest() : server_([this](TFTPServer& server) { Register(server.CommandHandlers); }) {
    // The port is set to 0, and the tests connect through BoundPort.
    server_.DefaultPort = 0;
    server_.OnConnect = [this](TFTPServerContext&) { ++connects_; };
    server_.OnDisconnect = [this](TFTPServerContext&) {
      // exchange lets only the first disconnect set the promise, since setting a promise twice
      // throws.
      if (!first_disconnect_seen_.exchange(true))
        first_disconnect_.set_value();
    };
    server_.Start();
  }

  ~DispatchTest() override {
    // A failed check must not leave WAIT blocking the server's shutdown.
    if (!released_)
      release_.set_value();
  }

  void Release() {
    released_ = true;
    release_.set_value();
  }

  void Register(TCommandHandlers& table) {
    // NOOP has no OnCommand, so its NormalReply is the whole response.
    table.Add("NOOP").NormalReply.SetReply(200, "NOOP Command successful.");
    table.Add("ECHO").OnCommand = [](TCommand& command) {
      // Params splits on runs of spaces, while UnparsedParams keeps the text as sent: "echo a  b
      // c" gives [a][b][c] <a  b c>.
      command.SetReply(200, Join(command.Params) + " <" + command.UnparsedParams + ">");
    };
    TCommandHandler& fail = table.Add("FAIL");
    // The exception text becomes the body under code 550, and its CRLF splits the reply into two
    // lines.
    fail.ExceptionReply.SetCode(550);
    fail.OnCommand = [](TCommand&) { throw std::runtime_error("no such folder\r\nsecond line"); };
    // With no ExceptionReply code set, the error is reported as 500.
    table.Add("FAIL500").OnCommand = [](TCommand&) { throw std::runtime_error("broken"); };
    // A code that is not valid is itself reported as a 500 naming the bad code.
    table.Add("BADCODE").OnCommand = [](TCommand& command) { command.Reply.SetCode("42"); };
    // The reply has already gone out when the handler throws, so the session is closed instead of
    // a second reply being sent.
    table.Add("OWN").OnCommand = [](TCommand& command) {
      command.SetReply(150, "Opening.");
      command.SendReply();
      throw std::runtime_error("failed after the reply");
    };
    TCommandHandler& bye = table.Add("BYE");
    bye.NormalReply.SetReply(221, "Goodbye.");
    // The close happens after the NormalReply is sent, and OnDisconnect then runs.
    bye.Disconnect = true;
    // A disabled entry answers exactly as an unknown command would.
    table.Add("OFF").Enabled = false;
    // This blocks its session until Release is called, and then gives the default 200 Ok reply.
    table.Add("WAIT").OnCommand = [this](TCommand&) { release_.get_future().wait(); };
  }

  std::atomic<int> connects_{0};
  std::atomic<bool> first_disconnect_seen_{false};
  std::promise<void> first_disconnect_;
  std::promise<void> release_;
  bool released_ = false;
  // server_ is declared last so it is destroyed first, while the counters and promises its hooks
  // use are still alive.
  TFTPServer server_;
};

TEST_F(DispatchTest, MatchesTheWholeWordOrTheWordAndASpaceInAnyCase) {
  FtpClient client(server_.BoundPort());
  EXPECT_EQ(client.Greeting(), std::vector<std::string>{"220 Quorvane FTP Server ready."});
  EXPECT_EQ(connects_, 1);  // the hook ran before the greeting
  // Only the first word is upper-cased, and leading spaces are not trimmed. NOOPX does not match
  // NOOP. The unknown-command reply echoes the rest of the line as sent.
  const std::pair<const char*, const char*> cases[] = {
      {"noop", "200 NOOP Command successful."},
      {"NOOP", "200 NOOP Command successful."},
      {"NOOP ", "200 NOOP Command successful."},
      {" NOOP", "500 ' NOOP': command not understood."},
      {"NOOPX", "500 'NOOPX': command not understood."},
      {"OFF", "500 'OFF': command not understood."},
      {"fOO bar baz", "500 'FOO bar baz': command not understood."},
      {"echo a  b c", "200 [a][b][c] <a  b c>"},
      {"ECHO", "200  <>"},
  };
  for (const auto& [line, reply] : cases)
    EXPECT_EQ(client.Ask(line), reply) << line;
}

// Blank lines get no reply, so the next reply read is NOOP's.
TEST_F(DispatchTest, EmptyLinesAreIgnored) {
  FtpClient client(server_.BoundPort());
  client.SendRaw("\r\n\n");
  EXPECT_EQ(client.Ask("NOOP"), "200 NOOP Command successful.");
}

TEST_F(DispatchTest, HandlerErrorsBecomeTheEntrysExceptionReply) {
  FtpClient client(server_.BoundPort());
  // The NOOP after these errors shows the session keeps running.
  EXPECT_EQ(client.Ask("FAIL"), "550-no such folder\n550 second line");
  EXPECT_EQ(client.Ask("FAIL500"), "500 broken");
  EXPECT_EQ(client.Ask("BADCODE"), "500 Reply Code is not valid: 42");
  EXPECT_EQ(client.Ask("NOOP"), "200 NOOP Command successful.");
}

TEST_F(DispatchTest, ErrorAfterTheHandlersOwnReplyEndsTheSession) {
  FtpClient client(server_.BoundPort());
  EXPECT_EQ(client.Ask("OWN"), "150 Opening.");
  EXPECT_TRUE(client.ClosedByServer());
  EXPECT_EQ(first_disconnect_.get_future().wait_for(std::chrono::seconds(5)),
            std::future_status::ready);
}

TEST_F(DispatchTest, DisconnectClosesAfterTheReplyAndRunsTheDisconnectHook) {
  FtpClient client(server_.BoundPort());
  EXPECT_EQ(client.Ask("bye"), "221 Goodbye.");
  EXPECT_TRUE(client.ClosedByServer());
  EXPECT_EQ(first_disconnect_.get_future().wait_for(std::chrono::seconds(5)),
            std::future_status::ready);
}

// The tab does not split the word, so nothing matches. For a line starting with PASS the echo
// stops at the command word, so the password is left out.
TEST_F(DispatchTest, UnknownPassLineDoesNotEchoThePassword) {
  FtpClient client(server_.BoundPort());
  EXPECT_EQ(client.Ask("pass\tsecret"), "500 'PASS': command not understood.");
}

// WAIT holds the first session's handler, but the second session still gets its reply.
TEST_F(DispatchTest, ASlowCommandInOneSessionDoesNotDelayAnother) {
  FtpClient slow(server_.BoundPort());
  slow.SendRaw("WAIT\r\n");
  FtpClient other(server_.BoundPort());
  EXPECT_EQ(other.Ask("NOOP"), "200 NOOP Command successful.");
  Release();
  // After Release, WAIT ends and its session sends the default reply.
  EXPECT_EQ(JoinLines(slow.ReadReply()), "200 Ok");
}

}  // namespace
}  // namespace quorvane::ftp
