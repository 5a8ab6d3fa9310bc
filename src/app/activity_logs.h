#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::app {

// The two running logs: SessionLog (FTP session events) and ConversionLog
// (queue and conversion events). Both belong to the UI thread; other
// threads only post session lines. The session log is saved to the log
// folder by the log timer once it grows past kSaveThreshold lines, and at
// exit; a save clears both logs.
class ActivityLogs : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kSaveThreshold = 5000;
  static constexpr std::chrono::milliseconds kDefaultTimerInterval{600000};

  explicit ActivityLogs(QObject* parent = nullptr);

  const std::vector<std::string>& SessionLog() const { return session_; }
  const std::vector<std::string>& ConversionLog() const { return conversion_; }

  // Any thread. Builds the line with the stamp of the call and posts it to
  // the UI thread without waiting; lines are appended in posting order.
  void LogSession(std::string_view who, std::string_view what);
  // UI thread.
  void LogConversion(std::string_view message);

  // UI thread. Writes the session log to `log_dir` + LogStamp + ".log"
  // (UTF-8, CR LF), then clears both logs. Throws std::runtime_error naming
  // the file when it cannot be written; both logs are kept then.
  void SaveSessionLog(const std::string& log_dir);

  // Starts the log timer; each tick saves into `log_dir` when the session
  // log holds more than kSaveThreshold lines.
  void StartLogTimer(std::chrono::milliseconds interval, std::string log_dir);
  // One tick of the log timer; a failed save is reported by OperatorError.
  void OnLogTimer();

 signals:
  void SessionLogAppended(const QString& line);
  void ConversionLogAppended(const QString& line);
  void LogsCleared();
  void OperatorError(const QString& message);

 private:
  void AppendSessionLine(std::string line);

  std::vector<std::string> session_;
  std::vector<std::string> conversion_;
  QTimer timer_;
  std::string timer_log_dir_;
};

}  // namespace quorvane::app
