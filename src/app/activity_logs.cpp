/*
 * Holds the session and conversion logs as in-memory lines and emits a signal for each appended
 * line. LogSession formats its line in the caller's thread, but the append and the signal run
 * later in this object's thread through a queued call. SaveSessionLog writes only the session
 * lines, each ended by CR LF, to a new file named from the stamp. It clears both logs only after
 * the file has closed without error. The timer repeats such saves to the folder given to
 * StartLogTimer, and it saves only once the session log holds more than kSaveThreshold lines.
 */
#include "app/activity_logs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "app/log_line.h"
#include "platform/exclusive_file.h"

namespace quorvane::app {
namespace {

// Handles partial writes by looping, and retries after EINTR. A zero-byte write is reported with
// ENOSPC's text.
void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      throw std::runtime_error("cannot write session log " + path + ": " +
                               std::strerror(put < 0 ? errno : ENOSPC));
    written += static_cast<std::size_t>(put);
  }
}

}  // namespace

ActivityLogs::ActivityLogs(QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, &ActivityLogs::OnLogTimer);
}

void ActivityLogs::LogSession(std::string_view who, std::string_view what) {
  std::string line = SessionLine(LogStamp(), who, what);
  QMetaObject::invokeMethod(
      this, [this, line = std::move(line)]() mutable { AppendSessionLine(std::move(line)); },
      Qt::QueuedConnection);
}

void ActivityLogs::AppendSessionLine(std::string line) {
  session_.push_back(std::move(line));
  emit SessionLogAppended(QString::fromStdString(session_.back()));
}

void ActivityLogs::LogConversion(std::string_view message) {
  conversion_.push_back(LogStamp() + std::string(message));
  emit ConversionLogAppended(QString::fromStdString(conversion_.back()));
}

void ActivityLogs::SaveSessionLog(const std::string& log_dir) {
  // The folder and file name are joined by plain concatenation, so log_dir needs its trailing
  // separator.
  const std::string path = log_dir + LogStamp() + ".log";
  std::string content;
  for (const std::string& line : session_) {
    content += line;
    content += "\r\n";
  }
  std::error_code error;
  platform::ExclusiveFile file =
      platform::ExclusiveFile::Open(path, platform::ExclusiveFile::Mode::kCreateOrReplace, error);
  if (!file.IsOpen())
    throw std::runtime_error("cannot create session log " + path + ": " + error.message());
  WriteAll(file.Descriptor(), content, path);
  if (const std::error_code close_error = file.Close())
    throw std::runtime_error("cannot write session log " + path + ": " + close_error.message());
  // This line is reached only after a successful write and close. The conversion log is cleared as
  // well, even though none of its lines were written.
  session_.clear();
  conversion_.clear();
  emit LogsCleared();
}

void ActivityLogs::StartLogTimer(std::chrono::milliseconds interval, std::string log_dir) {
  timer_log_dir_ = std::move(log_dir);
  timer_.start(interval);
}

void ActivityLogs::OnLogTimer() {
  // For example, at a threshold of N a log of N lines waits, and N + 1 lines are saved.
  if (session_.size() <= kSaveThreshold)
    return;
  try {
    // A runtime_error raised while saving is reported to the operator rather than escaping the
    // timer slot.
    SaveSessionLog(timer_log_dir_);
  } catch (const std::runtime_error& error) {
    // Both logs are kept; the next tick tries again.
    emit OperatorError(QString::fromStdString(error.what()));
  }
}

}  // namespace quorvane::app
