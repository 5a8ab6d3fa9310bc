#pragma once

#include <QThread>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>

#include "conversion/convert_job.h"
#include "conversion/report_converter.h"
#include "conversion/ui_hand_over.h"

namespace quorvane::conversion {

// What a worker needs from the program around it. PopJob and
// LogConversion run on the UI thread (the thread of `ui`); the worker waits
// for each.
struct WorkerContext {
  QObject* ui = nullptr;
  std::function<ConvertJob()> PopJob;
  std::function<void(const std::string& message)> LogConversion;
  const CodeTable* codes = nullptr;
  std::string output_dir;  // ends in "/"
  std::string backup_dir;  // ends in "/"
  std::size_t buffer_size = ReportConverter::kBufferSize;
};

// One conversion worker: pops jobs until the queue is empty, converts every
// eligible file, logs each conversion and moves report and source on. Runs
// at the lowest priority. A failed conversion ends the run and leaves both
// files where they are.
class BDFileToTxtFile : public QThread {
  Q_OBJECT

 public:
  static constexpr const char* kStartText = "==>開始轉換";
  static constexpr const char* kDoneText = "==>轉換完成";
  static constexpr const char* kReportSuffix = ".TXT";

  BDFileToTxtFile(int slot, WorkerContext context);
  ~BDFileToTxtFile() override;

  // UI thread. Stops the run at the next buffer: the cut-short report is
  // removed and the source stays in the upload folder. Wait for the thread
  // afterwards.
  void Stop();

 protected:
  void run() override;

 private:
  void JobLoop();
  ConvertJob Pop();
  void Log(const std::string& message);

  const int slot_;
  WorkerContext context_;
  UiHandOver hand_over_;
  std::stop_source stop_;
  ReportConverter converter_;
};

}  // namespace quorvane::conversion
