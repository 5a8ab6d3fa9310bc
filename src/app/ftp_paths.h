#pragma once

#include <string>
#include <string_view>

// How FTP paths become paths under the upload folder. The algorithms work on
// the text in the described form, where "\" separates folders and "/" is
// folded into it; `NativePath` turns a result into a Linux path only where the
// file system is called.
namespace quorvane::app {

// Strips "/", "\" and "*" from both ends, keeps only what follows each "\/"
// and turns the remaining "/" into "\".
std::string CleanFtpPath(std::string_view text);

// Which runs of backslashes are collapsed after mapping: the short sequence
// (3 then 2) serves directory changes, listings and downloads; the long one
// (4, 3, then 2) serves upload targets.
enum class CollapsePasses { kShort, kLong };

// `input_dir` + "\" + `relative`, with "/" turned into "\" and backslash runs
// collapsed by `passes`. The whole text, `input_dir` included, is processed.
std::string MapToInputDir(std::string_view input_dir, std::string_view relative,
                          CollapsePasses passes);

// The relative target of an upload: the session's directory, "\", and the
// client's name with the directory prefix dropped, cleaned, cut after its
// first ")" and with its folder separators turned into "-"; "Temp.txt" when
// the engine's name is not longer than the directory.
std::string UploadName(std::string_view file_name, std::string_view current_dir);

// True when a component of `path`, split at "/" and "\", is exactly "..".
bool HasParentComponent(std::string_view path);

// The described form as a Linux path: every "\" becomes "/".
std::string NativePath(std::string_view described);

}  // namespace quorvane::app
