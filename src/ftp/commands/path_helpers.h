#pragma once

#include <string>
#include <string_view>

namespace quorvane::ftp {

class TFTPServerContext;

// FTP paths as clients send them: "/" separates, "\" is taken as "/" when a
// path is resolved. The engine never looks at the disk; the application's
// hooks decide what a path means.

// Removes one trailing "/" or "\"; an empty result becomes "/".
std::string StripTrailingSlash(std::string_view path);

// The parent-directory token of this server's path style.
std::string_view ParentDirToken();

// Resolves `path` against `current_dir`: absolute paths come back unchanged
// (not simplified), relative ones are appended with repeated separators
// collapsed and ".." applied; a trailing "/" of the path is kept.
std::string JoinPath(std::string_view current_dir, std::string_view path);
// JoinPath against the session's current directory.
std::string JoinPath(const TFTPServerContext& session, std::string_view path);

// Replaces every `from` in `text` by `to`, scanning left to right once.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace quorvane::ftp
