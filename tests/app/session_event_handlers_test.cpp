/*
 * Exercises SessionEventHandlers on a temporary upload folder that holds sub/inner. The
 * change-directory, list, retrieve and store handlers are called with a user name and the
 * session's current directory. The sinks record each log line, each queued conversion job and each
 * worker request. Tests check which client paths map under the upload folder, which are refused,
 * what is logged, and when an upload is handed on. Current directories keep backslash separators,
 * while logged paths show slashes.
 */
#include "app/session_event_handlers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "app/upload_stream.h"
#include "platform/exclusive_file.h"
#include "temp_folder.h"

namespace quorvane::app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::Pair;
using testing::ReadFile;
using testing::WriteFile;

// One queued conversion as the job sink saw it. file_was_closed says whether the file could be
// opened exclusively at that moment, which means the store stream had already let it go.
struct Job {
  std::string file_name;
  std::string user;
  bool file_was_closed;
  bool operator==(const Job&) const = default;
};

class SessionEventHandlersTest : public ::testing::Test {
 protected:
  // input_dir_ ends in a slash, like the InputDir that FolderPaths builds. The sinks are given in
  // this order: log line, queued job, worker request.
  SessionEventHandlersTest()
      : input_(temp_.Path() / "FTPInput"),
        input_dir_(input_.string() + "/"),
        handlers_(input_dir_, SessionEventSinks{
                                  [this](const std::string& who, const std::string& what) {
                                    lines_.emplace_back(who, what);
                                  },
                                  [this](const std::string& file, const std::string& user) {
                                    // The file is probed when the job is queued, so a successful
                                    // exclusive open proves the stream released it first.
                                    jobs_.push_back({file, user, CanOpenExclusively(file)});
                                  },
                                  [this] { ++worker_requests_; },
                              }) {
    fs::create_directories(input_ / "sub" / "inner");
  }

  static bool CanOpenExclusively(const std::string& path) {
    std::error_code error;
    return platform::ExclusiveFile::Open(path, platform::ExclusiveFile::Mode::kRead, error)
        .IsOpen();
  }

  // The handler rewrites `directory` in place with the new current directory, or with the old one
  // when it refuses. The helper returns what the handler left there.
  std::string ChangeDirectory(const std::string& current, std::string directory) {
    handlers_.FTPServer1ChangeDirectory({user_, current}, directory);
    return directory;
  }

  // Always works from the root directory. A null stream means the handler refused.
  std::unique_ptr<ftp::Stream> Retrieve(const std::string& file_name) {
    std::unique_ptr<ftp::Stream> stream;
    handlers_.FTPServer1RetrieveFile({user_, root_}, file_name, stream);
    return stream;
  }

  // Refusals throw rather than returning a null stream, as the last test shows.
  std::unique_ptr<ftp::Stream> Store(const std::string& current, const std::string& file_name,
                                     bool append = false) {
    std::unique_ptr<ftp::Stream> stream;
    handlers_.FTPServer1StoreFile({user_, current}, file_name, append, stream);
    return stream;
  }

  static void Write(ftp::Stream& stream, std::string_view data) {
    stream.Write(std::span<const char>(data.data(), data.size()));
  }

  std::pair<std::string, std::string> LastLine() const {
    // Gives an empty pair when nothing has been logged.
    return lines_.empty() ? std::pair<std::string, std::string>{} : lines_.back();
  }

  testing::TempFolder temp_;
  fs::path input_;
  std::string input_dir_;
  std::string user_ = "alice";
  std::string root_ = "";
  std::vector<std::pair<std::string, std::string>> lines_;
  std::vector<Job> jobs_;
  int worker_requests_ = 0;
  SessionEventHandlers handlers_;
};

// "/" maps to the empty current directory and logs the upload folder itself. A relative name is
// joined to the current directory with a backslash. A missing folder keeps the old directory and
// logs CHG Er with it.
TEST_F(SessionEventHandlersTest, ChangeDirectoryMapsExistingFoldersAndKeepsTheOldOneOtherwise) {
  EXPECT_EQ(ChangeDirectory("sub", "/"), "");
  EXPECT_THAT(LastLine(), Pair("alice", "CHG   :" + input_dir_));

  EXPECT_EQ(ChangeDirectory("", "/sub"), "sub");
  EXPECT_THAT(LastLine(), Pair("alice", "CHG   :" + input_dir_ + "sub"));
  EXPECT_EQ(ChangeDirectory("sub", "sub/inner"), "sub\\inner");

  EXPECT_EQ(ChangeDirectory("sub", "/missing"), "sub");
  EXPECT_THAT(LastLine(), Pair("alice", "CHG Er:sub"));
}

// Each escape either holds a whole .. component or is a host path. A host path is read as relative
// to the upload folder, where it does not exist.
TEST_F(SessionEventHandlersTest, ChangeDirectoryNeverLeavesTheUploadFolder) {
  fs::create_directories(temp_.Path() / "outside");
  for (const char* escape : {"/..", "/../outside", "sub/../..", "\\..\\outside", "/sub/../"}) {
    EXPECT_EQ(ChangeDirectory("sub", escape), "sub") << escape;
  }
  // an absolute path names a folder under the upload folder, not of the host
  EXPECT_EQ(ChangeDirectory("sub", temp_.Path().string() + "/outside"), "sub");
  EXPECT_EQ(LastLine().second, "CHG Er:sub");
}

TEST_F(SessionEventHandlersTest, ListDirectoryListsTheMappedFolderWithDotEntries) {
  WriteFile(input_ / "A", "0123456789");
  ftp::TFTPListOutput listing;
  handlers_.FTPServer1ListDirectory({user_, root_}, "/", listing);

  // Collected into a set because the listing order is not checked.
  std::set<std::tuple<std::string, ftp::ListItemKind, std::int64_t>> items;
  for (const ftp::TFTPListItem& item : listing.Items()) {
    items.emplace(item.ItemName, item.ItemKind, item.ItemSize);
    ASSERT_TRUE(item.ModifiedTime.has_value());
    // Every entry has a time whose tick count is a multiple of 2000.
    EXPECT_EQ(item.ModifiedTime->time_since_epoch().count() % 2000, 0) << item.ItemName;
  }
  using K = ftp::ListItemKind;
  // The root listing adds . and .. as directories. Folders report size zero and files report their
  // byte count, so A gives 10.
  EXPECT_EQ(items, (std::set<std::tuple<std::string, K, std::int64_t>>{{".", K::kDirectory, 0},
                                                                       {"..", K::kDirectory, 0},
                                                                       {"sub", K::kDirectory, 0},
                                                                       {"A", K::kFile, 10}}));
  EXPECT_THAT(LastLine(), Pair("alice", "List  :" + input_dir_));
}

TEST_F(SessionEventHandlersTest, ListDirectoryGivesNothingOutsideOrForMissingFolders) {
  fs::create_directories(temp_.Path() / "outside");
  WriteFile(input_ / "sub" / "x.txt", "x");
  struct Case {
    const char* path;
    std::size_t items;
    std::string line;
  };
  // /sub holds inner and x.txt plus the two dot entries, which gives 4. A lone * strips to the
  // root, whose sub and dot entries give 3. *.txt becomes a folder named .txt, which does not
  // exist. Escapes list nothing but are still logged with their mapped path.
  const Case cases[] = {
      {"/sub", 4, "List  :" + input_dir_ + "sub/"},
      {"*", 3, "List  :" + input_dir_},  // a lone wildcard is stripped
      {"*.txt", 0, "List  :" + input_dir_ + ".txt/"},
      {"/missing", 0, "List  :" + input_dir_ + "missing/"},
      {"/..", 0, "List  :" + input_dir_ + "../"},
      {"sub\\..\\..\\outside", 0, "List  :" + input_dir_ + "sub/../../outside/"},
  };
  for (const Case& c : cases) {
    ftp::TFTPListOutput listing;
    handlers_.FTPServer1ListDirectory({user_, root_}, c.path, listing);
    EXPECT_EQ(listing.Items().size(), c.items) << c.path;
    EXPECT_EQ(LastLine().second, c.line) << c.path;
  }
}

TEST_F(SessionEventHandlersTest, RetrieveOpensFilesUnderTheUploadFolderOnly) {
  WriteFile(input_ / "sub" / "a.txt", "report");
  // A leading slash and a backslash separator both resolve under the upload folder. The log line
  // shows the native, slash-separated path.
  std::unique_ptr<ftp::Stream> stream = Retrieve("/sub\\a.txt");
  ASSERT_NE(stream, nullptr);
  std::array<char, 16> buffer{};
  EXPECT_EQ(std::string(buffer.data(), stream->Read(buffer)), "report");
  EXPECT_THAT(LastLine(), Pair("alice", "Rev Fn:" + input_dir_ + "sub/a.txt"));

  // five backslashes collapse to two, which the file system reads as one
  stream.reset();
  EXPECT_NE(Retrieve("sub\\\\\\\\\\a.txt"), nullptr);
}

TEST_F(SessionEventHandlersTest, RetrieveRefusesEscapesFoldersMissingAndHeldFiles) {
  WriteFile(temp_.Path() / "secret", "outside");
  WriteFile(input_ / "held", "x");
  std::error_code error;
  platform::ExclusiveFile holder = platform::ExclusiveFile::Open(
      (input_ / "held").string(), platform::ExclusiveFile::Mode::kRead, error);
  ASSERT_TRUE(holder.IsOpen());

  const std::string long_name = "/" + std::string(300, 'n');
  // Each element becomes a std::string, so the literals and long_name.c_str() can share one list.
  for (const std::string name : {"../secret", "/../secret", "sub/../../secret", "..\\secret",
                                 "/sub", "/missing", "/held", long_name.c_str()}) {
    // The refused cases are parent escapes with either separator, a folder, a missing file, a file
    // held open exclusively elsewhere, and a 300-character name. Each one logs Rev Er instead of
    // Rev Fn.
    EXPECT_EQ(Retrieve(name), nullptr) << name;
    EXPECT_EQ(LastLine().second.substr(0, 7), "Rev Er:") << name;
  }
  // The long name's error line shows the mapped path without the name's leading slash.
  EXPECT_EQ(LastLine().second, "Rev Er:" + input_dir_ + long_name.substr(1));
}

// The target is logged at once, but the job is queued and a worker requested only when the stream
// is released. By then the file is closed and holds the written bytes. The sub/ prefix matches the
// current directory and is dropped, and x/y.txt flattens to x-y.txt.
TEST_F(SessionEventHandlersTest, StoreWritesIntoTheCurrentDirectoryAndQueuesAfterRelease) {
  std::unique_ptr<ftp::Stream> stream = Store("sub", "sub/x/y.txt");
  const std::string target = input_dir_ + "sub/x-y.txt";
  EXPECT_THAT(LastLine(), Pair("alice", "Sto   :" + target));
  Write(*stream, "data");
  EXPECT_TRUE(jobs_.empty());
  EXPECT_EQ(worker_requests_, 0);

  stream.reset();
  EXPECT_THAT(jobs_, ElementsAre(Job{target, "alice", true}));
  EXPECT_EQ(worker_requests_, 1);
  EXPECT_EQ(ReadFile(target), "data");
}

TEST_F(SessionEventHandlersTest, StoreNamesFollowTheUploadNameRules) {
  struct Case {
    const char* current_dir;
    const char* file_name;
    const char* stored_as;
  };
  // Everything up to and including a ')' is dropped, so /(1)report is stored as report and
  // /report(1).txt as .txt. A short absolute name in a subfolder becomes Temp.txt. Parent
  // components are flattened with dashes, so the file stays in the upload folder.
  const Case cases[] = {
      {"/", "/a.txt", "a.txt"},
      {"", "b.txt", "b.txt"},
      {"/", "/(1)report", "report"},
      {"/", "/report(1).txt", ".txt"},
      {"sub\\inner", "/a", "sub/inner/Temp.txt"},
      {"", "/../../etc/passwd", "..-..-etc-passwd"},
      {"", "\\..\\x", "..-x"},
  };
  for (const Case& c : cases) {
    Store(c.current_dir, c.file_name).reset();
    EXPECT_TRUE(fs::is_regular_file(input_ / c.stored_as)) << c.file_name;
    EXPECT_EQ(jobs_.back().file_name, input_dir_ + c.stored_as) << c.file_name;
  }
  // No flattened name created a folder outside the upload folder.
  EXPECT_EQ(fs::directory_entry(temp_.Path() / "etc").exists(), false);
}

// A plain store truncates an existing file. An append store keeps the content, and the caller
// seeks to the end before writing. An append to a missing file creates it.
TEST_F(SessionEventHandlersTest, StoreReplacesButAppendKeepsTheExistingContent) {
  WriteFile(input_ / "r", "old");
  Store("", "r").reset();
  EXPECT_EQ(ReadFile(input_ / "r"), "");

  WriteFile(input_ / "r", "old");
  std::unique_ptr<ftp::Stream> stream = Store("", "r", /*append=*/true);
  stream->Seek(stream->Size());  // what the engine does for APPE
  Write(*stream, "+new");
  stream.reset();
  EXPECT_EQ(ReadFile(input_ / "r"), "old+new");

  Store("", "fresh", /*append=*/true).reset();
  EXPECT_TRUE(fs::is_regular_file(input_ / "fresh"));
}

TEST_F(SessionEventHandlersTest, BrokenUploadIsQueuedWithWhatArrived) {
  std::unique_ptr<ftp::Stream> stream = Store("", "partial");
  Write(*stream, "half");
  stream.reset();  // the engine releases the stream after a failed receive too
  // The partial file is queued closed, holding only the bytes that arrived.
  EXPECT_THAT(jobs_, ElementsAre(Job{input_dir_ + "partial", "alice", true}));
  EXPECT_EQ(ReadFile(input_ / "partial"), "half");
}

// Each refusal throws with the name in its message and leaves no line, job or worker request. The
// refused names are a held file, a folder, an over-long name, and names that leave nothing, or
// only dots, after the ')' rule.
TEST_F(SessionEventHandlersTest, StoreRefusalsCreateQueueAndLogNothing) {
  WriteFile(input_ / "held", "keep");
  std::error_code error;
  platform::ExclusiveFile holder = platform::ExclusiveFile::Open(
      (input_ / "held").string(), platform::ExclusiveFile::Mode::kRead, error);
  ASSERT_TRUE(holder.IsOpen());
  const std::size_t lines_before = lines_.size();

  const std::string long_name = std::string(300, 'n');
  for (const std::string name : {"held", "sub", long_name.c_str(), ")..", "x)", "/)."}) {
    try {
      Store("", name);
      ADD_FAILURE() << name << " was stored";
    } catch (const std::exception& failure) {
      EXPECT_THAT(failure.what(), ::testing::HasSubstr(name)) << name;
    }
  }
  // The held file keeps its content, so the refused store never truncated it.
  EXPECT_EQ(ReadFile(input_ / "held"), "keep");
  EXPECT_EQ(lines_.size(), lines_before);
  EXPECT_TRUE(jobs_.empty());
  EXPECT_EQ(worker_requests_, 0);
}

}  // namespace
}  // namespace quorvane::app
