#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "conversion/bd_file_to_txt_file.h"
#include "conversion/convert_queue.h"

namespace quorvane::app {

// The ten conversion-worker slots, the auto-convert flag that gates worker
// starts, and the status text naming the slot taken last. UI thread only,
// except RequestStartWorker.
class WorkerSlots : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSlots = 10;
  static constexpr const char* kStatusPrefix = "MultTask:";

  struct Setup {
    conversion::ConvertQueue* queue = nullptr;
    const conversion::CodeTable* codes = nullptr;
    std::string output_dir;
    std::string backup_dir;
    std::size_t buffer_size = conversion::ReportConverter::kBufferSize;
    std::function<void(const std::string& message)> log_conversion;
  };

  explicit WorkerSlots(QObject* parent = nullptr);
  ~WorkerSlots() override;

  // All slots free; workers started from now on use `setup`.
  void ResetWorkerSlots(Setup setup);

  // When auto-convert is on and the slots have been reset: starts a worker
  // in the first free slot, and shows "MultTask:" with that slot, or with 10
  // when none is free.
  void StartWorker();
  // Any thread: StartWorker posted to the UI thread (end of an upload).
  void RequestStartWorker();

  // Exit: stops every running worker at its next buffer (its cut-short
  // report is removed, its source stays in the upload folder) and waits for
  // it. No worker starts afterwards.
  void StopWorkers();

  bool AutoConvert() const { return auto_convert_; }
  void SetAutoConvert(bool on);
  const QString& StatusText() const { return status_text_; }
  bool Busy(int slot) const { return workers_.at(static_cast<std::size_t>(slot)) != nullptr; }
  int BusyCount() const;

 signals:
  void StatusTextChanged(const QString& text);
  void AutoConvertChanged(bool on);

 private:
  void WorkerTerminated(int slot, const conversion::BDFileToTxtFile* worker);

  Setup setup_;
  std::array<std::unique_ptr<conversion::BDFileToTxtFile>, kSlots> workers_;
  bool auto_convert_ = true;  // the menu item is ticked when the program starts
  bool stopped_ = false;
  QString status_text_;
};

}  // namespace quorvane::app
