#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::conversion {

// Double-byte report characters to Big5 codes, read once from the table
// file (8-byte little-endian records: source code, target code) and then
// only looked up, concurrently and without a lock.
class CodeTable {
 public:
  static constexpr int kMaxEntries = 15000;
  static constexpr std::int32_t kAbsent = 0x2020;  // two spaces

  struct Entry {
    std::int32_t SourceCode = 0;
    std::int32_t TargetCode = 0;
  };

  // Replaces the table with the records of `path`. A missing file leaves the
  // table empty; a file that exists but cannot be read throws
  // std::runtime_error naming it. Records beyond kMaxEntries are ignored and
  // counted in IgnoredRecords().
  void LoadCodeTable(const std::string& path);

  // The TargetCode of the entry for `code` (bisection over the table as
  // stored, which the file must keep sorted), or kAbsent.
  std::int32_t LookupCode(std::int32_t code) const;

  int Count() const { return static_cast<int>(entries_.size()); }
  long long IgnoredRecords() const { return ignored_records_; }

 private:
  std::vector<Entry> entries_;
  long long ignored_records_ = 0;
};

}  // namespace quorvane::conversion
