/*
 * Checks the log-line helpers. LogStamp turns a time_t into a fifteen-character stamp in local
 * time. SessionLine pads its fields to fixed columns measured in Big5 width and never cuts
 * anything.
 */
#include "app/log_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace quorvane::app {
namespace {

TEST(LogLineTest, StampIsFifteenCharactersOfLocalTime) {
  ::setenv("TZ", "Asia/Taipei", 1);
  ::tzset();
  std::tm utc{};
  utc.tm_year = 2024 - 1900;
  utc.tm_mon = 2;
  utc.tm_mday = 5;
  utc.tm_hour = 6;  // 14:07:09 in Taipei (UTC+8)
  utc.tm_min = 7;
  utc.tm_sec = 9;
  EXPECT_EQ(LogStamp(::timegm(&utc)), "240305-140709  ");
  ::unsetenv("TZ");
  ::tzset();
}

TEST(LogLineTest, SessionLinePadsByBig5WidthAndNeverCuts) {
  const std::string stamp = "240305-140709  ";
  struct Case {
    const char* who;
    std::string what;
    std::string expected;
  };
  const std::string long_path = "/srv/FTPInput/" + std::string(90, 'p');
  // The name field pads to 10 columns and the message field to 80, with each Chinese character
  // counting 2. So 使用者 is 6 wide plus 4 spaces, and 連線 is 4 wide plus 76. An 11-character address
  // or a message longer than 80 stays whole.
  const Case cases[] = {
      {"192.168.1.5", "連線", stamp + "192.168.1.5 連線" + std::string(76, ' ') + " :"},
      {"ab", "CHG   :/srv/FTPInput/",
       stamp + "ab" + std::string(8, ' ') + " CHG   :/srv/FTPInput/" + std::string(59, ' ') + " :"},
      {"使用者", "List  :x",
       stamp + "使用者" + std::string(4, ' ') + " List  :x" + std::string(72, ' ') + " :"},
      {"bob", "Sto   :" + long_path, stamp + "bob       " + " Sto   :" + long_path + " :"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SessionLine(stamp, c.who, c.what), c.expected) << c.who;
}

}  // namespace
}  // namespace quorvane::app
