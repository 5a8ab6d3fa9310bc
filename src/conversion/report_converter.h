#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string_view>

#include "conversion/code_table.h"

namespace quorvane::conversion {

// An open file the converter reads or writes; the name is for messages.
struct ReportFile {
  int descriptor = -1;
  std::string_view name;
};

// Turns a report (print-line records in 1800-byte blocks, EBCDIC text with
// double-byte runs) into the text report: banner, one CR LF line per record,
// trailer. Byte-level state machine over two buffers that the converter
// owns for its lifetime, so a conversion allocates nothing; the result does
// not depend on the buffer size. One converter serves one thread.
class ReportConverter {
 public:
  static constexpr std::size_t kBufferSize = 8'391'808;

  explicit ReportConverter(const CodeTable& codes, std::size_t buffer_size = kBufferSize);

  // Reads `input` to its end and writes the text report to `output`; the
  // banner names `banner_name`. Throws ConversionError when a read or write
  // fails (short writes included) and ConversionCancelled when `stop` is
  // requested; both are checked at every buffer.
  void Convert(ReportFile input, ReportFile output, std::string_view banner_name,
               std::stop_token stop = {});

 private:
  enum State : int {
    kSeekFirstLine = -1,
    kSeekHeader = 0,
    kPrintLine = 1,
    kSkipLine = 2,
    kSkipBlock = 3
  };
  static constexpr int kBlockSize = 1800;

  void Step();
  std::uint8_t ReadByte() {
    if (in_pos_ == in_count_) [[unlikely]] {
      if (!more_input_ || !Refill())
        return 0;
    }
    return in_buf_[in_pos_++];
  }
  // Discards `count` input bytes (zeros past the end count too).
  void SkipBytes(std::int64_t count);
  bool Refill();
  void PutByte(std::uint8_t byte) {
    out_buf_[out_count_++] = byte;
    if (out_count_ == buffer_size_) [[unlikely]]
      FlushOutput();
  }
  void PutLineBreak() {
    PutByte('\r');
    PutByte('\n');
  }
  void FlushOutput();
  void CheckStop();

  void WriteBanner(std::string_view banner_name);
  void WriteTrailer();
  void WriteRules();
  bool ReadHeader();
  bool ComputeLengths();
  State ClassifyHeader();
  void CopyLine();
  void Emit(std::uint8_t c);
  void CopySingleByteRun();
  void CopyDoubleByteRun();
  void SkipLineData();
  void SkipBlock();

  const CodeTable& codes_;
  const std::size_t buffer_size_;
  std::unique_ptr<std::uint8_t[]> in_buf_;
  std::unique_ptr<std::uint8_t[]> out_buf_;

  ReportFile input_;
  ReportFile output_;
  std::stop_token stop_;
  std::size_t in_count_ = 0;
  std::size_t in_pos_ = 0;
  bool more_input_ = true;
  std::size_t out_count_ = 0;

  int state_ = kSeekFirstLine;
  int block_offset_ = 0;
  std::uint8_t header_[6] = {};
  std::uint8_t lookahead_ = 0;
  bool has_lookahead_ = false;
  int text_length_ = 0;
  int data_length_ = 0;
  bool extra_blank_ = false;
  int column_ = 0;
  bool resync_ = false;
};

}  // namespace quorvane::conversion
