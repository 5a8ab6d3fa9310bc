#include "platform/process_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// One test case only: a second process of this executable running beside it
// would itself count as a copy.
TEST(ProcessListTest, AProgramWithOurNameInAnyCaseAndFolderIsACopy) {
  EXPECT_TRUE(SameNameIgnoringCase("Quorvane-Server", "quorvane-server"));
  EXPECT_TRUE(SameNameIgnoringCase("轉檔A", "轉檔a"));
  EXPECT_FALSE(SameNameIgnoringCase("quorvane-server", "quorvane-serve"));

  const std::string own = OwnExecutableName();
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(CheckSingleInstance());

  // Another program under our name, in capitals, from another folder.
  const fs::path folder =
      fs::temp_directory_path() / ("process-list-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path copy = folder / Upper(own);
  fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);
  std::string program = copy.string();
  std::string seconds = "300";
  char* argv[] = {program.data(), seconds.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);

  EXPECT_FALSE(CheckSingleInstance());

  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  fs::remove_all(folder);
  EXPECT_TRUE(CheckSingleInstance());
}

}  // namespace
}  // namespace quorvane::platform
