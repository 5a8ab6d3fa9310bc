// The transfer step on its own, with a scripted control connection: what the
// commands cannot easily provoke (time limits, broken connections, the poll
// cadence of listings).
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ftp/data/data_channel.h"
#include "ftp/data/memory_stream.h"
#include "ftp/data/transfer.h"
#include "platform/tcp_connect.h"

namespace quorvane::ftp {
namespace {

using namespace std::chrono_literals;

// A control connection that offers scripted lines, one per poll, and records
// every reply.
class ScriptedControl : public TransferControl {
 public:
  // The fields are public so each test can set the connection state and script before RunTransfer
  // and inspect the results afterwards.
  bool ControlConnected() const override { return connected; }
  std::string ControlPeerAddress() const override { return "127.0.0.1"; }
  // Every call counts as a poll, even one that finds the script empty, so polls shows how often
  // the transfer asked.
  std::optional<std::string> PollCommandLine() override {
    ++polls;
    if (script.empty())
      return std::nullopt;
    std::string line = script.front();
    script.pop_front();
    return line;
  }
  // Only STAT is answered during a transfer, recorded as 211. Other lines return false and are
  // left to the transfer, which hands them back in its returned queue.
  bool RunTransferCommand(const std::string& line) override {
    if (line != "STAT")
      return false;
    replies.push_back("211");
    return true;
  }
  void RunHeldCommand(const std::string& line) override { held.push_back(line); }
  // Only the code is kept, so tests compare replies by number alone.
  void SendReply(const DataReply& reply) override { replies.push_back(std::to_string(reply.Code)); }
  void DenyDataPort() override { denied = true; }

  bool connected = true;
  bool denied = false;
  int polls = 0;
  std::deque<std::string> script;
  std::vector<std::string> replies;
  std::vector<std::string> held;
};

// The short limits keep each timeout case to about a third of a second.
DataConnectionSettings ShortLimits() {
  DataConnectionSettings settings;
  settings.AcceptWait = 20ms;
  settings.AcceptLimit = 300ms;
  settings.IdleLimit = 300ms;
  return settings;
}

// The channel is already listening when it is returned, and its 226 and 426 replies are preset for
// success and failure.
std::unique_ptr<TDataChannel> ListeningChannel() {
  auto channel = TDataChannel::MakePassive("127.0.0.1", true);
  channel->Listener().BeginListen();
  channel->OKReply = {226, "Closing data connection."};
  channel->ErrorReply = {426, "Data connection closed abnormally."};
  return channel;
}

// Connects to the channel's port and reads until the server closes.
std::future<std::string> ReadAllFrom(std::uint16_t port) {
  // The read runs on its own thread while RunTransfer serves the connection. A zero-byte read ends
  // the loop once the server closes.
  return std::async(std::launch::async, [port] {
    auto connection = platform::ConnectTcp("127.0.0.1", port, "", 0);
    std::string received;
    char buffer[65536];
    while (const std::size_t got = connection->Read(buffer))
      received.append(buffer, got);
    return received;
  });
}

// No client ever connects, so once the accept limit passes only the ErrorReply code is sent and
// nothing is held.
TEST(TransferStep, NoPassivePeerWithinTheLimitFailsTheTransfer) {
  auto channel = ListeningChannel();
  channel->Payload = std::make_unique<MemoryStream>("data");
  ScriptedControl control;
  const auto held = RunTransfer(*channel, control, ShortLimits());
  EXPECT_EQ(control.replies, std::vector<std::string>{"426"});
  EXPECT_TRUE(held.empty());
  // After the failure Payload no longer holds the stream it was given.
  EXPECT_FALSE(std::holds_alternative<std::unique_ptr<Stream>>(channel->Payload));
}

// With the control connection gone the wait ends without any reply, not even 426.
TEST(TransferStep, ClosedSessionEndsTheWaitWithoutAReply) {
  auto channel = ListeningChannel();
  ScriptedControl control;
  control.connected = false;
  RunTransfer(*channel, control, ShortLimits());
  EXPECT_TRUE(control.replies.empty());
}

// A memory stream that hands its content out when the engine releases it.
class RecordingStream : public MemoryStream {
 public:
  // The stream stores only a reference to released, which must outlive it. The tests keep that
  // string on the stack around RunTransfer.
  RecordingStream(std::string bytes, std::string& released)
      : MemoryStream(std::move(bytes)), released_(released) {}
  // The content is copied out at destruction, so a test sees what the stream held when the engine
  // let go of it.
  ~RecordingStream() override { released_ = Bytes(); }

 private:
  std::string& released_;
};

TEST(TransferStep, SilentUploaderFailsAfterTheIdleLimitKeepingWhatArrived) {
  auto channel = ListeningChannel();
  channel->Operation = TransferOperation::kReceive;
  std::string released = "not released";
  channel->Payload = std::make_unique<RecordingStream>("", released);
  std::promise<void> finished;
  // The client writes "partial" and then stays connected and silent, so only the idle limit can
  // end the transfer.
  std::thread client([&, port = channel->Listener().Port()] {
    auto connection = platform::ConnectTcp("127.0.0.1", port, "", 0);
    connection->Write("partial");
    finished.get_future().wait();  // open and silent until the server gives up
  });
  ScriptedControl control;
  RunTransfer(*channel, control, ShortLimits());
  // The client is released only after RunTransfer returns, so the server, not the client, ended
  // the connection.
  finished.set_value();
  client.join();
  EXPECT_EQ(control.replies, std::vector<std::string>{"426"});
  // The bytes that arrived before the idle limit were written to the stream and kept.
  EXPECT_EQ(released, "partial");
}

// Port 0 cannot be reached, so the connect fails. The transfer still sends 426 and then throws,
// and the stream is released with its content unchanged.
TEST(TransferStep, ActiveConnectFailureRepliesAndEndsTheSession) {
  auto channel = TDataChannel::MakeActive("127.0.0.1", 0, true);
  channel->RemoteHost = "127.0.0.1";
  channel->RemotePort = 0;  // nothing can listen there
  channel->ErrorReply = {426, "Data connection closed abnormally."};
  std::string released = "not released";
  channel->Payload = std::make_unique<RecordingStream>("kept", released);
  ScriptedControl control;
  EXPECT_THROW(RunTransfer(*channel, control, ShortLimits()), DataConnectionFailed);
  EXPECT_EQ(control.replies, std::vector<std::string>{"426"});
  EXPECT_EQ(released, "kept");
}

TEST(TransferStep, ListingLinesEndInCrLfWithAPollAfterEveryTenth) {
  auto channel = ListeningChannel();
  std::vector<std::string> lines;
  std::string expected;
  for (int i = 0; i < 25; ++i) {
    lines.push_back("line " + std::to_string(i));
    // Each line is sent followed by CRLF, with no blank line at the end.
    expected += lines.back() + "\r\n";
  }
  channel->Payload = lines;
  auto received = ReadAllFrom(channel->Listener().Port());
  ScriptedControl control;
  // STAT is answered inside the transfer, before the final 226. NOOP is held and returned in the
  // queue for after the transfer.
  control.script = {"STAT", "NOOP"};
  const CommandQueue held = RunTransfer(*channel, control, ShortLimits());
  EXPECT_EQ(received.get(), expected);
  EXPECT_EQ(control.polls, 3);  // after lines 0, 10 and 20
  EXPECT_EQ(control.replies, (std::vector<std::string>{"211", "226"}));
  EXPECT_EQ(held, std::vector<std::string>{"NOOP"});
}

TEST(TransferStep, DownloadStartsAtTheStreamPositionAndSurvivesARestartBeyondTheEnd) {
  struct Case {
    std::int64_t start;
    std::string expected;
  };
  // The transfer sends from the stream's current position: start 5 sends "56789AB". Start 100 is
  // past the twelve bytes and sends nothing, but still ends with 226.
  for (const Case& c : {Case{0, "0123456789AB"}, Case{5, "56789AB"}, Case{100, ""}}) {
    auto channel = ListeningChannel();
    auto stream = std::make_unique<MemoryStream>("0123456789AB");
    // The seek happens before the stream is handed over, so the transfer does not rewind it.
    stream->Seek(c.start);
    channel->Payload = std::move(stream);
    auto received = ReadAllFrom(channel->Listener().Port());
    ScriptedControl control;
    RunTransfer(*channel, control, ShortLimits());
    EXPECT_EQ(received.get(), c.expected) << "start " << c.start;
    EXPECT_EQ(control.replies, std::vector<std::string>{"226"});
  }
}

}  // namespace
}  // namespace quorvane::ftp
