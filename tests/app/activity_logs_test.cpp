/*
 * Tests ActivityLogs. Session lines may come from any thread; they are posted and appended later
 * by the event loop, in order. Conversion lines are appended at once, each behind a 15-character
 * stamp, and ConversionLogAppended is emitted for each. When the session log has grown past 5000
 * lines, the log timer writes it to a .log file named by LogStamp and clears both logs. If saving
 * fails, both logs are kept, and the failure surfaces as an exception from SaveSessionLog or as
 * OperatorError from the timer.
 */
#include "app/activity_logs.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>
#include <thread>

#include "app/log_line.h"
#include "core_fixture.h"
#include "temp_folder.h"

namespace quorvane::app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WaitUntil;

// Each test gets a QCoreApplication for the event loop and an FTPlog folder inside its own
// temporary folder.
class ActivityLogsTest : public ::testing::Test {
 protected:
  ActivityLogsTest() {
    testing::EnsureCoreApplication();
    fs::create_directory(LogDir());
  }
  // Ends with a slash because it is used as the folder argument to SaveSessionLog and
  // StartLogTimer.
  std::string LogDir() const { return (folder_.Path() / "FTPlog").string() + "/"; }
  // Posts `count` session lines from another thread and waits until they
  // are appended.
  void PostSessionLines(int count) {
    const std::size_t before = logs_.SessionLog().size();
    std::thread([this, count] {
      for (int i = 0; i < count; ++i)
        logs_.LogSession("10.0.0.1", "line " + std::to_string(i));
    }).join();
    ASSERT_TRUE(WaitUntil([&] { return logs_.SessionLog().size() == before + count; }));
  }
  std::vector<fs::path> SavedFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(LogDir()))
      files.push_back(entry.path());
    return files;
  }

  testing::TempFolder folder_;
  ActivityLogs logs_;
};

TEST_F(ActivityLogsTest, SessionLinesFromOtherThreadsArePostedInOrder) {
  std::thread([this] { logs_.LogSession("ab", "first"); }).join();
  // The caller's thread has finished, yet nothing is appended until the event loop runs.
  EXPECT_TRUE(logs_.SessionLog().empty());  // posted, not appended by the caller
  ASSERT_TRUE(WaitUntil([&] { return logs_.SessionLog().size() == 1; }));
  PostSessionLines(200);
  ASSERT_EQ(logs_.SessionLog().size(), 201u);
  // After the 15-character stamp, the address is padded to 11 columns ("ab" plus 9 spaces) and the
  // message to 80 ("first" plus 75), followed by " :".
  EXPECT_EQ(logs_.SessionLog()[0].substr(15),
            "ab" + std::string(9, ' ') + "first" + std::string(75, ' ') + " :");
  // Line i+1 must hold "line i", which shows the 200 posted lines kept their order.
  for (int i = 0; i < 200; ++i)
    ASSERT_NE(logs_.SessionLog()[i + 1].find(" line " + std::to_string(i) + " "),
              std::string::npos);
}

TEST_F(ActivityLogsTest, ConversionLineIsStampAndMessage) {
  QSignalSpy appended(&logs_, &ActivityLogs::ConversionLogAppended);
  logs_.LogConversion("加入Queue : REPORT1");
  ASSERT_EQ(logs_.ConversionLog().size(), 1u);
  const std::string& line = logs_.ConversionLog()[0];
  // The line is a 13-character stamp, two spaces and the message bytes unchanged.
  EXPECT_EQ(line.size(), 15 + std::string("加入Queue : REPORT1").size());
  EXPECT_EQ(line.substr(13, 2), "  ");
  EXPECT_EQ(line.substr(15), "加入Queue : REPORT1");
  ASSERT_EQ(appended.count(), 1);
  EXPECT_EQ(appended.at(0).at(0).toString().toStdString(), line);
}

// Exactly 5000 lines does not trigger a save; the 5001st line does. The file then holds each line
// ended by CR LF, and both logs are cleared with one LogsCleared.
TEST_F(ActivityLogsTest, TimerSavesOnlyPast5000LinesAndDropsTheConversionLog) {
  PostSessionLines(5000);
  logs_.LogConversion("REPORT1==>開始轉換");
  logs_.StartLogTimer(std::chrono::hours(1), LogDir());
  logs_.OnLogTimer();
  EXPECT_TRUE(SavedFiles().empty());
  EXPECT_EQ(logs_.SessionLog().size(), 5000u);

  PostSessionLines(1);
  const std::vector<std::string> saved_lines = logs_.SessionLog();
  QSignalSpy cleared(&logs_, &ActivityLogs::LogsCleared);
  // The time is read before and after the save, so the file name may match either second if the
  // clock ticks over in between.
  const std::time_t before = std::time(nullptr);
  logs_.OnLogTimer();
  const std::time_t after = std::time(nullptr);

  const std::vector<fs::path> files = SavedFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(name == LogStamp(before) + ".log" || name == LogStamp(after) + ".log") << name;
  std::string expected;
  for (const std::string& line : saved_lines)
    expected += line + "\r\n";
  EXPECT_EQ(ReadFile(files[0]), expected);
  EXPECT_TRUE(logs_.SessionLog().empty());
  EXPECT_TRUE(logs_.ConversionLog().empty());
  EXPECT_EQ(cleared.count(), 1);
}

// A 5 ms interval lets the timer fire on its own while WaitUntil runs the event loop.
TEST_F(ActivityLogsTest, RunningTimerSavesWithoutBeingCalled) {
  PostSessionLines(5001);
  logs_.StartLogTimer(std::chrono::milliseconds(5), LogDir());
  EXPECT_TRUE(WaitUntil([&] { return logs_.SessionLog().empty(); }));
  EXPECT_EQ(SavedFiles().size(), 1u);
}

// With the folder removed, SaveSessionLog must throw with the folder in the message and keep both
// logs. The timer must not throw but must emit OperatorError, again keeping the lines.
TEST_F(ActivityLogsTest, MissingLogFolderKeepsBothLogsAndReportsTheFile) {
  fs::remove(LogDir());
  PostSessionLines(5001);
  logs_.LogConversion("kept");
  try {
    logs_.SaveSessionLog(LogDir());
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(LogDir()), std::string::npos) << error.what();
  }
  EXPECT_EQ(logs_.SessionLog().size(), 5001u);
  EXPECT_EQ(logs_.ConversionLog().size(), 1u);

  QSignalSpy errors(&logs_, &ActivityLogs::OperatorError);
  logs_.StartLogTimer(std::chrono::hours(1), LogDir());
  logs_.OnLogTimer();
  ASSERT_EQ(errors.count(), 1);
  EXPECT_TRUE(errors.at(0).at(0).toString().contains(QString::fromStdString(LogDir())));
  EXPECT_EQ(logs_.SessionLog().size(), 5001u);
}

// An empty session log still produces a file, of zero bytes.
TEST_F(ActivityLogsTest, EmptySessionLogSavesAnEmptyFile) {
  logs_.SaveSessionLog(LogDir());
  const std::vector<fs::path> files = SavedFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::file_size(files[0]), 0u);
}

}  // namespace
}  // namespace quorvane::app
