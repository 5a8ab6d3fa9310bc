/*
 * Backs an FTP server's retrieve, store and list hooks with a directory on disk, so transfer tests
 * can seed files, run commands and inspect the results. Install registers lambdas that capture
 * this, so the ServedFolder has to outlive the server's use of those hooks. The hooks count their
 * calls in atomics and record the last store name and append flag under mutex_, which lets tests
 * read them while the hooks run. A folder made by the default constructor is deleted on
 * destruction, and a folder passed in is left as it is.
 */
#include "served_folder.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "ftp/data/file_stream.h"
#include "ftp/listing/list_output.h"

namespace quorvane::ftp::testing {
namespace {

namespace fs = std::filesystem;

fs::path MakeRoot() {
  // The steady clock's tick count keeps names apart for folders made at different moments.
  // create_directories does not fail if the name already exists.
  const auto unique = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path root = fs::temp_directory_path() / ("quorvane-transfer-" + std::to_string(unique));
  fs::create_directories(root);
  return root;
}

// An upload stream that says when it is released. Stores keep the old
// content, so a restarted STOR shows that the old tail is cut.
class WatchedUpload : public FileStream {
 public:
  WatchedUpload(const fs::path& path, std::atomic<bool>& released)
      : FileStream(path, platform::ExclusiveFile::Mode::kCreateOrKeep), released_(released) {}
  // The file is closed before the flag is set, so a test that sees upload_released as true can
  // read the finished file.
  ~WatchedUpload() override {
    CloseFile();
    released_ = true;
  }

 private:
  std::atomic<bool>& released_;
};

LocalTime ModifiedTimeOf(const fs::directory_entry& entry) {
  // Converts the file clock to system time, then to milliseconds since the epoch, which is the
  // form LocalTime is built from here.
  const auto time = std::chrono::file_clock::to_sys(entry.last_write_time());
  return LocalTime{std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch())};
}

}  // namespace

ServedFolder::ServedFolder() : root(MakeRoot()), temporary_(true) {}

ServedFolder::ServedFolder(fs::path existing) : root(std::move(existing)), temporary_(false) {}

ServedFolder::~ServedFolder() {
  if (!temporary_)
    return;
  std::error_code ignored;  // a leftover temporary folder harms nothing
  fs::remove_all(root, ignored);
}

void ServedFolder::Install(TFTPServer& server) {
  server.OnRetrieveFile = [this](TFTPServerContext&, const std::string& name,
                                 std::unique_ptr<Stream>& stream) {
    ++retrieve_calls;
    // Names arrive with a leading separator. substr(1) drops it, because joining an absolute path
    // with / would discard root.
    const fs::path path = root / name.substr(1);
    // stream stays empty when the path is missing or is not a regular file.
    if (fs::is_regular_file(path))
      stream = std::make_unique<FileStream>(path, platform::ExclusiveFile::Mode::kRead);
  };
  server.OnStoreFile = [this](TFTPServerContext&, const std::string& name, bool append,
                              std::unique_ptr<Stream>& stream) {
    ++store_calls;
    {
      // Both fields are guarded by mutex_, which the LastStore getters also take.
      std::lock_guard lock(mutex_);
      last_store_name_ = name;
      last_store_append_ = append;
    }
    stream = std::make_unique<WatchedUpload>(root / name.substr(1), upload_released);
  };
  server.OnListDirectory = [this](TFTPServerContext&, const std::string& path,
                                  TFTPListOutput& listing, const std::string&, const std::string&) {
    const fs::path folder = root / path.substr(1);
    // A missing path, or one that is not a directory, yields an empty listing rather than an
    // error.
    if (!fs::is_directory(folder))
      return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      TFTPListItem& item = listing.Add();
      item.ItemName = entry.path().filename();
      item.ItemKind = entry.is_directory() ? ListItemKind::kDirectory : ListItemKind::kFile;
      // Directories report size 0, and file_size is only asked of non-directories.
      item.ItemSize = entry.is_directory() ? 0 : static_cast<std::int64_t>(entry.file_size());
      item.ModifiedTime = ModifiedTimeOf(entry);
    }
  };
}

void ServedFolder::WriteFile(const std::string& name, const std::string& content) const {
  // name is joined as given, so it must be relative to land inside root.
  std::ofstream(root / name, std::ios::binary) << content;
}

std::string ServedFolder::ReadFile(const std::string& name) const {
  std::ifstream file(root / name, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string ServedFolder::LastStoreName() {
  std::lock_guard lock(mutex_);
  return last_store_name_;
}

bool ServedFolder::LastStoreAppend() {
  std::lock_guard lock(mutex_);
  return last_store_append_;
}

}  // namespace quorvane::ftp::testing
