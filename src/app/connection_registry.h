#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

namespace quorvane::ftp {
class TFTPServerContext;
}

namespace quorvane::app {

// One registry slot: which connection holds it and from which address.
// Freeing a slot only sets SlotNo to -1, so the disconnection that follows a
// forced close still finds the address for its log line.
struct ClientRd {
  std::int32_t SlotNo = -1;
  std::string PeerAddress;
  const ftp::TFTPServerContext* Context = nullptr;
};

// The ten slots that give each open connection's address to its log lines,
// and the set of every open session, so that a stop closes them all: the
// eleventh client, one behind a freed slot and one left over from before the
// last start included. Connect and disconnect run on session threads, the
// rest on the UI thread; one lock guards it all.
class ConnectionRegistry {
 public:
  static constexpr int kSlotCount = 10;

  // The connect hook: takes the lowest free slot, when there is one, and
  // returns the address for the "連線" line.
  std::string Register(const ftp::TFTPServerContext& context);
  // The disconnect hook: frees the connection's slot and returns the address
  // for the "登出" line, the slot's even when a stop had freed it already.
  std::string Unregister(const ftp::TFTPServerContext& context);

  // Frees and clears every slot; open sessions stay open and known.
  void ResetRegistry();
  // Frees every slot and closes every open session. Closing only signals a
  // session; its thread unregisters afterwards.
  void DisconnectRegistered();
  // Waits until every session has unregistered, at most `bound`; true when
  // none is left.
  bool WaitUntilNoSessions(std::chrono::milliseconds bound);

  std::array<ClientRd, kSlotCount> Slots() const;
  std::size_t OpenSessions() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable sessions_ended_;
  std::array<ClientRd, kSlotCount> slots_;                      // guarded by mutex_
  std::unordered_set<const ftp::TFTPServerContext*> sessions_;  // guarded by mutex_
};

}  // namespace quorvane::app
