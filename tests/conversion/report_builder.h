#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Builds report files (print-line records in 1800-byte blocks) for tests
// and the benchmark.
namespace quorvane::conversion::testing {

inline constexpr std::size_t kBlockSize = 1800;

// EBCDIC for the letters, digits, space and "." used in fixtures.
inline std::string Ebcdic(std::string_view ascii) {
  std::string out;
  for (const char c : ascii) {
    int e = 0x40;
    if (c >= 'A' && c <= 'I')
      e = 0xC1 + (c - 'A');
    else if (c >= 'J' && c <= 'R')
      e = 0xD1 + (c - 'J');
    else if (c >= 'S' && c <= 'Z')
      e = 0xE2 + (c - 'S');
    else if (c >= 'a' && c <= 'i')
      e = 0x81 + (c - 'a');
    else if (c >= 'j' && c <= 'r')
      e = 0x91 + (c - 'j');
    else if (c >= 's' && c <= 'z')
      e = 0xA2 + (c - 's');
    else if (c >= '0' && c <= '9')
      e = 0xF0 + (c - '0');
    else if (c == '.')
      e = 0x4B;
    out.push_back(static_cast<char>(e));
  }
  return out;
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values)
    out.push_back(static_cast<char>(v));
  return out;
}

class ReportBuilder {
 public:
  // A print-line record carrying `text` (raw report bytes, at most 191),
  // its header built from the length; the last partial word is padded with
  // EBCDIC spaces. `control` is header byte 3 (0x80 asks for an extra line).
  ReportBuilder& Line(std::string_view text, int control = 0) {
    const std::size_t words = text.size() / 6;
    const std::size_t partial = text.size() % 6;
    bytes_ += Bytes({0, 0, control, static_cast<int>(partial * 2), 0, static_cast<int>(words)});
    bytes_ += text;
    if (partial != 0)
      bytes_.append(6 - partial, '\x40');
    return *this;
  }
  ReportBuilder& Raw(std::string_view raw) {
    bytes_ += raw;
    return *this;
  }
  // The block-end record (six zero bytes) and zero filler to the block edge.
  ReportBuilder& EndBlock() {
    bytes_.append(6, '\0');
    bytes_.append((kBlockSize - bytes_.size() % kBlockSize) % kBlockSize, '\0');
    return *this;
  }
  std::size_t Size() const { return bytes_.size(); }
  const std::string& Build() const { return bytes_; }

 private:
  std::string bytes_;
};

// A report of at least `min_size` bytes: full blocks of twelve 132-column
// lines of text with some double-byte runs, like a printed ledger.
inline std::string GenerateReport(std::size_t min_size) {
  const std::string plain = Ebcdic(
      "ACCOUNT 000123 BRANCH 0042 BALANCE 1234567.89 CREDIT 000000.00 DEBIT 000100.00 "
      "REF ABCDEFGHIJ STATUS OK   PAGE 0001 LINE 0001 END OF LINE.");
  std::string with_runs = plain;
  with_runs.replace(20, 10, Bytes({0x2B, 0x4E, 0x61, 0x4E, 0x62, 0x4F, 0x70, 0x50, 0x51, 0x2C}));
  ReportBuilder report;
  for (std::size_t line = 0; report.Size() < min_size; ++line) {
    report.Line(std::string_view(line % 4 == 0 ? with_runs : plain).substr(0, 132));
    if (line % 12 == 11)
      report.EndBlock();
  }
  report.EndBlock();
  return report.Build();
}

}  // namespace quorvane::conversion::testing
