#pragma once

#include <string>

namespace quorvane::conversion {

// The file-name part of `path`: what follows its last "/".
std::string FileNamePart(const std::string& path);

// Moves the report `output` into `output_dir` and the source `source` into
// `backup_dir` (both ending in "/"), each replacing a file of the same name
// there. A file that is missing, or open elsewhere, stays where it is; the
// moves are best effort and report nothing.
void MoveResults(const std::string& output, const std::string& source,
                 const std::string& output_dir, const std::string& backup_dir);

}  // namespace quorvane::conversion
