/*
 * Loads the code table file into a vector of (source, target) pairs and answers lookups by
 * bisection over it. LoadCodeTable reads the file in chunks of 4096 records and passes each chunk
 * to take_records, which turns complete 8-byte records into entries and carries any partial record
 * over to the next read. A lookup only reads entries_, so a load has to finish before lookups
 * start.
 */
#include "conversion/code_table.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/exclusive_file.h"

namespace quorvane::conversion {
namespace {

constexpr std::size_t kRecordSize = 8;

std::int32_t LittleEndian32(const unsigned char* bytes) {
  // Byte 0 is the lowest: the bytes 34 12 00 00 give 0x1234.
  const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                              std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(value);
}

std::runtime_error ReadFailure(const std::string& path, int error) {
  return std::runtime_error("cannot read code table " + path + ": " + std::strerror(error));
}

}  // namespace

void CodeTable::LoadCodeTable(const std::string& path) {
  entries_.clear();
  ignored_records_ = 0;
  std::error_code exists_error;
  if (!std::filesystem::exists(path, exists_error))
    return;

  std::error_code error;
  platform::ExclusiveFile file =
      platform::ExclusiveFile::Open(path, platform::ExclusiveFile::Mode::kRead, error);
  if (!file.IsOpen())
    throw std::runtime_error("cannot open code table " + path + ": " + error.message());

  // Records are read in large chunks; a last, short record keeps zeros in
  // the bytes the file does not have.
  std::array<unsigned char, kRecordSize * 4096> chunk;
  std::size_t filled = 0;
  auto take_records = [&](bool at_end) {
    std::size_t offset = 0;
    // Before end of file only whole records are taken; at the end a trailing short record is also
    // taken, zero-padded. For example, 21 bytes left at the end give two full records and one
    // built from 5 bytes plus 3 zeros.
    while (filled - offset >= kRecordSize || (at_end && offset < filled)) {
      std::array<unsigned char, kRecordSize> record{};
      const std::size_t size = std::min(kRecordSize, filled - offset);
      std::memcpy(record.data(), chunk.data() + offset, size);
      offset += size;
      if (Count() < kMaxEntries)
        entries_.push_back({LittleEndian32(record.data()), LittleEndian32(record.data() + 4)});
      else
        ++ignored_records_;
    }
    // The unconsumed tail of a split record moves to the front so the next read appends the rest
    // of it.
    std::memmove(chunk.data(), chunk.data() + offset, filled - offset);
    filled -= offset;
  };
  for (;;) {
    const ssize_t got = ::read(file.Descriptor(), chunk.data() + filled, chunk.size() - filled);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      const int read_error = errno;
      // Dropping the records already taken keeps a failed load from leaving half a table behind.
      entries_.clear();
      throw ReadFailure(path, read_error);
    }
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
    take_records(false);
  }
  take_records(true);
}

std::int32_t CodeTable::LookupCode(std::int32_t code) const {
  int lo = 0;
  // For an empty table hi starts at -1, so the loop never runs and kAbsent comes back.
  int hi = Count() - 1;
  while (hi >= lo) {
    const int mid = (lo + hi) / 2;
    const Entry& entry = entries_[static_cast<std::size_t>(mid)];
    if (code < entry.SourceCode)
      hi = mid - 1;
    else if (code == entry.SourceCode)
      return entry.TargetCode;
    else
      lo = mid + 1;
  }
  return kAbsent;
}

}  // namespace quorvane::conversion
