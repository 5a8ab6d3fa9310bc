/*
 * Writes code table files for tests. TableRecords packs each source/target pair as two 32-bit
 * little-endian values. TempTableFile writes those bytes, or raw bytes that need not form whole
 * records, to a file named Uni2Big in its own temporary directory.
 */
#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Code table files (8-byte little-endian records) for tests.
namespace quorvane::conversion::testing {

using TableRecordList = std::vector<std::pair<std::int32_t, std::int32_t>>;

inline std::string TableRecords(const TableRecordList& records) {
  std::string bytes;
  // Each value is split into four bytes, lowest first; for example 0x4E61 becomes 61 4E 00 00, and
  // negative values are written in two's complement through the unsigned cast.
  for (const auto& [source, target] : records) {
    for (const std::int32_t value : {source, target})
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
  }
  return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A table file's bytes as they are, whole records or not.
struct RawTableBytes {
  explicit RawTableBytes(std::string raw) : bytes(std::move(raw)) {}
  std::string bytes;
};

class TempTableFile {
 public:
  explicit TempTableFile(const TableRecordList& records)
      : TempTableFile(RawTableBytes{TableRecords(records)}) {}
  explicit TempTableFile(const RawTableBytes& raw) { WriteFile(Path(), raw.bytes); }
  // The path stays valid only while the object lives, since the temporary directory and its file
  // are removed with it.
  std::string Path() const { return dir_.filePath("Uni2Big").toStdString(); }

 private:
  QTemporaryDir dir_;
};

}  // namespace quorvane::conversion::testing
