/*
 * Runs the core's start-up and relays the log and worker signals as the core's own signals. Start
 * refuses a second copy, derives the folders from the current folder, starts the log timer,
 * creates and enters the upload folder, loads the code table, resets the worker slots and queues
 * the files already uploaded. The destructor stops the workers while the queue and table still
 * exist.
 */
#include "app/app_core.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "app/input_scan.h"
#include "platform/process_list.h"

namespace quorvane::app {

AppCore::AppCore(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
  connect(&logs_, &ActivityLogs::SessionLogAppended, this, &AppCore::SessionLogAppended);
  connect(&logs_, &ActivityLogs::ConversionLogAppended, this, &AppCore::ConversionLogAppended);
  connect(&logs_, &ActivityLogs::LogsCleared, this, &AppCore::LogsCleared);
  connect(&logs_, &ActivityLogs::OperatorError, this, &AppCore::OperatorError);
  connect(&workers_, &WorkerSlots::StatusTextChanged, this, &AppCore::StatusTextChanged);
  connect(&workers_, &WorkerSlots::AutoConvertChanged, this, &AppCore::AutoConvertChanged);
}

AppCore::~AppCore() {
  workers_.StopWorkers();
}

AppCore::Settings AppCore::DefaultSettings() {
  return {.check_single_instance = platform::CheckSingleInstance};
}

AppCore::StartResult AppCore::Start() {
  if (!settings_.check_single_instance())
    return StartResult::kAlreadyRunning;
  // A new start clears any earlier exit confirmation.
  exit_confirmed_ = false;

  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error)
    throw std::runtime_error("cannot read the current folder: " + error.message());
  paths_ = FolderPaths::ForBaseFolder(current.string());
  // LogDir is built from the absolute BaseDir, so the timer's saves do not depend on the chdir
  // below.
  logs_.StartLogTimer(settings_.log_timer_interval, paths_.LogDir());

  // One folder level; whether it worked shows in the next step.
  ::mkdir(paths_.InputDir.c_str(), 0777);
  // Bare names queued by the scan resolve against the current folder.
  if (::chdir(paths_.InputDir.c_str()) != 0)
    throw std::runtime_error("cannot open the upload folder " + paths_.InputDir + ": " +
                             std::strerror(errno));

  // Preparing the conversion.
  queue_.ResetQueue();
  // A throw here leaves the timer running and FTPInput current, with the worker slots not yet
  // reset.
  codes_.LoadCodeTable(paths_.CodeTablePath());
  workers_.ResetWorkerSlots({
      .queue = &queue_,
      .codes = &codes_,
      .output_dir = paths_.OutputDir,
      .backup_dir = paths_.BackupDir,
      .buffer_size = settings_.worker_buffer_size,
      .log_conversion = [this](const std::string& message) { logs_.LogConversion(message); },
  });

  // The scan runs last, after the slots were reset, and starts no worker; an empty FTPInput queues
  // and logs nothing.
  ScanInputDir(paths_.InputDir, queue_,
               [this](const std::string& message) { logs_.LogConversion(message); });
  return StartResult::kStarted;
}

}  // namespace quorvane::app
