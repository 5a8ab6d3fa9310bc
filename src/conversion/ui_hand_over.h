#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace quorvane::conversion {

// Runs calls from a worker thread on the thread of a QObject (the UI
// thread) and waits for them, like a blocking queued call, except that
// Cancel() releases the waiting worker: the UI thread can then stop and wait
// for a worker without both waiting for each other. A call cancelled before
// it ran never runs.
class UiHandOver {
 public:
  explicit UiHandOver(QObject* ui);
  UiHandOver(const UiHandOver&) = delete;
  UiHandOver& operator=(const UiHandOver&) = delete;

  // Worker thread: runs `call` on the UI thread; true once it has run,
  // false when cancelled first.
  bool Run(std::function<void()> call);
  // UI thread: fails the waiting call and every later one.
  void Cancel();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
  };

  QObject* ui_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace quorvane::conversion
