#include "app/worker_slots.h"

#include <algorithm>

namespace quorvane::app {

using conversion::BDFileToTxtFile;

WorkerSlots::WorkerSlots(QObject* parent) : QObject(parent) {}

WorkerSlots::~WorkerSlots() {
  StopWorkers();
}

void WorkerSlots::ResetWorkerSlots(Setup setup) {
  setup_ = std::move(setup);
  for (auto& worker : workers_)
    worker.reset();
}

void WorkerSlots::StartWorker() {
  // Without a prepared conversion (start-up failed before it) there is
  // nothing a worker could convert with.
  if (!auto_convert_ || stopped_ || setup_.queue == nullptr)
    return;
  const auto free_slot = std::find(workers_.begin(), workers_.end(), nullptr);
  const int slot = static_cast<int>(free_slot - workers_.begin());
  if (free_slot != workers_.end()) {
    conversion::WorkerContext context{
        .ui = this,
        .PopJob = [queue = setup_.queue] { return queue->PopJob(); },
        .LogConversion = setup_.log_conversion,
        .codes = setup_.codes,
        .output_dir = setup_.output_dir,
        .backup_dir = setup_.backup_dir,
        .buffer_size = setup_.buffer_size,
    };
    *free_slot = std::make_unique<BDFileToTxtFile>(slot, std::move(context));
    const BDFileToTxtFile* worker = free_slot->get();
    connect(
        worker, &QThread::finished, this, [this, slot, worker] { WorkerTerminated(slot, worker); },
        Qt::QueuedConnection);
    free_slot->get()->start();
  }
  status_text_ = QString::fromUtf8(kStatusPrefix) + QString::number(slot);
  emit StatusTextChanged(status_text_);
}

void WorkerSlots::RequestStartWorker() {
  QMetaObject::invokeMethod(
      this, [this] { StartWorker(); }, Qt::QueuedConnection);
}

void WorkerSlots::WorkerTerminated(int slot, const BDFileToTxtFile* worker) {
  auto& holder = workers_[static_cast<std::size_t>(slot)];
  if (holder.get() != worker)
    return;  // already stopped and released at exit
  holder->wait();
  holder.reset();
  // A job pushed while every slot was busy, just as the last worker took its
  // final empty pop, would otherwise wait for the next upload.
  if (!setup_.queue->Empty())
    StartWorker();
}

void WorkerSlots::StopWorkers() {
  stopped_ = true;
  // Ask all first, so they wind down together, then wait for each.
  for (auto& worker : workers_) {
    if (worker)
      worker->Stop();
  }
  for (auto& worker : workers_) {
    if (worker) {
      worker->wait();
      worker.reset();
    }
  }
}

void WorkerSlots::SetAutoConvert(bool on) {
  if (on == auto_convert_)
    return;
  auto_convert_ = on;
  emit AutoConvertChanged(on);
}

int WorkerSlots::BusyCount() const {
  return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                        [](const auto& worker) { return worker != nullptr; }));
}

}  // namespace quorvane::app
