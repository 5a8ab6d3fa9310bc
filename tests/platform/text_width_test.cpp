/*
 * Tests width in display columns, where each ASCII character counts one and each other character
 * counts two, along with cutting and padding to such a width.
 */
#include "platform/text_width.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

TEST(TextWidth, CountsAsciiOnceAndOtherCharactersTwice) {
  EXPECT_EQ(Big5Width(""), 0u);
  EXPECT_EQ(Big5Width("abc"), 3u);
  EXPECT_EQ(Big5Width("連線"), 4u);
  // 2 ASCII characters plus 5 others at 2 columns each give 2 + 10 = 12.
  EXPECT_EQ(Big5Width("a中階管理員b"), 12u);
}

TEST(TextWidth, CutsOnlyAtCharacterBoundaries) {
  struct Case {
    std::string_view text;
    std::size_t max_width;
    std::string_view expected;
  };
  // Each result is the longest prefix that fits max_width. For 'a中' at 2, only 'a' fits, because
  // the two-column character would bring the width to 3.
  const Case cases[] = {
      {"abcdef", 4, "abcd"},
      {"中階管理員X", 10, "中階管理員"},
      {"中階管理員", 9, "中階管理"},  // the fifth character would need two more columns
      {"a中", 2, "a"},
      {"short", 20, "short"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutToBig5Width(c.text, c.max_width), c.expected) << c.text << " " << c.max_width;
  }
}

TEST(TextWidth, PadsByWidthAndNeverCuts) {
  EXPECT_EQ(PadToBig5Width("連線", 6), "連線  ");
  // Text already wider than the target comes back unchanged.
  EXPECT_EQ(PadToBig5Width("abcdef", 3), "abcdef");
}

}  // namespace
}  // namespace quorvane::platform
