#pragma once

#include <string>
#include <string_view>

namespace quorvane::app {

// The working folders, derived once at start-up from the folder the program
// was started in and only read afterwards (from any thread). Each ends in
// "/", so a file name can be appended directly.
struct FolderPaths {
  std::string BaseDir;
  std::string InputDir;   // FTP root and upload folder
  std::string OutputDir;  // converted reports
  std::string BackupDir;  // uploads after conversion

  static FolderPaths ForBaseFolder(std::string_view current_dir);

  std::string CodeTablePath() const { return BaseDir + "Config/Uni2Big"; }
  std::string AccountFilePath() const { return BaseDir + "Config/Acct.cds"; }
  std::string LogDir() const { return BaseDir + "FTPlog/"; }
};

}  // namespace quorvane::app
