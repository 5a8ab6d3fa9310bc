/*
 * String helpers for FTP paths. JoinPath resolves a client path against the current directory,
 * collapsing separators and applying ".." purely as text, and ReplaceAll supports it.
 */
#include "ftp/commands/path_helpers.h"

#include "ftp/engine/server_context.h"

namespace quorvane::ftp {

std::string StripTrailingSlash(std::string_view path) {
  // Only one separator is removed: "a//" gives "a/".
  if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
    path.remove_suffix(1);
  return path.empty() ? "/" : std::string(path);
}

std::string_view ParentDirToken() {
  return "..\\";
}

std::string JoinPath(std::string_view current_dir, std::string_view raw_path) {
  const std::string path = ReplaceAll(std::string(raw_path), "\\", "/");
  if (!path.empty() && path.front() == '/')
    return path;
  // Decided before joining, so "sub/" keeps its trailing slash in the result.
  const bool keep_trailing_slash = path.empty() || path.back() == '/';

  std::string work(current_dir);
  if (!work.empty() && work.back() != '/')
    work += '/';
  work += path;

  std::string result;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const char c = work[i];
    if (c == '/') {
      // A leading separator starts the result. Later runs of separators collapse to one.
      if (i == 0) {
        result = "/";
      } else if (result.empty() || result.back() != '/') {
        result += '/';
      }
    } else if (c == '.' && !result.empty() && result.back() == '/' &&
               work.compare(i, 2, "..") == 0) {
      result.pop_back();
      const std::size_t previous = result.rfind('/');
      // With no separator left, everything is dropped: "x/.." resolves to an empty string.
      result.erase(previous == std::string::npos ? 0 : previous + 1);
      ++i;  // the second dot
    } else {
      result += c;
    }
  }
  if (result == "/")
    return result;
  if (!keep_trailing_slash && !result.empty() && result.back() == '/')
    result.pop_back();
  return result;
}

std::string JoinPath(const TFTPServerContext& session, std::string_view path) {
  return JoinPath(session.CurrentDir, path);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace quorvane::ftp
