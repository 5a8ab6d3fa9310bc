/*
 * Tests ExclusiveFile's sharing rules in a per-process scratch folder. While one handle is open,
 * further opens in read or replace mode fail with a sharing violation and leave the content
 * untouched. kCreateOrKeep and kCreateOrReplace differ in whether existing content survives.
 * MoveExclusive refuses a held source and an existing target. Each test makes its files through
 * Write, and TearDown removes the whole folder.
 */
#include "platform/exclusive_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

class ExclusiveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs of this binary out of each other's folders. Tests
    // within one run reuse the same path, which is why TearDown empties it.
    dir_ = fs::temp_directory_path() / ("exclusive_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  fs::path dir_;
};

TEST_F(ExclusiveFileTest, SecondOpenIsASharingViolationAndLeavesContent) {
  const std::string path = Write("held", "content");
  std::error_code error;
  ExclusiveFile first = ExclusiveFile::Open(path, ExclusiveFile::Mode::kRead, error);
  ASSERT_TRUE(first.IsOpen()) << error.message();

  // Both a reader and a replacer are refused, which shows the hold blocks reads as well as writes.
  for (auto mode : {ExclusiveFile::Mode::kRead, ExclusiveFile::Mode::kCreateOrReplace}) {
    ExclusiveFile second = ExclusiveFile::Open(path, mode, error);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(IsSharingViolation(error)) << error.message();
  }
  EXPECT_EQ(fs::file_size(path), 7u);  // the refused replace emptied nothing

  // Closing releases the hold, so the kRead open that was just refused now succeeds.
  first.Close();
  ExclusiveFile again = ExclusiveFile::Open(path, ExclusiveFile::Mode::kRead, error);
  EXPECT_TRUE(again.IsOpen()) << error.message();
}

TEST_F(ExclusiveFileTest, ReplaceEmptiesAndKeepPreserves) {
  const std::string path = Write("data", "0123456789");
  std::error_code error;
  {
    ExclusiveFile keep = ExclusiveFile::Open(path, ExclusiveFile::Mode::kCreateOrKeep, error);
    ASSERT_TRUE(keep.IsOpen()) << error.message();
  }
  // All 10 bytes of '0123456789' survive a kCreateOrKeep open and close.
  EXPECT_EQ(fs::file_size(path), 10u);
  {
    ExclusiveFile replace = ExclusiveFile::Open(path, ExclusiveFile::Mode::kCreateOrReplace, error);
    ASSERT_TRUE(replace.IsOpen()) << error.message();
  }
  EXPECT_EQ(fs::file_size(path), 0u);

  ExclusiveFile missing =
      ExclusiveFile::Open((dir_ / "missing").string(), ExclusiveFile::Mode::kRead, error);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST_F(ExclusiveFileTest, MoveFailsWhileHeldOrWhenTargetExists) {
  const std::string source = Write("source", "x");
  const std::string target = (dir_ / "target").string();
  std::error_code error;
  {
    ExclusiveFile held = ExclusiveFile::Open(source, ExclusiveFile::Mode::kRead, error);
    // The move is tried while held is still in scope and open.
    EXPECT_TRUE(IsSharingViolation(MoveExclusive(source, target, false)));
  }
  const std::string existing = Write("existing", "y");
  // With the same false flag, an existing target gives file_exists and the source stays in place,
  // so the next move can still succeed.
  EXPECT_EQ(MoveExclusive(source, existing, false), std::errc::file_exists);
  EXPECT_FALSE(MoveExclusive(source, target, false));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_FALSE(fs::exists(source));
}

}  // namespace
}  // namespace quorvane::platform
