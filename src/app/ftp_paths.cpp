/*
 * Implements the path rules on the described form, with three local helpers: a single-pass
 * replace, plus UTF-8 character counting and skipping, so UploadName compares lengths in
 * characters rather than bytes.
 */
#include "app/ftp_paths.h"

#include <cstddef>

namespace quorvane::app {
namespace {

constexpr std::string_view kTempFileName = "Temp.txt";

bool IsEdgeCharacter(char c) {
  return c == '/' || c == '\\' || c == '*';
}

// Replaces every occurrence of `from` in one left-to-right pass; the text a
// replacement produces is not scanned again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos;
       hit = text.find(from, pos)) {
    result.append(text.substr(pos, hit - pos));
    result.append(to);
    // Resuming after the match keeps the pass single: replacing "aa" by "a" in "aaaa" gives "aa",
    // not "a".
    pos = hit + from.size();
  }
  result.append(text.substr(pos));
  return result;
}

// Byte offset just past the first `count` UTF-8 characters of `text`.
std::size_t SkipCharacters(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (; pos < text.size() && count > 0; --count) {
    ++pos;
    // Continuation bytes (10xxxxxx) stay with the character before them, so skipping one character
    // of a three-byte character followed by "x" returns 3.
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
      ++pos;
  }
  return pos;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string CleanFtpPath(std::string_view text) {
  while (!text.empty() && IsEdgeCharacter(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsEdgeCharacter(text.back()))
    text.remove_suffix(1);
  // Each pass drops everything up to and including the next "\/", so "a\/b\/c" ends as "c".
  for (std::size_t hit = text.find("\\/"); hit != std::string_view::npos; hit = text.find("\\/"))
    text.remove_prefix(hit + 2);
  return ReplaceAll(text, "/", "\\");
}

std::string MapToInputDir(std::string_view input_dir, std::string_view relative,
                          CollapsePasses passes) {
  std::string path = std::string(input_dir) + "\\" + std::string(relative);
  path = ReplaceAll(path, "/", "\\");
  // The passes give different results: five backslashes end as two with kShort (5→3→2) but as one
  // with kLong (5→2→2→1).
  if (passes == CollapsePasses::kLong)
    path = ReplaceAll(path, "\\\\\\\\", "\\");
  path = ReplaceAll(path, "\\\\\\", "\\");
  return ReplaceAll(path, "\\\\", "\\");
}

std::string UploadName(std::string_view file_name, std::string_view current_dir) {
  std::string name(kTempFileName);
  const std::size_t dir_length = CharacterCount(current_dir);
  if (dir_length < CharacterCount(file_name)) {
    // The first dir_length characters are dropped without being compared. With current_dir "\a"
    // and file_name "\a\(1)x/y.txt", the name becomes "(1)x\y.txt", then "x\y.txt", and the result
    // is "\a\x-y.txt".
    name = CleanFtpPath(file_name.substr(SkipCharacters(file_name, dir_length)));
    if (const std::size_t bracket = name.find(')'); bracket != std::string::npos)
      name.erase(0, bracket + 1);
    name = ReplaceAll(ReplaceAll(name, "/", "-"), "\\", "-");
  }
  return std::string(current_dir) + "\\" + name;
}

bool HasParentComponent(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::size_t stop = end == std::string_view::npos ? path.size() : end;
    if (path.substr(start, stop - start) == "..")
      return true;
    // Empty components are visited too. When no separator is left, stop is the size, and start
    // moves past it to end the loop.
    start = stop + 1;
  }
  return false;
}

std::string NativePath(std::string_view described) {
  return ReplaceAll(described, "\\", "/");
}

}  // namespace quorvane::app
