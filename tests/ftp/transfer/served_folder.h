#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "ftp/engine/ftp_server.h"

namespace quorvane::ftp::testing {

// A folder that the engine's hooks serve: downloads and uploads are file
// streams, listings enumerate the folder.
class ServedFolder {
 public:
  // A new temporary folder, removed again at the end.
  ServedFolder();
  // An existing folder, left as it is.
  explicit ServedFolder(std::filesystem::path existing);
  ~ServedFolder();

  // Points the server's list, retrieve and store hooks at the folder.
  void Install(TFTPServer& server);

  void WriteFile(const std::string& name, const std::string& content) const;
  std::string ReadFile(const std::string& name) const;
  // What the store hook was given last.
  std::string LastStoreName();
  bool LastStoreAppend();

  const std::filesystem::path root;
  std::atomic<int> retrieve_calls{0};
  std::atomic<int> store_calls{0};
  // Set by an upload stream when the engine releases it.
  std::atomic<bool> upload_released{false};

 private:
  const bool temporary_;
  std::mutex mutex_;
  std::string last_store_name_;
  bool last_store_append_ = false;
};

}  // namespace quorvane::ftp::testing
