/*
 * Drives ServerControl against a real ftp::TFTPServer on a system-chosen port, with real TCP
 * clients. A fake view records what the control asks and shows, and counting hooks record what it
 * loads, starts, logs and saves. Each test starts the server, connects clients, then stops, exits
 * or closes. It then checks the listener, the registry's ten slots, the logged lines and the
 * enabled menu state. Connect and disconnect events reach the control through the server's
 * OnConnect and OnDisconnect hooks, so session lines arrive from session threads and are awaited
 * with a bound.
 */
#include "app/server_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ftp/engine/ftp_server.h"
#include "ftp/engine/user_manager.h"
#include "platform/tcp_connect.h"
#include "platform/tcp_listener.h"

namespace quorvane::app {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::Pair;

// The upper bound on every wait for a server reaction, and also the stop pause given to the
// control, so a hang fails a test instead of blocking it.
constexpr auto kBound = 10s;

// Refuses every login. The clients here only read the greeting and never sign in.
class RefuseEveryone : public ftp::UserManager {
 public:
  bool CheckLogin(std::string_view, std::string_view) override { return false; }
};

// Records each question, each shown state and each window action. Every Confirm is answered with
// `answer`.
class FakeView : public OperatorView {
 public:
  bool Confirm(std::string_view question) override {
    questions.emplace_back(question);
    return answer;
  }
  void ShowServerState(const ServerControlState& state) override { states.push_back(state); }
  void HideWindow() override { ++hidden; }
  void RemoveTrayIcon() override { ++tray_removed; }
  void WaitForSessionsToEnd(ConnectionRegistry& registry,
                            std::chrono::milliseconds bound) override {
    // Records the bound, then still runs the base wait, so a stop really waits for sessions to
    // end.
    pauses.push_back(bound);
    OperatorView::WaitForSessionsToEnd(registry, bound);
  }

  bool answer = true;
  std::vector<std::string> questions;
  std::vector<ServerControlState> states;
  int hidden = 0;
  int tray_removed = 0;
  std::vector<std::chrono::milliseconds> pauses;
};

// Session-log lines arrive from session threads.
class LineRecorder {
 public:
  void Add(const std::string& who, const std::string& what) {
    {
      // The lock is released before notifying, so a woken waiter can take it at once.
      std::lock_guard lock(mutex_);
      lines_.emplace_back(who, what);
    }
    added_.notify_all();
  }
  // Waits until `what` has been logged `count` times; false after the bound.
  bool WaitFor(const std::string& what, std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is rechecked under the lock on each wake, so lines logged before the call
    // count too. False means fewer than `count` arrived within kBound.
    return added_.wait_for(lock, kBound, [&] { return Count(what) >= count; });
  }
  // Gives the sender of every line with exactly this text, in logging order, so back() is the last
  // one to log it.
  std::vector<std::string> Who(const std::string& what) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> who;
    for (const auto& [line_who, line_what] : lines_) {
      if (line_what == what)
        who.push_back(line_who);
    }
    return who;
  }

 private:
  std::size_t Count(const std::string& what) const {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const auto& line) { return line.second == what; });
  }

  std::mutex mutex_;
  std::condition_variable added_;
  std::vector<std::pair<std::string, std::string>> lines_;
};

class Client {
 public:
  Client(const std::string& address, std::uint16_t port)
      : connection_(platform::ConnectTcp(address, port, "", 0)) {
    // The greeting follows the connect hook, so the client is registered now.
    while (connection_->ReadByte() != '\n') {
    }
  }
  // True once the server has closed the connection, within the bound.
  bool ClosedByServer() {
    std::array<char, 64> buffer{};
    // Reading zero bytes after input is signalled means end of stream. A timeout or leftover data
    // gives false.
    return connection_->WaitForInput(kBound) && connection_->Read(buffer) == 0;
  }
  void Close() { connection_->Close(); }

 private:
  std::unique_ptr<platform::TcpConnection> connection_;
};

// Members are built in declaration order, so users_, view_, lines_ and the counters exist before
// server_ and control_, which use them. They are destroyed in reverse, so control_ goes first.
class ServerControlTest : public ::testing::Test {
 protected:
  // The server gets a lambda that does nothing. The control gets hooks that only count or record,
  // and a stop pause of kBound.
  ServerControlTest()
      : server_([](ftp::TFTPServer&) {}),
        control_(server_, users_, view_,
                 {
                     .load_accounts = [this] { ++accounts_loaded_; },
                     .start_worker = [this] { ++workers_started_; },
                     .log_session = [this](const std::string& who,
                                           const std::string& what) { lines_.Add(who, what); },
                     .save_session_log = [this] { ++logs_saved_; },
                 },
                 {.stop_pause = kBound}) {
    // Port 0 lets the system pick a free port, which Connect reads back through BoundPort after
    // each start.
    server_.DefaultPort = 0;
    server_.OnConnect = [this](ftp::TFTPServerContext& c) { control_.FTPServer1Connect(c); };
    server_.OnDisconnect = [this](ftp::TFTPServerContext& c) { control_.FTPServer1Disconnect(c); };
  }

  std::unique_ptr<Client> Connect(const std::string& address = "127.0.0.1") {
    return std::make_unique<Client>(address, server_.BoundPort());
  }

  // The slot numbers in registry order. As the stop tests show, -1 marks a free slot.
  std::vector<std::int32_t> SlotNumbers() const {
    std::vector<std::int32_t> numbers;
    for (const ClientRd& slot : control_.Registry().Slots())
      numbers.push_back(slot.SlotNo);
    return numbers;
  }

  RefuseEveryone users_;
  FakeView view_;
  LineRecorder lines_;
  int accounts_loaded_ = 0;
  int workers_started_ = 0;
  int logs_saved_ = 0;
  ftp::TFTPServer server_;
  ServerControl control_;
};

// One start runs the account loader once, gives the server the user manager, opens the listener
// and asks for exactly one worker.
TEST_F(ServerControlTest, StartLoadsAccountsOpensTheListenerAndStartsAWorker) {
  control_.StartServer();
  EXPECT_TRUE(server_.Active());
  EXPECT_EQ(server_.UserAccounts, &users_);
  EXPECT_EQ(accounts_loaded_, 1);
  EXPECT_EQ(workers_started_, 1);
  EXPECT_EQ(control_.State(),
            (ServerControlState{.running = true, .start_enabled = false, .stop_enabled = true}));
  EXPECT_EQ(view_.states.front().start_enabled, false);  // both items off while starting
}

// There are ten slots. Ten IPv4 clients fill slots 0 to 9. The eleventh, over IPv6, gets no slot,
// yet it is still logged under its own address and closed by the stop.
TEST_F(ServerControlTest, ElevenClientsAreAllClosedByAStopAndTheEleventhLogsItsOwnAddress) {
  control_.StartServer();
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 10; ++i)
    clients.push_back(Connect());
  clients.push_back(Connect("::1"));
  EXPECT_THAT(SlotNumbers(), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
  ASSERT_TRUE(lines_.WaitFor("連線", 11));
  EXPECT_EQ(lines_.Who("連線").back(), "::1");

  // The stop asks one fixed question and passes kBound to the view's wait. Then every client sees
  // end of stream and logs one logout line.
  ASSERT_TRUE(control_.StopServer());
  EXPECT_THAT(view_.questions, ElementsAre("要中止Ftpserver嗎??"));
  EXPECT_THAT(view_.pauses, ElementsAre(kBound));
  for (auto& client : clients)
    EXPECT_TRUE(client->ClosedByServer());
  ASSERT_TRUE(lines_.WaitFor("登出", 11));
  const std::vector<std::string> logged_out = lines_.Who("登出");
  EXPECT_EQ(std::count(logged_out.begin(), logged_out.end(), "127.0.0.1"), 10);
  EXPECT_EQ(std::count(logged_out.begin(), logged_out.end(), "::1"), 1);
  EXPECT_THAT(SlotNumbers(), ::testing::Each(-1));
  EXPECT_EQ(control_.State(),
            (ServerControlState{.running = false, .start_enabled = true, .stop_enabled = false}));
}

// Closing the first client frees slot 0 while slot 1 stays taken. The stop must still reach the
// session behind the freed slot, leaving no open session.
TEST_F(ServerControlTest, AStopClosesClientsBehindAFreedSlot) {
  control_.StartServer();
  std::unique_ptr<Client> first = Connect();
  std::unique_ptr<Client> second = Connect();
  first->Close();
  ASSERT_TRUE(lines_.WaitFor("登出", 1));
  EXPECT_THAT(SlotNumbers(), ElementsAre(-1, 1, -1, -1, -1, -1, -1, -1, -1, -1));

  ASSERT_TRUE(control_.StopServer());
  EXPECT_TRUE(second->ClosedByServer());
  EXPECT_EQ(control_.Registry().OpenSessions(), 0u);
}

TEST_F(ServerControlTest, AStopClosesTheListenerAndTheNextStartReopensIt) {
  control_.StartServer();
  const std::uint16_t port = server_.BoundPort();
  std::unique_ptr<Client> before = Connect();
  ASSERT_TRUE(control_.StopServer());
  EXPECT_FALSE(server_.Active());
  // With the listener closed, the Client constructor's connect to the old port throws
  // system_error.
  EXPECT_THROW(Client("127.0.0.1", port), std::system_error);

  control_.StartServer();
  EXPECT_TRUE(server_.Active());
  EXPECT_EQ(accounts_loaded_, 2);
  std::unique_ptr<Client> after = Connect();
  // A restart reloads the accounts, and the first new client takes slot 0 again.
  EXPECT_THAT(SlotNumbers(), ElementsAre(0, -1, -1, -1, -1, -1, -1, -1, -1, -1));
  EXPECT_TRUE(control_.State().running);
}

// Answering no makes StopServer return false before anything is closed.
TEST_F(ServerControlTest, AStopAnsweredNoChangesNothing) {
  control_.StartServer();
  std::unique_ptr<Client> client = Connect();
  view_.answer = false;
  EXPECT_FALSE(control_.StopServer());
  EXPECT_TRUE(server_.Active());
  EXPECT_EQ(control_.Registry().OpenSessions(), 1u);
  EXPECT_TRUE(control_.State().running);
}

// A loader that throws aborts the start before the listener opens and before any worker starts.
// Start stays enabled.
TEST_F(ServerControlTest, AFailedStartLeavesTheServerStoppedAndStartableAgain) {
  ServerControl failing(server_, users_, view_,
                        {.load_accounts = [] { throw std::runtime_error("Config/Acct.cds"); },
                         .start_worker = [this] { ++workers_started_; },
                         .log_session = {},
                         .save_session_log = {}});
  EXPECT_THROW(failing.StartServer(), std::runtime_error);
  EXPECT_FALSE(server_.Active());
  EXPECT_EQ(workers_started_, 0);
  EXPECT_EQ(failing.State(),
            (ServerControlState{.running = false, .start_enabled = true, .stop_enabled = false}));

  // Holding a listener on a system-chosen port and giving the server that same port forces its
  // bind to throw.
  platform::TcpListener taken("127.0.0.1", 0);
  server_.DefaultPort = taken.Port();
  EXPECT_THROW(control_.StartServer(), std::system_error);
  EXPECT_TRUE(control_.State().start_enabled);
}

// Without a confirmed exit, CloseRequest only hides the window and returns false. The server keeps
// running and the log is not saved. An Exit answered no stays unconfirmed.
TEST_F(ServerControlTest, CloseWithoutConfirmedExitOnlyHides) {
  control_.StartServer();
  EXPECT_FALSE(control_.CloseRequest());
  EXPECT_EQ(view_.hidden, 1);
  EXPECT_TRUE(server_.Active());
  EXPECT_EQ(logs_saved_, 0);

  view_.answer = false;
  EXPECT_FALSE(control_.Exit());
  EXPECT_FALSE(control_.ExitConfirmed());
  EXPECT_THAT(view_.questions, ElementsAre("要結束FtpServer嗎??"));
}

// After a confirmed Exit, CloseRequest returns true. All eleven sessions and the listener are
// closed, the log is saved once and the tray icon is removed.
TEST_F(ServerControlTest, ConfirmedExitClosesEverySessionSavesTheLogAndRemovesTheTrayIcon) {
  control_.StartServer();
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 11; ++i)
    clients.push_back(Connect());
  ASSERT_TRUE(control_.Exit());
  EXPECT_TRUE(control_.CloseRequest());
  for (auto& client : clients)
    EXPECT_TRUE(client->ClosedByServer());
  EXPECT_FALSE(server_.Active());
  EXPECT_EQ(logs_saved_, 1);
  EXPECT_EQ(view_.tray_removed, 1);
}

// This control was never started. A throwing save makes CloseRequest rethrow before the tray icon
// is removed, yet the exit stays confirmed, so a second CloseRequest asks nothing and tries the
// save again.
TEST_F(ServerControlTest, AFailedSaveAbandonsTheExitButKeepsItConfirmed) {
  ServerControl control(server_, users_, view_,
                        {.load_accounts = [] {},
                         .start_worker = [] {},
                         .log_session = [](const std::string&, const std::string&) {},
                         .save_session_log = [] { throw std::runtime_error("FTPlog/x.log"); }});
  ASSERT_TRUE(control.Exit());
  EXPECT_THROW(control.CloseRequest(), std::runtime_error);
  EXPECT_TRUE(control.ExitConfirmed());
  EXPECT_EQ(view_.tray_removed, 0);
  view_.questions.clear();
  EXPECT_THROW(control.CloseRequest(), std::runtime_error);  // straight to the exit path
  EXPECT_TRUE(view_.questions.empty());
}

}  // namespace
}  // namespace quorvane::app
