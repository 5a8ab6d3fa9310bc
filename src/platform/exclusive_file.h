#pragma once

#include <string>
#include <system_error>

// Files opened "without sharing": every open of a file under the working
// folders holds a non-blocking exclusive flock on its own descriptor, so a
// second open of the same file, from any thread or process of ours, fails
// the way a sharing violation does.
namespace quorvane::platform {

class ExclusiveFile {
 public:
  enum class Mode {
    kRead,             // existing file, read only
    kCreateOrReplace,  // created when missing, emptied once the lock is held
    kCreateOrKeep,     // created when missing, content kept (appends, restarts)
  };

  // Opens `path`; on failure the result is not open and `error` says why
  // (IsSharingViolation tells a held lock from other failures).
  static ExclusiveFile Open(const std::string& path, Mode mode, std::error_code& error);

  ExclusiveFile() = default;
  ExclusiveFile(ExclusiveFile&& other) noexcept;
  ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;
  ~ExclusiveFile();

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // Closes the descriptor, which releases the lock; safe to call twice.
  std::error_code Close();

 private:
  explicit ExclusiveFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

bool IsSharingViolation(const std::error_code& error);

// Renames `from` to `to` while holding the lock on `from`, so a file that is
// open elsewhere is not moved. Without `replace_existing` an existing target
// makes the move fail.
std::error_code MoveExclusive(const std::string& from, const std::string& to,
                              bool replace_existing);

}  // namespace quorvane::platform
