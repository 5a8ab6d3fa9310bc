#include "conversion/report_converter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/ebcdic_table.h"

namespace quorvane::conversion {
namespace {

constexpr std::uint8_t kDoubleByteOpen = 0x2B;
constexpr std::uint8_t kDoubleByteClose = 0x2C;
constexpr std::size_t kRuleWidth = 132;
constexpr int kFramingBlankLines = 5;

ConversionError IoFailure(std::string_view verb, std::string_view name, int error) {
  return ConversionError("cannot " + std::string(verb) + " " + std::string(name) + ": " +
                         std::strerror(error));
}

}  // namespace

ReportConverter::ReportConverter(const CodeTable& codes, std::size_t buffer_size)
    : codes_(codes),
      buffer_size_(buffer_size),
      in_buf_(std::make_unique_for_overwrite<std::uint8_t[]>(buffer_size)),
      out_buf_(std::make_unique_for_overwrite<std::uint8_t[]>(buffer_size)) {}

void ReportConverter::Convert(ReportFile input, ReportFile output, std::string_view banner_name,
                              std::stop_token stop) {
  input_ = input;
  output_ = output;
  stop_ = std::move(stop);
  in_pos_ = 0;
  in_count_ = 0;
  more_input_ = true;
  out_count_ = 0;
  has_lookahead_ = false;
  lookahead_ = 0;
  resync_ = false;
  extra_blank_ = false;
  text_length_ = 0;
  data_length_ = 0;
  column_ = 0;
  block_offset_ = 0;
  state_ = kSeekFirstLine;

  WriteBanner(banner_name);
  while (more_input_)
    Step();
  WriteTrailer();
  FlushOutput();
}

void ReportConverter::Step() {
  switch (state_) {
    case kSeekFirstLine:
      // Only a print line whose first text byte is above 0x39 ends the
      // search; other classes are stored but change nothing here.
      while (state_ != kPrintLine && more_input_) {
        if (ReadHeader() && lookahead_ > 0x39)
          state_ = ClassifyHeader();
      }
      break;
    case kSeekHeader:
      while (state_ == kSeekHeader && more_input_) {
        if (ReadHeader())
          state_ = ClassifyHeader();
      }
      break;
    case kPrintLine:
      PutLineBreak();
      CopyLine();
      if (extra_blank_) {
        PutLineBreak();
        extra_blank_ = false;
      }
      state_ = kSeekHeader;
      break;
    case kSkipLine:
      SkipLineData();
      PutLineBreak();
      state_ = kSeekHeader;
      break;
    case kSkipBlock:
      SkipBlock();
      state_ = kSeekHeader;
      break;
  }
}

bool ReportConverter::Refill() {
  CheckStop();
  std::size_t filled = 0;
  while (filled < buffer_size_) {
    const ssize_t got = ::read(input_.descriptor, in_buf_.get() + filled, buffer_size_ - filled);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw IoFailure("read", input_.name, errno);
    }
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  // Checked again after the read, which may have waited.
  CheckStop();
  in_pos_ = 0;
  in_count_ = filled;
  more_input_ = filled > 0;
  return more_input_;
}

void ReportConverter::SkipBytes(std::int64_t count) {
  while (count > 0) {
    if (in_pos_ == in_count_ && (!more_input_ || !Refill()))
      return;  // past the end every byte is a zero; nothing left to drop
    const std::size_t take = std::min(static_cast<std::size_t>(count), in_count_ - in_pos_);
    in_pos_ += take;
    count -= static_cast<std::int64_t>(take);
  }
}

void ReportConverter::FlushOutput() {
  CheckStop();
  std::size_t written = 0;
  while (written < out_count_) {
    const ssize_t put = ::write(output_.descriptor, out_buf_.get() + written, out_count_ - written);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      throw IoFailure("write", output_.name, errno);
    }
    if (put == 0)
      throw IoFailure("write", output_.name, ENOSPC);
    written += static_cast<std::size_t>(put);
  }
  out_count_ = 0;
}

void ReportConverter::CheckStop() {
  if (stop_.stop_requested())
    throw ConversionCancelled();
}

void ReportConverter::WriteRules() {
  for (int rule = 0; rule < 2; ++rule) {
    for (std::size_t column = 0; column < kRuleWidth; ++column)
      PutByte('@');
    PutLineBreak();
  }
}

void ReportConverter::WriteBanner(std::string_view banner_name) {
  for (const char c : banner_name)
    PutByte(static_cast<std::uint8_t>(c));
  PutLineBreak();
  WriteRules();
  for (int line = 0; line < kFramingBlankLines; ++line)
    PutLineBreak();
}

void ReportConverter::WriteTrailer() {
  for (int line = 0; line < kFramingBlankLines; ++line)
    PutLineBreak();
  WriteRules();
}

bool ReportConverter::ReadHeader() {
  int n = 0;
  std::uint8_t previous = 0;
  if (has_lookahead_) {
    n = 1;
    ++block_offset_;
    header_[0] = lookahead_;
    previous = lookahead_;
    has_lookahead_ = false;
  }
  while (more_input_ && n < 7) {
    const std::uint8_t c = ReadByte();
    // An LF right after a CR takes the CR's place.
    if (!(c == '\n' && previous == '\r')) {
      ++n;
      ++block_offset_;
    }
    if (n >= 1 && n <= 6) {
      header_[n - 1] = c;
    } else if (n == 7) {
      lookahead_ = c;
      has_lookahead_ = true;
      --block_offset_;  // counted again when the held-back byte is used
    }
    previous = c;
    if (block_offset_ >= kBlockSize) {
      // A header never spans blocks: start again with the next block.
      block_offset_ = 0;
      n = 0;
    }
  }
  if (resync_ && has_lookahead_) {
    // After a block end the next header may sit a few bytes off; slide the
    // window until it looks like text or like a record with data.
    while (lookahead_ < 0x40 && more_input_ && lookahead_ != kDoubleByteOpen && !ComputeLengths()) {
      std::memmove(header_, header_ + 1, 5);
      header_[5] = lookahead_;
      lookahead_ = ReadByte();
    }
    resync_ = false;
  }
  return n == 7;
}

bool ReportConverter::ComputeLengths() {
  text_length_ = 0;
  data_length_ = 0;
  if (header_[3] < 0x20 && header_[4] == 0 && header_[5] < 0x20) {
    text_length_ = header_[3] / 2 + 6 * header_[5];
    data_length_ = header_[3] == 0 ? text_length_ : 6 * (header_[5] + 1);
  }
  return data_length_ > 0;
}

ReportConverter::State ReportConverter::ClassifyHeader() {
  if ((header_[0] & 0x08) == 0) {
    const bool all_zero = std::all_of(std::begin(header_), std::end(header_),
                                      [](std::uint8_t byte) { return byte == 0; });
    const State kind = all_zero ? kSkipBlock : kSeekHeader;
    if (header_[0] == 0x00 && header_[1] == 0x00 && header_[2] == 0x80)
      extra_blank_ = true;
    if (kind == kSeekHeader && ComputeLengths())
      return kPrintLine;
    extra_blank_ = false;
    return kind;
  }
  if (header_[0] == 0x08 && header_[1] == 0x00 && (header_[2] == 0x40 || header_[2] == 0x80)) {
    ComputeLengths();  // only sets the data length for SkipLineData
    return kSkipLine;
  }
  return kSeekHeader;
}

void ReportConverter::CopyLine() {
  column_ = 0;
  // A print line always follows a complete header: its first text byte is
  // the held-back one.
  has_lookahead_ = false;
  ++block_offset_;
  ++column_;
  Emit(lookahead_);
  while (column_ < text_length_) {
    CopySingleByteRun();
    if (column_ < text_length_) {
      const std::uint8_t c = ReadByte();
      ++block_offset_;
      ++column_;
      Emit(c);
    }
  }
  const int rest = data_length_ - text_length_;
  if (rest > 0) {
    block_offset_ += rest;
    SkipBytes(rest);
  }
}

void ReportConverter::Emit(std::uint8_t c) {
  if (c == kDoubleByteOpen) {
    PutByte(' ');
    CopyDoubleByteRun();
  } else {
    PutByte(kEbcdicToAscii[c]);
  }
}

// The common case, without per-byte bookkeeping: translates the buffered
// single-byte text up to the next double-byte run, the end of the line's
// text or the edge of either buffer.
void ReportConverter::CopySingleByteRun() {
  const std::size_t limit = std::min({static_cast<std::size_t>(text_length_ - column_),
                                      in_count_ - in_pos_, buffer_size_ - out_count_});
  const std::uint8_t* in = in_buf_.get() + in_pos_;
  std::uint8_t* out = out_buf_.get() + out_count_;
  std::size_t taken = 0;
  while (taken < limit && in[taken] != kDoubleByteOpen) {
    out[taken] = kEbcdicToAscii[in[taken]];
    ++taken;
  }
  in_pos_ += taken;
  out_count_ += taken;
  column_ += static_cast<int>(taken);
  block_offset_ += static_cast<int>(taken);
  if (out_count_ == buffer_size_)
    FlushOutput();
}

void ReportConverter::CopyDoubleByteRun() {
  while (column_ < text_length_) {
    const std::uint8_t first = ReadByte();
    ++block_offset_;
    ++column_;
    // A lone last byte of the line is written as a space.
    if (first == kDoubleByteClose || column_ >= text_length_) {
      PutByte(' ');
      return;
    }
    const std::uint8_t second = ReadByte();
    ++block_offset_;
    ++column_;
    const std::int32_t code = codes_.LookupCode(first * 256 + second);
    if (code == 0) {
      PutByte('?');
      PutByte('?');
    } else {
      PutByte(static_cast<std::uint8_t>((code >> 8) & 0xFF));
      PutByte(static_cast<std::uint8_t>(code & 0xFF));
    }
  }
}

void ReportConverter::SkipLineData() {
  if (data_length_ <= 0)
    return;  // the held-back byte stays held back
  int skipped = 0;
  if (has_lookahead_) {
    has_lookahead_ = false;
    ++block_offset_;
    skipped = 1;
  }
  block_offset_ += data_length_ - skipped;
  SkipBytes(data_length_ - skipped);
}

void ReportConverter::SkipBlock() {
  resync_ = true;
  if (has_lookahead_) {
    ++block_offset_;
    has_lookahead_ = false;
  }
  if (block_offset_ < kBlockSize && more_input_)
    SkipBytes(kBlockSize - block_offset_);
  block_offset_ = 0;
}

}  // namespace quorvane::conversion
