#include "conversion/bd_file_to_txt_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "conversion/conversion_error.h"
#include "conversion/convert_report.h"
#include "conversion/move_results.h"

namespace quorvane::conversion {
namespace {

constexpr int kLowestNice = 19;

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

BDFileToTxtFile::BDFileToTxtFile(int slot, WorkerContext context)
    : slot_(slot),
      context_(std::move(context)),
      hand_over_(context_.ui),
      converter_(*context_.codes, context_.buffer_size) {
  setObjectName(QStringLiteral("BDFileToTxtFile"));  // the thread's name in debuggers
}

BDFileToTxtFile::~BDFileToTxtFile() {
  Stop();
  wait();
}

void BDFileToTxtFile::Stop() {
  stop_.request_stop();
  hand_over_.Cancel();
}

void BDFileToTxtFile::run() {
  // Thread priorities mean nothing to normal Linux threads; niceness does.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLowestNice);
  try {
    JobLoop();
  } catch (const ConversionCancelled&) {
    // Exit: the partial report is gone and the source stays in the upload
    // folder for the next start-up.
  } catch (const std::exception& error) {
    // A failed conversion ends the run and leaves its files where they are;
    // the conversion log has no line for it, so the reason goes to stderr.
    qWarning("conversion worker %d: %s", slot_, error.what());
  }
}

void BDFileToTxtFile::JobLoop() {
  for (ConvertJob job = Pop(); !job.FileName.empty(); job = Pop()) {
    const std::string& source = job.FileName;
    const std::string output = source + kReportSuffix;
    // A "." anywhere in the queued name (extension or folder) means the file
    // is not a report: it is moved on unconverted.
    if (source.find('.') == std::string::npos && IsFile(source) && !IsFile(output)) {
      Log(source + kStartText);
      ConvertReport(converter_, output, source, stop_.get_token());
      Log(source + kDoneText);
    }
    MoveResults(output, source, context_.output_dir, context_.backup_dir);
  }
}

ConvertJob BDFileToTxtFile::Pop() {
  auto job = std::make_shared<ConvertJob>();
  if (!hand_over_.Run([job, pop = context_.PopJob] { *job = pop(); }))
    throw ConversionCancelled();
  return std::move(*job);
}

void BDFileToTxtFile::Log(const std::string& message) {
  if (!hand_over_.Run([message, log = context_.LogConversion] { log(message); }))
    throw ConversionCancelled();
}

}  // namespace quorvane::conversion
