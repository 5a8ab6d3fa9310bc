/*
 * Exercises AppCore's conversion workers on files in the CoreFixture base folder, with FTPOutput
 * and FTPBackup made for each test. Jobs are pushed onto the core's queue by full path or by bare
 * name, and StartWorker or RequestStartWorker sets workers going. AllWorkersDone then polls until
 * no worker is busy and the queue is empty, before the files are checked. A converted report must
 * land as NAME.TXT in FTPOutput, with its source moved to FTPBackup. Failures and stops must leave
 * the source in FTPInput, with neither output nor partial file. The conversion log is compared
 * line by line to show which steps each run reached.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>
#include <filesystem>
#include <thread>

#include "app/app_core.h"
#include "conversion/convert_report.h"
#include "converter_harness.h"
#include "core_fixture.h"
#include "platform/exclusive_file.h"
#include "report_builder.h"

namespace quorvane::app {
namespace {

namespace fs = std::filesystem;
using conversion::testing::Ebcdic;
using conversion::testing::ReportBuilder;
using testing::Messages;
using testing::ReadFile;
using testing::WaitUntil;
using testing::WriteFile;

// A one-line report; each converted copy of it must equal ExpectedText for its banner name.
const std::string kReport = ReportBuilder().Line(Ebcdic("ABCDEF")).EndBlock().Build();

std::string ExpectedText(const std::string& banner_name) {
  // Banner, then CR LF and the single converted line, then the trailer.
  return conversion::testing::Banner(banner_name) + "\r\nABCDEF" + conversion::testing::Trailer();
}

class WorkersTest : public testing::CoreFixture {
 protected:
  WorkersTest() {
    fs::create_directory(Output());
    fs::create_directory(Backup());
  }
  fs::path Output() const { return Base() / "FTPOutput"; }
  fs::path Backup() const { return Base() / "FTPBackup"; }
  // The wait's result is returned so tests can ASSERT on it instead of hanging.
  bool AllWorkersDone() {
    return WaitUntil([&] { return core_->Workers().BusyCount() == 0 && core_->Queue().Empty(); });
  }
};

TEST_F(WorkersTest, ConvertsLogsAndMovesUploadsAndLeftovers) {
  fs::create_directory(Input());
  WriteFile(Input() / "REPORT2", kReport);  // left by an earlier run: queued by the scan
  AppCore& core = StartCore();
  const std::string upload = (Input() / "REPORT1").string();
  WriteFile(upload, kReport);
  WriteFile(Input() / "data.csv", "a,b");
  // An older file of the same name already in the backup must be replaced by the new upload.
  WriteFile(Backup() / "REPORT1", "older upload of the same name");
  core.Queue().PushJob(upload, "alice");
  // The csv is queued but must not be converted. It is only moved to the backup, with no .TXT and
  // no log lines.
  core.Queue().PushJob((Input() / "data.csv").string(), "alice");

  QSignalSpy status(&core, &AppCore::StatusTextChanged);
  core.StartWorker();
  // The first worker takes slot 0, and the status changes exactly once.
  EXPECT_EQ(core.StatusText(), "MultTask:0");
  EXPECT_EQ(status.count(), 1);
  ASSERT_TRUE(AllWorkersDone());

  EXPECT_EQ(ReadFile(Output() / "REPORT2.TXT"), ExpectedText("REPORT2.TXT"));
  // The banner name follows how the job was given. REPORT2 came from the scan and shows
  // "REPORT2.TXT", while the upload was pushed by full path and shows that whole path plus ".TXT".
  EXPECT_EQ(ReadFile(Output() / "REPORT1.TXT"), ExpectedText(upload + ".TXT"));
  EXPECT_EQ(ReadFile(Backup() / "REPORT1"), kReport);
  EXPECT_EQ(ReadFile(Backup() / "REPORT2"), kReport);
  EXPECT_EQ(ReadFile(Backup() / "data.csv"), "a,b");
  EXPECT_FALSE(fs::exists(Output() / "data.csv.TXT"));
  EXPECT_TRUE(fs::is_empty(Input()));
  EXPECT_EQ(
      Messages(core.ConversionLog()),
      (std::vector<std::string>{"加入Queue : REPORT2", "REPORT2==>開始轉換", "REPORT2==>轉換完成",
                                upload + "==>開始轉換", upload + "==>轉換完成"}));
}

// When NAME.TXT already sits in the input folder, it is moved to the output unchanged and the
// source is backed up. Nothing is logged.
TEST_F(WorkersTest, ExistingReportIsMovedOnWithoutConverting) {
  AppCore& core = StartCore();
  WriteFile(Input() / "REPORT3", kReport);
  WriteFile(Input() / "REPORT3.TXT", "converted before");
  core.Queue().PushJob("REPORT3", "");
  core.StartWorker();
  ASSERT_TRUE(AllWorkersDone());
  EXPECT_EQ(ReadFile(Output() / "REPORT3.TXT"), "converted before");
  EXPECT_TRUE(fs::exists(Backup() / "REPORT3"));
  EXPECT_TRUE(core.ConversionLog().empty());
}

// Eleven starts are made. The first ten fill slots 0 to 9 and each shows its slot. The eleventh
// shows MultTask:10 and leaves ten busy, and those ten workers still drain all three jobs.
TEST_F(WorkersTest, TenSlotsThenMultTask10AndTheRunningWorkersTakeTheJobs) {
  AppCore& core = StartCore();
  for (const char* name : {"R1", "R2", "R3"}) {
    WriteFile(Input() / name, kReport);
    core.Queue().PushJob(name, "");
  }
  // Without the UI thread serving them, the workers wait in their first pop.
  for (int slot = 0; slot < 10; ++slot) {
    core.StartWorker();
    EXPECT_EQ(core.StatusText(), "MultTask:" + QString::number(slot));
  }
  EXPECT_EQ(core.Workers().BusyCount(), 10);
  core.StartWorker();
  EXPECT_EQ(core.StatusText(), "MultTask:10");
  EXPECT_EQ(core.Workers().BusyCount(), 10);

  ASSERT_TRUE(AllWorkersDone());
  for (const char* name : {"R1", "R2", "R3"})
    EXPECT_EQ(ReadFile(Output() / (std::string(name) + ".TXT")),
              ExpectedText(name + std::string(".TXT")));
}

// With auto-convert off, StartWorker starts nothing and leaves the status blank. Turning it back
// on emits a second change but starts no worker by itself, so the job waits for the next
// StartWorker.
TEST_F(WorkersTest, AutoConvertOffStartsNothingAndOnStartsNothingByItself) {
  AppCore& core = StartCore();
  QSignalSpy changed(&core, &AppCore::AutoConvertChanged);
  core.SetAutoConvert(false);
  WriteFile(Input() / "R1", kReport);
  core.Queue().PushJob("R1", "");
  core.StartWorker();
  EXPECT_EQ(core.Workers().BusyCount(), 0);
  EXPECT_EQ(core.StatusText(), "");
  core.SetAutoConvert(true);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(core.Workers().BusyCount(), 0);
  EXPECT_FALSE(core.Queue().Empty());
  core.StartWorker();
  ASSERT_TRUE(AllWorkersDone());
  EXPECT_TRUE(fs::exists(Output() / "R1.TXT"));
}

// A worker that ends while jobs are pending hands them to a new worker
// instead of leaving them until the next upload.
TEST_F(WorkersTest, WorkerEndingWithJobsPendingStartsAnother) {
  AppCore& core = StartCore();
  WriteFile(Input() / "BEHIND", kReport);
  core.Queue().PushJob("", "");  // ends the first worker's run
  core.Queue().PushJob("BEHIND", "");
  // The job queued behind the empty one must still be converted once the first worker has ended.
  core.RequestStartWorker();
  ASSERT_TRUE(AllWorkersDone());
  EXPECT_TRUE(fs::exists(Output() / "BEHIND.TXT"));
}

// A failed run must leave the source in place, produce neither NAME.TXT nor its partial file, and
// never log completion.
void ExpectLeftInPlace(AppCore& core, const fs::path& input, const std::string& name) {
  EXPECT_TRUE(fs::exists(input / name));
  EXPECT_FALSE(fs::exists(input / (name + ".TXT")));
  EXPECT_FALSE(fs::exists(conversion::PartialOutputName((input / (name + ".TXT")).string())));
  const std::vector<std::string> messages = Messages(core.ConversionLog());
  EXPECT_EQ(std::count(messages.begin(), messages.end(), name + "==>轉換完成"), 0);
}

TEST_F(WorkersTest, FailedOpenEndsTheRunAndLeavesTheFiles) {
  AppCore& core = StartCore();
  WriteFile(Input() / "HELD", kReport);
  std::error_code error;
  // Holding the file open in exclusive read mode makes the worker's open fail. The run logs only
  // its start and backs nothing up.
  platform::ExclusiveFile held = platform::ExclusiveFile::Open(
      (Input() / "HELD").string(), platform::ExclusiveFile::Mode::kRead, error);
  ASSERT_TRUE(held.IsOpen());
  core.Queue().PushJob("HELD", "");
  core.StartWorker();
  ASSERT_TRUE(AllWorkersDone());
  ExpectLeftInPlace(core, Input(), "HELD");
  EXPECT_EQ(Messages(core.ConversionLog()), std::vector<std::string>{"HELD==>開始轉換"});
  EXPECT_FALSE(fs::exists(Backup() / "HELD"));
}

TEST_F(WorkersTest, FailedWriteEndsTheRunAndLeavesTheFiles) {
  AppCore& core = StartCore();
  // A 512 KiB report against the 64 KiB file-size limit set below makes the output write fail
  // partway.
  WriteFile(Input() / "BIG", conversion::testing::GenerateReport(512 << 10));
  core.Queue().PushJob("BIG", "");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ would otherwise end the process once the limit is passed. Ignoring it makes the write
  // fail with an error instead.
  const sighandler_t old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 << 10;  // the disk fills up during the conversion
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  core.StartWorker();
  // The limit and handler are restored before the ASSERT, which would otherwise return early and
  // leave them in place for later tests.
  const bool done = AllWorkersDone();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(done);
  ExpectLeftInPlace(core, Input(), "BIG");
  EXPECT_TRUE(fs::is_empty(Output()));
  EXPECT_TRUE(fs::is_empty(Backup()));
}

// Exit while a conversion runs: the worker stops at its next buffer, the
// partial report goes, the source stays for the next start-up.
TEST_F(WorkersTest, ExitDuringAConversionStopsItCleanly) {
  AppCore& core = StartCore();
  const fs::path source = Input() / "ENDLESS";
  // A named pipe fed by a thread is a source that never ends, so the conversion is still running
  // when StopWorkers is called.
  ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
  ::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&source] {
    const int fd = ::open(source.c_str(), O_WRONLY);
    const std::string chunk = conversion::testing::GenerateReport(64 << 10);
    // The writer loops until a write fails, which happens once no reader has the pipe open.
    while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    if (fd >= 0)
      ::close(fd);
  });
  core.Queue().PushJob("ENDLESS", "");
  core.StartWorker();
  const fs::path partial = conversion::PartialOutputName((Input() / "ENDLESS.TXT").string());
  // The partial output growing past zero bytes proves the conversion really started before the
  // stop.
  const bool converting = WaitUntil([&] {
    std::error_code error;
    return fs::file_size(partial, error) > 0 && !error;
  });
  core.StopWorkers();
  // Releases the writer whatever happened: it may still wait for a reader.
  ::close(::open(source.c_str(), O_RDONLY | O_NONBLOCK));
  // Joined before any ASSERT, so the thread never outlives the test.
  writer.join();

  ASSERT_TRUE(converting);
  EXPECT_EQ(core.Workers().BusyCount(), 0);
  EXPECT_TRUE(fs::exists(source));
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_FALSE(fs::exists(Input() / "ENDLESS.TXT"));
  EXPECT_TRUE(fs::is_empty(Output()));
  EXPECT_TRUE(fs::is_empty(Backup()));
  EXPECT_EQ(Messages(core.ConversionLog()), std::vector<std::string>{"ENDLESS==>開始轉換"});
  core.StartWorker();  // the program is ending: nothing starts any more
  EXPECT_EQ(core.Workers().BusyCount(), 0);
}

// Three workers wait for pops that the UI thread has not served. StopWorkers must still return
// with none busy. The job stays queued and its file stays in the input folder.
TEST_F(WorkersTest, ExitWhileWorkersWaitForTheUiThreadDoesNotHang) {
  AppCore& core = StartCore();
  WriteFile(Input() / "R1", kReport);
  core.Queue().PushJob("R1", "");
  for (int i = 0; i < 3; ++i)
    core.StartWorker();  // each waits for its pop, which this thread has not served
  core.StopWorkers();
  EXPECT_EQ(core.Workers().BusyCount(), 0);
  QCoreApplication::processEvents();  // the cancelled hand-overs come due and do nothing
  EXPECT_TRUE(fs::exists(Input() / "R1"));
  EXPECT_FALSE(core.Queue().Empty());
}

}  // namespace
}  // namespace quorvane::app
