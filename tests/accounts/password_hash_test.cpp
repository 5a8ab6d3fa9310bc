/*
 * Tests the password functions. NormalizePassword cuts a password to 20 Big5 columns and
 * upper-cases ASCII letters only. HashPassword gives a salted argon2id string that never contains
 * the password, and VerifyPassword compares a typed password through the same normalization.
 */
#include "accounts/password_hash.h"

#include <gtest/gtest.h>

namespace quorvane::accounts {
namespace {

// Worked cuts: two CJK characters (4 columns) plus 17 letters make 21 columns, so 16 letters
// remain. "a" plus ten CJK characters is 21 columns; the tenth cannot be split, so 19 columns are
// kept.
TEST(PasswordHash, NormalizesByCuttingTwentyColumnsAndFoldingAsciiLetters) {
  struct Case {
    std::string_view password, normalized;
  };
  const Case cases[] = {
      {"MixedCase123", "MIXEDCASE123"},
      {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRST"},
      {"密碼abcdefghijklmnopq", "密碼ABCDEFGHIJKLMNOP"},
      {"a密碼密碼密碼密碼密碼", "A密碼密碼密碼密碼密"},  // the next character would need 21 columns
      {"straße", "STRAßE"},  // only ASCII letters fold, as the Big5 code page does
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizePassword(c.password), c.normalized) << c.password;
}

TEST(PasswordHash, VerifiesWithoutRegardToCaseAndRefusesAnyOtherPassword) {
  const std::string hash = HashPassword("PaSsWoRd7");
  // rfind with position 0 matches only at the start, so this checks the prefix.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  EXPECT_EQ(hash.find("PaSsWoRd7"), std::string::npos);

  struct Case {
    std::string_view typed;
    bool accepted;
  };
  const Case cases[] = {
      {"PaSsWoRd7", true},  {"PASSWORD7", true},   {"password7", true}, {"PaSsWoRd", false},
      {"PaSsWoRd8", false}, {"PaSsWoRd7 ", false}, {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VerifyPassword(hash, c.typed), c.accepted) << c.typed;
}

// Only the first 20 columns matter, so any tail after them is ignored, but 19 letters fall short
// and fail.
TEST(PasswordHash, OnlyTheFirstTwentyColumnsCount) {
  const std::string hash = HashPassword("abcdefghijklmnopqrstUVWXYZ");
  EXPECT_TRUE(VerifyPassword(hash, "ABCDEFGHIJKLMNOPQRST"));
  EXPECT_TRUE(VerifyPassword(hash, "abcdefghijklmnopqrst-anything"));
  EXPECT_FALSE(VerifyPassword(hash, "abcdefghijklmnopqrs"));
}

// Two hashes of the same password must differ. An empty string, a plain word and a cut-off
// argon2id string must all verify as false.
TEST(PasswordHash, SaltsEveryHashAndRejectsMalformedHashes) {
  EXPECT_NE(HashPassword("same"), HashPassword("same"));
  EXPECT_FALSE(VerifyPassword("", "same"));
  EXPECT_FALSE(VerifyPassword("SAME", "same"));
  EXPECT_FALSE(VerifyPassword("$argon2id$v=19$m=19456,t=2,p=1$bad", "same"));
}

}  // namespace
}  // namespace quorvane::accounts
