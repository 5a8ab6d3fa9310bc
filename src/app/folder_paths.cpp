#include "app/folder_paths.h"

namespace quorvane::app {

// Each folder is BaseDir plus a fixed name: "/srv/app" gives "/srv/app/FTPInput/", and an empty
// current_dir gives BaseDir "/".
FolderPaths FolderPaths::ForBaseFolder(std::string_view current_dir) {
  FolderPaths paths;
  paths.BaseDir = current_dir;
  if (!paths.BaseDir.ends_with('/'))  // the root "/" already ends in one
    paths.BaseDir += '/';
  paths.InputDir = paths.BaseDir + "FTPInput/";
  paths.OutputDir = paths.BaseDir + "FTPOutput/";
  paths.BackupDir = paths.BaseDir + "FTPBackup/";
  return paths;
}

}  // namespace quorvane::app
