/*
 * Holds an FTP reply as a code string plus text lines and turns it into wire lines. SetCode checks
 * the range; NumericCode parses the stored string on every call. FormattedLines marks each line
 * but the last with a dash, unless the format indents it.
 */
#include "ftp/engine/reply.h"

#include <charconv>
#include <stdexcept>

namespace quorvane::ftp {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Anything that is not a whole integer after trimming gives 0: "+200" and "20x" both do.
int ParseCode(std::string_view code) {
  code = Trim(code);
  int value = 0;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
  if (error != std::errc() || end != code.data() + code.size())
    return 0;
  return value;
}

}  // namespace

std::vector<std::string> SplitReplyLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // A CR directly followed by LF is one break: "a\r\n\nb" gives "a", "", "b". An empty text
    // gives no lines.
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

std::string DefaultReplyText(int code) {
  // Chosen by the hundreds digit: 331 gives "Temporary Error"; 0 and 5xx give "Unknown Internal
  // Error".
  switch (code / 100) {
    case 1:
      return "Information";
    case 2:
      return "Ok";
    case 3:
      return "Temporary Error";
    case 4:
      return "Permanent Error";
    default:
      return "Unknown Internal Error";
  }
}

TReplyFTP::TReplyFTP(int code, std::string_view text, ReplyFormat format) : Format(format) {
  SetReply(code, text);
}

void TReplyFTP::SetCode(std::string_view code) {
  // Setting the same code string again keeps Text.
  if (code == code_)
    return;
  const bool blank = Trim(code).empty();
  const int value = ParseCode(code);
  if (!blank && (value < 100 || value > 999))
    throw std::invalid_argument("Reply Code is not valid: " + std::string(code));
  // The string is stored as given, so " 200 " is kept, and NumericCode still reads 200 after
  // trimming.
  code_ = code;
  Text.clear();
}

int TReplyFTP::NumericCode() const {
  return ParseCode(code_);
}

void TReplyFTP::SetReply(int code, std::string_view text) {
  SetCode(code);
  Text = SplitReplyLines(text);
}

void TReplyFTP::Clear() {
  code_.clear();
  Text.clear();
  Format = ReplyFormat::rfNormal;
}

void TReplyFTP::CompleteText() {
  if (Text.empty() && HasCode())
    Text.push_back(DefaultReplyText(NumericCode()));
}

std::vector<std::string> TReplyFTP::FormattedLines() const {
  const int code = NumericCode();
  // Without a code, the text lines are sent as they are.
  if (code < 1)
    return Text;
  const std::string number = std::to_string(code);
  // A coded reply with empty text is the bare number, e.g. "211".
  if (Text.empty())
    return {number};
  std::vector<std::string> lines;
  lines.reserve(Text.size());
  for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
    const bool indented = Format == ReplyFormat::rfIndentMidLines && i > 0;
    lines.push_back(indented ? " " + Text[i] : number + "-" + Text[i]);
  }
  lines.push_back(number + " " + Text.back());
  return lines;
}

}  // namespace quorvane::ftp
