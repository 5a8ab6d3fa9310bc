/*
 * Tests ConnectionRegistry with sessions built on local socket pairs. There are ten slots, and a
 * new session takes the lowest free one. Unregistering sets SlotNo to -1 but keeps the slot's
 * Context. DisconnectRegistered closes every open session, including ones without a slot and ones
 * forgotten by ResetRegistry. WaitUntilNoSessions reports when all sessions have unregistered.
 */
#include "app/connection_registry.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"
#include "platform/tcp_connection.h"

namespace quorvane::app {
namespace {

using ::testing::ElementsAre;

// A session record on one end of a socket pair; the test keeps the other end.
class FakeSession {
 public:
  // socketpair gives two connected ends. The registry's side is wrapped in a TcpConnection, and
  // the other end stays open until the fake is destroyed, so the connection closes only when the
  // registry closes it.
  explicit FakeSession(ftp::TFTPServer& server) {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    connection_ = std::make_unique<platform::TcpConnection>(fds[0]);
    peer_fd_ = fds[1];
    context_ = std::make_unique<ftp::TFTPServerContext>(server, *connection_);
  }
  ~FakeSession() { ::close(peer_fd_); }

  ftp::TFTPServerContext& Context() { return *context_; }
  bool Open() const { return connection_->Connected(); }

 private:
  std::unique_ptr<platform::TcpConnection> connection_;
  std::unique_ptr<ftp::TFTPServerContext> context_;
  int peer_fd_ = -1;
};

class ConnectionRegistryTest : public ::testing::Test {
 protected:
  void Connect(int count) {
    for (int i = 0; i < count; ++i) {
      sessions_.push_back(std::make_unique<FakeSession>(server_));
      registry_.Register(sessions_.back()->Context());
    }
  }
  std::vector<std::int32_t> SlotNumbers() const {
    std::vector<std::int32_t> numbers;
    for (const ClientRd& slot : registry_.Slots())
      numbers.push_back(slot.SlotNo);
    return numbers;
  }

  // A server whose callback does nothing, needed only to build session contexts.
  ftp::TFTPServer server_{[](ftp::TFTPServer&) {}};
  ConnectionRegistry registry_;
  std::vector<std::unique_ptr<FakeSession>> sessions_;
};

TEST_F(ConnectionRegistryTest, TakesTheLowestFreeSlotAndKeepsTheContextOfAFreedOne) {
  Connect(3);
  registry_.Unregister(sessions_[0]->Context());
  // The freed first slot shows -1 but still points at the context that ended.
  EXPECT_THAT(SlotNumbers(), ElementsAre(-1, 1, 2, -1, -1, -1, -1, -1, -1, -1));
  EXPECT_EQ(registry_.Slots()[0].Context, &sessions_[0]->Context());

  Connect(1);
  EXPECT_THAT(SlotNumbers(), ElementsAre(0, 1, 2, -1, -1, -1, -1, -1, -1, -1));
  EXPECT_EQ(registry_.Slots()[0].Context, &sessions_[3]->Context());
  // Four sessions were registered and one unregistered, so three are open.
  EXPECT_EQ(registry_.OpenSessions(), 3u);
}

TEST_F(ConnectionRegistryTest, DisconnectClosesEverySessionNotOnlyTheFirstRegisteredOnes) {
  // Eleven sessions but ten slots, so the last one is registered without a slot.
  Connect(11);  // the eleventh gets no slot
  registry_.Unregister(sessions_[0]->Context());
  sessions_[0].reset();  // a free slot below used ones

  // Every remaining session must be closed: nine in slots plus the eleventh, which has none.
  registry_.DisconnectRegistered();
  for (std::size_t i = 1; i < sessions_.size(); ++i)
    EXPECT_FALSE(sessions_[i]->Open()) << "session " << i;
  EXPECT_THAT(SlotNumbers(), ::testing::Each(-1));
  // the closed sessions still find their slots when they end
  EXPECT_EQ(registry_.Slots()[5].Context, &sessions_[5]->Context());
}

TEST_F(ConnectionRegistryTest, SessionsForgottenByAResetAreStillClosed) {
  Connect(2);
  registry_.ResetRegistry();
  EXPECT_THAT(SlotNumbers(), ::testing::Each(-1));
  // Unlike Unregister, a reset also clears Context, yet both sessions must still be closed by
  // DisconnectRegistered.
  EXPECT_EQ(registry_.Slots()[0].Context, nullptr);

  registry_.DisconnectRegistered();
  EXPECT_FALSE(sessions_[0]->Open());
  EXPECT_FALSE(sessions_[1]->Open());
}

TEST_F(ConnectionRegistryTest, WaitingEndsWhenTheLastSessionHasUnregistered) {
  Connect(2);
  // A zero timeout only reports the current state: false while two sessions are open, true once
  // both have unregistered.
  EXPECT_FALSE(registry_.WaitUntilNoSessions(std::chrono::milliseconds(0)));
  for (auto& session : sessions_)
    registry_.Unregister(session->Context());
  EXPECT_TRUE(registry_.WaitUntilNoSessions(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace quorvane::app
