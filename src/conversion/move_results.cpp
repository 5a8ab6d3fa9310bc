#include "conversion/move_results.h"

#include <sys/stat.h>

#include "platform/exclusive_file.h"

namespace quorvane::conversion {
namespace {

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void MoveReplacing(const std::string& from, const std::string& to) {
  if (!IsFile(from))
    return;
  // A failed move (target folder missing, file open elsewhere) leaves the
  // file for the next start-up scan; there is nobody to report it to.
  platform::MoveExclusive(from, to, /*replace_existing=*/true);
}

}  // namespace

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void MoveResults(const std::string& output, const std::string& source,
                 const std::string& output_dir, const std::string& backup_dir) {
  MoveReplacing(output, output_dir + FileNamePart(output));
  MoveReplacing(source, backup_dir + FileNamePart(source));
}

}  // namespace quorvane::conversion
