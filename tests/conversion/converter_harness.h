/*
 * Test helpers that run ReportConverter on in-memory bytes and build the frame expected around
 * every converted report. ConvertBytes writes the input into one memfd, rewinds it, converts into
 * a second memfd and reads that back. Framed, Banner and Trailer give the expected banner and
 * trailer around a body.
 */
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "conversion/report_converter.h"

// Runs the converter on bytes in memory and frames expected reports.
namespace quorvane::conversion::testing {

// Rewinds first because writing left the file offset at the end of the text.
inline std::string ReadAll(int fd) {
  std::string out;
  ::lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
    out.append(chunk, static_cast<std::size_t>(got));
  return out;
}

inline std::string ConvertBytes(const std::string& input, const CodeTable& codes,
                                std::size_t buffer_size = ReportConverter::kBufferSize,
                                const std::string& banner = "REPORT.TXT") {
  const int in = ::memfd_create("report", 0);
  const int out = ::memfd_create("text", 0);
  // Loops because a single write may store fewer bytes than asked.
  for (std::size_t done = 0; done < input.size();)
    done += static_cast<std::size_t>(::write(in, input.data() + done, input.size() - done));
  ::lseek(in, 0, SEEK_SET);
  ReportConverter converter(codes, buffer_size);
  converter.Convert({in, "report"}, {out, "text"}, banner);
  std::string text = ReadAll(out);
  ::close(in);
  ::close(out);
  return text;
}

inline std::string Rules() {
  // Each rule is 132 '@' characters ended by CR LF, and the banner and trailer each use two rules.
  const std::string rule = std::string(132, '@') + "\r\n";
  return rule + rule;
}

inline std::string Banner(const std::string& name = "REPORT.TXT") {
  std::string out = name + "\r\n" + Rules();
  for (int i = 0; i < 5; ++i)
    out += "\r\n";
  return out;
}

inline std::string Trailer() {
  std::string out;
  for (int i = 0; i < 5; ++i)
    out += "\r\n";
  return out + Rules();
}

inline std::string Framed(const std::string& body) {
  return Banner() + body + Trailer();
}

}  // namespace quorvane::conversion::testing
