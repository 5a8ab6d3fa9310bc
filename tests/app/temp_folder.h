/*
 * Test helpers: a temporary folder that lasts as long as its object, and whole-file binary write
 * and read.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvane::app::testing {

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp fills in the XXXXXX in place and creates the folder, so the pattern string becomes
    // the path. On failure, errno is thrown as a filesystem_error.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-app-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                              std::error_code(errno, std::system_category()));
    path_ = pattern;
  }
  ~TempFolder() {
    // Errors are ignored so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  // A missing file leaves the stream failed, so the iterators meet at once and the result is
  // empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace quorvane::app::testing
