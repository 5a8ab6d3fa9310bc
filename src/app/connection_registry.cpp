#include "app/connection_registry.h"

#include <algorithm>

#include "ftp/engine/server_context.h"

namespace quorvane::app {

std::string ConnectionRegistry::Register(const ftp::TFTPServerContext& context) {
  const std::string address = context.Connection.PeerAddress();
  std::lock_guard lock(mutex_);
  sessions_.insert(&context);
  // A freed slot may still name an ended connection whose record lived at the
  // same address; it must not be mistaken for this one at its disconnect.
  for (ClientRd& slot : slots_) {
    if (slot.SlotNo < 0 && slot.Context == &context)
      slot.Context = nullptr;
  }
  const auto free_slot = std::find_if(slots_.begin(), slots_.end(),
                                      [](const ClientRd& slot) { return slot.SlotNo < 0; });
  if (free_slot == slots_.end())
    return address;
  free_slot->SlotNo = static_cast<std::int32_t>(free_slot - slots_.begin());
  free_slot->PeerAddress = address;
  free_slot->Context = &context;
  return free_slot->PeerAddress;
}

std::string ConnectionRegistry::Unregister(const ftp::TFTPServerContext& context) {
  std::string address = context.Connection.PeerAddress();
  {
    std::lock_guard lock(mutex_);
    sessions_.erase(&context);
    const auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const ClientRd& candidate) {
      return candidate.Context == &context;
    });
    if (slot != slots_.end()) {
      slot->SlotNo = -1;
      address = slot->PeerAddress;
    }
  }
  sessions_ended_.notify_all();
  return address;
}

void ConnectionRegistry::ResetRegistry() {
  std::lock_guard lock(mutex_);
  slots_.fill(ClientRd{});
}

void ConnectionRegistry::DisconnectRegistered() {
  std::lock_guard lock(mutex_);
  for (ClientRd& slot : slots_)
    slot.SlotNo = -1;
  // Every session in the set is alive: its record is freed only after its
  // disconnect hook has taken this lock to unregister.
  for (const ftp::TFTPServerContext* session : sessions_)
    session->Connection.Close();
}

bool ConnectionRegistry::WaitUntilNoSessions(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  return sessions_ended_.wait_for(lock, bound, [this] { return sessions_.empty(); });
}

std::array<ClientRd, ConnectionRegistry::kSlotCount> ConnectionRegistry::Slots() const {
  std::lock_guard lock(mutex_);
  return slots_;
}

std::size_t ConnectionRegistry::OpenSessions() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

}  // namespace quorvane::app
