/*
 * Covers start-up. FolderPaths derives the working folders from a base folder. AppCore::Start, run
 * through CoreFixture, creates the upload folder and moves into it, loads the code table from
 * Config, and queues files already waiting there. Further tests cover a second running copy and an
 * unreadable code table.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/app_core.h"
#include "app/folder_paths.h"
#include "core_fixture.h"
#include "table_file.h"

namespace quorvane::app {
namespace {

namespace fs = std::filesystem;
using testing::CoreFixture;
using testing::Messages;
using testing::WriteFile;

// The base folder ends in exactly one slash whether or not one was given, so "/" never becomes
// "//". Every other folder is joined onto it.
TEST(FolderPathsTest, BaseFolderEndsInOneSlash) {
  const FolderPaths root = FolderPaths::ForBaseFolder("/");
  EXPECT_EQ(root.BaseDir, "/");
  EXPECT_EQ(root.InputDir, "/FTPInput/");
  EXPECT_EQ(root.OutputDir, "/FTPOutput/");
  EXPECT_EQ(root.BackupDir, "/FTPBackup/");
  const FolderPaths srv = FolderPaths::ForBaseFolder("/srv");
  EXPECT_EQ(srv.BaseDir, "/srv/");
  EXPECT_EQ(srv.InputDir, "/srv/FTPInput/");
  EXPECT_EQ(srv.CodeTablePath(), "/srv/Config/Uni2Big");
  EXPECT_EQ(srv.LogDir(), "/srv/FTPlog/");
}

using StartupTest = CoreFixture;

TEST_F(StartupTest, CreatesTheUploadFolderAndWorksInIt) {
  AppCore& core = StartCore();
  EXPECT_EQ(core.Paths().BaseDir, Base().string() + "/");
  EXPECT_TRUE(fs::is_directory(Input()));
  EXPECT_EQ(fs::current_path(), Input());
  EXPECT_TRUE(core.ConversionLog().empty());
  EXPECT_TRUE(core.Queue().Empty());
  EXPECT_FALSE(core.ExitConfirmed());
  EXPECT_TRUE(core.AutoConvert());
  EXPECT_EQ(core.Workers().BusyCount(), 0);  // no worker runs after start-up
}

// Only non-folder entries are queued, hidden and read-only ones included. They come in
// directory-iteration order with an empty user, each logged as a queue line. The file inside S is
// not queued.
TEST_F(StartupTest, QueuesEveryFileLeftInTheUploadFolderButNoFolders) {
  fs::create_directory(Input());
  WriteFile(Input() / "A", "a");
  WriteFile(Input() / ".hidden", "h");
  WriteFile(Input() / "READONLY", "r");
  ::chmod((Input() / "READONLY").c_str(), 0444);
  fs::create_directory(Input() / "S");
  WriteFile(Input() / "S" / "INSIDE", "x");
  std::vector<std::string> listed;  // the order the file system gives
  for (const auto& entry : fs::directory_iterator(Input()))
    if (!entry.is_directory())
      listed.push_back(entry.path().filename().string());

  AppCore& core = StartCore();
  std::vector<std::string> expected_lines;
  for (const std::string& name : listed) {
    const conversion::ConvertJob job = core.Queue().PopJob();
    EXPECT_EQ(job.FileName, name);
    EXPECT_EQ(job.User, "");
    expected_lines.push_back("加入Queue : " + name);
  }
  // Once the queue is empty, PopJob gives a job with an empty name instead of blocking.
  EXPECT_EQ(core.Queue().PopJob().FileName, "");
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_EQ(Messages(core.ConversionLog()), expected_lines);
}

// When Start reports another running copy, it creates no folder, stays in the base folder and logs
// nothing.
TEST_F(StartupTest, SecondCopyRefusesAndTouchesNothing) {
  core_ = std::make_unique<AppCore>(TestSettings(/*only_copy=*/false));
  EXPECT_EQ(core_->Start(), AppCore::StartResult::kAlreadyRunning);
  EXPECT_FALSE(fs::exists(Input()));
  EXPECT_EQ(fs::current_path(), Base());
  EXPECT_TRUE(core_->ConversionLog().empty());
  EXPECT_STREQ(AppCore::kAlreadyRunningMessage, "程式己執行");
}

TEST_F(StartupTest, LoadsTheCodeTableFromConfig) {
  fs::create_directory(Base() / "Config");
  WriteFile(Base() / "Config" / "Uni2Big", conversion::testing::TableRecords({{0x4E61, 0xA4A4}}));
  AppCore& core = StartCore();
  EXPECT_EQ(core.Codes().Count(), 1);
  EXPECT_EQ(core.Codes().LookupCode(0x4E61), 0xA4A4);
}

// A folder in place of the table file makes loading throw with the table's path in the message.
// The upload-folder scan never runs, and a later StartWorker leaves no worker busy.
TEST_F(StartupTest, UnreadableCodeTableStopsTheSequenceWithItsName) {
  fs::create_directories(Base() / "Config" / "Uni2Big");
  fs::create_directory(Input());
  WriteFile(Input() / "LEFT", "x");
  core_ = std::make_unique<AppCore>(TestSettings());
  try {
    core_->Start();
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find((Base() / "Config" / "Uni2Big").string()),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(core_->Queue().Empty());  // the scan did not run
  EXPECT_TRUE(core_->ConversionLog().empty());
  core_->StartWorker();  // the operator may still start the server
  EXPECT_EQ(core_->Workers().BusyCount(), 0);
}

}  // namespace
}  // namespace quorvane::app
