#include "accounts/user_name_match.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace quorvane::accounts {
namespace {

// Pins LC_CTYPE for one test and puts the previous setting back.
class PinnedCharacterLocale {
 public:
  explicit PinnedCharacterLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    pinned_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~PinnedCharacterLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
  bool Pinned() const { return pinned_; }

 private:
  std::string previous_;
  bool pinned_ = false;
};

TEST(SameUserName, ComparesWholeNamesWithoutRegardToCase) {
  const PinnedCharacterLocale locale("C.UTF-8");
  ASSERT_TRUE(locale.Pinned());
  struct Case {
    std::string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {"alice", "ALICE", true},       {"Alice", "aLICE", true},
      {"alice", "alic", false},       {"alic", "alice", false},
      {"alice", "alice ", false},     {"", "", true},
      {"管理員", "管理員", true},     {"管理員", "管理", false},
      {"ΣΟΦΙΑ", "σοφια", true},        // letters beyond ASCII fold as the locale says
      {"\xFF\xFE", "\xFF\xFE", true},  // bytes that are not UTF-8 match only themselves
      {"\xFF", "\xFE", false},        {"\xC3\xA9", "\xC3", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameUserName(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace quorvane::accounts
