/*
 * Checks how TReplyFTP lays out replies. Text is split at any line break into a dash-continued
 * multi-line reply. CompleteText fills in a default text chosen by the code when the text is
 * empty. SetCode validates the code it is given and clears the text when the code is cleared.
 */
#include "ftp/engine/reply.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvane::ftp {
namespace {

using Lines = std::vector<std::string>;

TEST(ReplyLayout, SingleMultiAndIndentedForms) {
  struct Case {
    int code;
    const char* text;
    ReplyFormat format;
    Lines expected;
  };
  // "a\r\nb\nc" splits at CR LF and at a bare LF. The indented case also splits at a bare CR and
  // ignores the trailing CR LF, so it still gives three lines, with the middle one prefixed by a
  // space instead of the code.
  const Case cases[] = {
      {221, "Goodbye.", ReplyFormat::rfNormal, {"221 Goodbye."}},
      {211, "a\r\nb\nc", ReplyFormat::rfNormal, {"211-a", "211-b", "211 c"}},
      {211, "a\rb\r\nc\r\n", ReplyFormat::rfIndentMidLines, {"211-a", " b", "211 c"}},
      {200, "", ReplyFormat::rfNormal, {"200 Ok"}},
      {214, "", ReplyFormat::rfNormal, {"214 Ok"}},
      {150, "", ReplyFormat::rfNormal, {"150 Information"}},
      {350, "", ReplyFormat::rfNormal, {"350 Temporary Error"}},
      {450, "", ReplyFormat::rfNormal, {"450 Permanent Error"}},
      {550, "", ReplyFormat::rfNormal, {"550 Unknown Internal Error"}},
  };
  for (const Case& c : cases) {
    TReplyFTP reply(c.code, c.text, c.format);
    reply.CompleteText();
    EXPECT_EQ(reply.FormattedLines(), c.expected) << c.code << " " << c.text;
  }
}

TEST(ReplyLayout, WithoutCompletedTextOrCode) {
  // Without CompleteText, an empty text gives the code alone. A reply with text but no code writes
  // its lines exactly as given and still counts as present.
  EXPECT_EQ(TReplyFTP(200, "").FormattedLines(), Lines{"200"});
  TReplyFTP bare;
  bare.Text = {"as is"};
  EXPECT_TRUE(bare.IsPresent());
  EXPECT_EQ(bare.FormattedLines(), Lines{"as is"});
  EXPECT_FALSE(TReplyFTP().IsPresent());
}

TEST(ReplyCode, ValidatesAndClearsTextOnChange) {
  TReplyFTP reply(200, "kept");
  // Setting the same code again keeps the text; the blank code below clears both the text and the
  // code.
  reply.SetCode("200");
  EXPECT_EQ(reply.Text, Lines{"kept"});
  reply.SetCode(" ");
  EXPECT_TRUE(reply.Text.empty());
  EXPECT_FALSE(reply.HasCode());
  // Two-digit, four-digit, non-numeric and signed codes must each throw invalid_argument naming
  // the input; reaching ADD_FAILURE means one was accepted.
  for (const char* invalid : {"99", "1000", "abc", "-200"}) {
    try {
      reply.SetCode(invalid);
      ADD_FAILURE() << invalid << " was accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), std::string("Reply Code is not valid: ") + invalid);
    }
  }
}

}  // namespace
}  // namespace quorvane::ftp
