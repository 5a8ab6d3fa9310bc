#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "app/activity_logs.h"
#include "app/folder_paths.h"
#include "app/worker_slots.h"
#include "conversion/code_table.h"
#include "conversion/convert_queue.h"

namespace quorvane::app {

// The application without its window: start-up and working folders, both
// activity logs with the log timer, the conversion queue and code table,
// the worker slots with the auto-convert flag and the status text. The
// desktop window and the headless server both drive it and show it through
// its signals. Lives on the UI thread.
class AppCore : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kAlreadyRunningMessage = "程式己執行";

  struct Settings {
    std::chrono::milliseconds log_timer_interval = ActivityLogs::kDefaultTimerInterval;
    std::size_t worker_buffer_size = conversion::ReportConverter::kBufferSize;
    // True when no other copy of the program runs.
    std::function<bool()> check_single_instance;
  };

  enum class StartResult { kStarted, kAlreadyRunning };

  explicit AppCore(Settings settings = DefaultSettings(), QObject* parent = nullptr);
  ~AppCore() override;  // stops running workers first
  static Settings DefaultSettings();

  // The start-up sequence, from the process's current folder: refuses a
  // second copy (nothing else happens then), derives the working folders,
  // creates FTPInput and makes it the current folder, loads the code table,
  // frees the worker slots and queues every file left in FTPInput. Starts
  // no worker. Throws std::runtime_error naming the folder or file when a
  // step fails; the steps after it do not run.
  StartResult Start();

  const FolderPaths& Paths() const { return paths_; }
  bool ExitConfirmed() const { return exit_confirmed_; }
  void SetExitConfirmed(bool confirmed) { exit_confirmed_ = confirmed; }

  // Logs (see ActivityLogs). LogSession is callable from any thread.
  const std::vector<std::string>& SessionLog() const { return logs_.SessionLog(); }
  const std::vector<std::string>& ConversionLog() const { return logs_.ConversionLog(); }
  void LogSession(std::string_view who, std::string_view what) { logs_.LogSession(who, what); }
  void LogConversion(std::string_view message) { logs_.LogConversion(message); }
  // Saves into FTPlog/; throws naming the file when it cannot (logs kept).
  void SaveSessionLog() { logs_.SaveSessionLog(paths_.LogDir()); }
  void OnLogTimer() { logs_.OnLogTimer(); }

  // Conversion (see WorkerSlots). PushJob is callable from any thread.
  conversion::ConvertQueue& Queue() { return queue_; }
  const conversion::CodeTable& Codes() const { return codes_; }
  void StartWorker() { workers_.StartWorker(); }
  void RequestStartWorker() { workers_.RequestStartWorker(); }
  void StopWorkers() { workers_.StopWorkers(); }
  const WorkerSlots& Workers() const { return workers_; }
  bool AutoConvert() const { return workers_.AutoConvert(); }
  void SetAutoConvert(bool on) { workers_.SetAutoConvert(on); }
  const QString& StatusText() const { return workers_.StatusText(); }

 signals:
  void SessionLogAppended(const QString& line);
  void ConversionLogAppended(const QString& line);
  void LogsCleared();
  void StatusTextChanged(const QString& text);
  void AutoConvertChanged(bool on);
  // A failure that no operator action is waiting for (a timed log save).
  void OperatorError(const QString& message);

 private:
  Settings settings_;
  FolderPaths paths_;
  bool exit_confirmed_ = false;
  ActivityLogs logs_;
  conversion::ConvertQueue queue_;
  conversion::CodeTable codes_;
  WorkerSlots workers_;  // last: its workers use the queue, table and logs
};

}  // namespace quorvane::app
