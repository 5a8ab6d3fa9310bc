#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ftp {

// Layout of a reply with several text lines.
enum class ReplyFormat {
  rfNormal,          // 211-a / 211-b / 211 c
  rfIndentMidLines,  // 211-a / " b" / 211 c
};

// Splits text into reply lines at CR LF, CR or LF; a trailing line end adds
// no empty line.
std::vector<std::string> SplitReplyLines(std::string_view text);

// The text a reply with `code` and no text of its own is sent with.
std::string DefaultReplyText(int code);

// An FTP reply: a three-digit code (or none) and text lines.
class TReplyFTP {
 public:
  TReplyFTP() = default;
  TReplyFTP(int code, std::string_view text, ReplyFormat format = ReplyFormat::rfNormal);

  const std::string& Code() const { return code_; }
  // Valid codes are 100..999 and blank text. A different code clears Text.
  // Throws std::invalid_argument "Reply Code is not valid: <code>" otherwise.
  void SetCode(std::string_view code);
  void SetCode(int code) { SetCode(std::to_string(code)); }
  // The code as a number; 0 when there is none or it is not a number.
  int NumericCode() const;
  bool HasCode() const { return NumericCode() >= 1; }
  bool IsPresent() const { return HasCode() || !Text.empty(); }

  // Sets the code, then replaces Text by `text` split into lines.
  void SetReply(int code, std::string_view text);
  void Clear();

  // Fills an empty Text with the default text of the code.
  void CompleteText();
  // The lines as written (without line ends), in the layout of ReplyFormat.
  std::vector<std::string> FormattedLines() const;

  std::vector<std::string> Text;
  ReplyFormat Format = ReplyFormat::rfNormal;

 private:
  std::string code_;
};

}  // namespace quorvane::ftp
