#include "conversion/ui_hand_over.h"

#include <QMetaObject>
#include <QObject>

namespace quorvane::conversion {

UiHandOver::UiHandOver(QObject* ui) : ui_(ui) {}

bool UiHandOver::Run(std::function<void()> call) {
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->cancelled)
      return false;
  }
  // The posted call holds only shared state: it may run after the worker is
  // gone, and then finds the hand-over cancelled and does nothing.
  QMetaObject::invokeMethod(
      ui_,
      [shared = shared_, done, call = std::move(call)] {
        {
          std::lock_guard lock(shared->mutex);
          if (shared->cancelled)
            return;
        }
        // Not under the lock: the call may emit signals whose receivers
        // cancel this very hand-over. Cancel runs on this thread too, so it
        // cannot overtake the call.
        call();
        std::lock_guard lock(shared->mutex);
        *done = true;
        shared->changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [&] { return *done || shared_->cancelled; });
  return *done;
}

void UiHandOver::Cancel() {
  std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
  shared_->changed.notify_all();
}

}  // namespace quorvane::conversion
