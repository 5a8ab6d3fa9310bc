/*
 * Tests the listing formatters. UnixListLine renders one entry as an ls -l style line, and
 * IsRecentDate chooses between its time and year columns. FactListLine writes machine fact lines
 * in UTC at a given offset. TFTPListOutput collects entries through Add and writes them with
 * WriteList, under SwitchLetters and TotalLine, or with WriteFactList in the process time zone.
 * The fixture pins the collation locale, because the expected orders are C collation orders.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ftp/listing/fact_line.h"
#include "ftp/listing/list_output.h"
#include "ftp/listing/unix_line.h"

namespace quorvane::ftp {
namespace {

using namespace std::chrono;

LocalTime At(year_month_day date, hours h, minutes m, seconds s,
             milliseconds ms = milliseconds{0}) {
  return local_days{date} + h + m + s + ms;
}

// Entries are initialised in the order name, size, time, kind; a nullopt time makes FactListLine
// leave out the modify fact.
TFTPListItem File(std::string name, std::int64_t size, std::optional<LocalTime> time) {
  return {std::move(name), size, time, ListItemKind::kFile};
}

TFTPListItem Folder(std::string name, std::int64_t size, std::optional<LocalTime> time) {
  return {std::move(name), size, time, ListItemKind::kDirectory};
}

const LocalTime kMarch5 = At(2024y / March / 5, 14h, 7min, 9s);
// A fixed reference day for the recent-or-old decision, so the results do not depend on the clock.
constexpr year_month_day kToday = 2024y / June / 20;

TEST(UnixListLine, RendersEachEntryKind) {
  struct Case {
    TFTPListItem item;
    bool with_seconds;
    std::string expected;
  };
  // Folders always show size 512 whatever size they carry (8192 included), and owner and group are
  // root. A path with either slash kind keeps only its last component. Recent dates show HH:MM and
  // older ones the year. With with_seconds set, both recent and old entries show HH:MM:SS followed
  // by the year.
  const Case cases[] = {
      {File("REPORT1", 1234, kMarch5), false,
       "-rw-rw-r--   1 root     root         1234 Mar 05 14:07 REPORT1"},
      {Folder("sub", 0, kMarch5), false,
       "drw-rw-r--   1 root     root          512 Mar 05 14:07 sub"},
      {Folder("big", 8192, kMarch5), false,
       "drw-rw-r--   1 root     root          512 Mar 05 14:07 big"},
      {File("OLD.TXT", 123456789, At(2023y / November / 30, 9h, 0min, 0s)), false,
       "-rw-rw-r--   1 root     root     123456789 Nov 30  2023 OLD.TXT"},
      {File("REPORT1", 1234, kMarch5), true,
       "-rw-rw-r--   1 root     root         1234 Mar 05 14:07:09 2024 REPORT1"},
      {File("OLD.TXT", 5, At(2001y / January / 2, 3h, 4min, 5s)), true,
       "-rw-rw-r--   1 root     root            5 Jan 02 03:04:05 2001 OLD.TXT"},
      {File("dir\\inner/name.txt", 1, kMarch5), false,
       "-rw-rw-r--   1 root     root            1 Mar 05 14:07 name.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnixListLine(c.item, kToday, c.with_seconds), c.expected);
}

TEST(IsRecentDate, SixCalendarMonthsBackWithTheSameDayNumber) {
  struct Case {
    year_month_day date;
    year_month_day today;
    bool recent;
  };
  // The cutoff is the same day number six months before today: for 2024-09-15 it is 2024-03-15, so
  // the 15th is recent and the 14th is not. Any date after today also counts as recent.
  const Case cases[] = {
      {2024y / March / 15, 2024y / September / 15, true},
      {2024y / March / 14, 2024y / September / 15, false},
      {2023y / September / 5, 2024y / March / 5, true},
      {2023y / September / 4, 2024y / March / 5, false},
      {2023y / December / 20, 2024y / June / 20, true},
      {2025y / January / 1, 2024y / June / 20, true},  // the future
      // 31 August looks back to "31 February": all of February is old.
      {2024y / February / 29, 2024y / August / 31, false},
      {2024y / March / 1, 2024y / August / 31, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsRecentDate(c.date, c.today), c.recent)
        << int(c.date.year()) << "-" << unsigned(c.date.month()) << "-" << unsigned(c.date.day());
}

TEST(UnixListLine, OldEntryShowsTheYearAndTheFutureShowsTheTime) {
  // For a one-digit size, the date column starts at offset 42, after the fixed-width mode, link,
  // owner, group and size fields.
  EXPECT_EQ(UnixListLine(File("a", 1, At(2023y / December / 19, 10h, 0min, 0s)), kToday, false)
                .substr(42),
            "Dec 19  2023 a");
  EXPECT_EQ(
      UnixListLine(File("a", 1, At(2030y / January / 1, 10h, 30min, 0s)), kToday, false).substr(42),
      "Jan 01 10:30 a");
}

class ListOutputTest : public ::testing::Test {
 protected:
  // The expected orders below are C collation orders, so the collation locale is set before each
  // test instead of depending on the host.
  void SetUp() override { std::setlocale(LC_COLLATE, "C.UTF-8"); }

  // A sub-folder as the file system enumerates it: dot entries, then b, a.
  void FillSubFolder() {
    const LocalTime old = At(2001y / May / 6, 7h, 8min, 9s);
    Add(Folder(".", 0, old));
    Add(Folder("..", 0, old));
    Add(File("b", 2, old));
    Add(File("a", 1, old));
  }
  // Add yields an entry that the given item is then assigned into.
  void Add(const TFTPListItem& item) { listing.Add() = item; }
  // details asks WriteList for the long form; an l switch also gives the long form when details is
  // false.
  std::vector<std::string> List(bool details) {
    std::vector<std::string> lines;
    listing.WriteList(lines, details);
    return lines;
  }

  TFTPListOutput listing;
};

// With TotalLine set and no a switch, the . and .. entries are dropped. The enumerated b, a come
// out as a, b after the total line.
TEST_F(ListOutputTest, LongListingSortsAndHidesDotsWithoutTheASwitch) {
  FillSubFolder();
  listing.TotalLine = true;
  EXPECT_EQ(List(true), (std::vector<std::string>{
                            "total 0",
                            "-rw-rw-r--   1 root     root            1 May 06  2001 a",
                            "-rw-rw-r--   1 root     root            2 May 06  2001 b",
                        }));
}

TEST_F(ListOutputTest, SwitchesSelectDotsAndForm) {
  FillSubFolder();
  listing.TotalLine = true;
  struct Case {
    std::string switches;
    bool details;
    std::vector<std::string> names;  // last word of every line
  };
  // Only each line's last word is compared: the name for entry lines and 0 for the total line. The
  // a switch keeps the dot entries.
  const Case cases[] = {
      {"la", true, {"0", ".", "..", "a", "b"}},
      {"a", false, {".", "..", "a", "b"}},
      {"", false, {"a", "b"}},
      {"l", false, {"0", "a", "b"}},  // NLST -l: the long form, total line included
  };
  for (const Case& c : cases) {
    listing.SwitchLetters = c.switches;
    std::vector<std::string> last_words;
    for (const std::string& line : List(c.details))
      last_words.push_back(line.substr(line.find_last_of(' ') + 1));
    EXPECT_EQ(last_words, c.names) << "switches '" << c.switches << "'";
  }
}

TEST_F(ListOutputTest, FoldersAndFilesSortTogetherAndCaseDuplicatesAreDropped) {
  const LocalTime old = At(2001y / May / 6, 7h, 8min, 9s);
  Add(File("beta", 1, old));
  Add(Folder("Gamma", 0, old));
  Add(File("gamma", 3, old));  // same name as the folder but for case: not listed
  Add(File(".hidden", 1, old));
  Add(Folder("Alpha", 0, old));
  Add(File("Zulu", 1, old));
  // The a switch keeps .hidden. The file gamma differs from the folder Gamma only in case, so only
  // Gamma is listed.
  listing.SwitchLetters = "a";
  // C collation: dot names first, then upper case before lower case.
  EXPECT_EQ(List(false), (std::vector<std::string>{".hidden", "Alpha", "Gamma", "Zulu", "beta"}));
}

TEST_F(ListOutputTest, TotalLineOnlyWhenSwitchedOn) {
  FillSubFolder();
  // Without TotalLine only the two file lines remain, because the dot entries are hidden and no
  // total line is written.
  EXPECT_EQ(List(true).size(), 2u);
}

TEST_F(ListOutputTest, EmptyFolder) {
  // An empty listing still writes the total line in the long form, but nothing in the short form.
  listing.TotalLine = true;
  EXPECT_EQ(List(true), std::vector<std::string>{"total 0"});
  EXPECT_TRUE(List(false).empty());
}

TEST(FactListLine, WritesTheSelectedFactsInFixedOrder) {
  // A fixed UTC+8 offset, so kMarch5's local 14:07:09 becomes 06:07:09 UTC, written as
  // modify=20240305060709.
  const minutes utc_plus_8{480};
  const MlstFacts all = MlstFacts::Default();
  struct Case {
    TFTPListItem item;
    MlstFacts facts;
    std::string expected;
  };
  // Facts come in the order size, type, modify, each ending in a semicolon, then a space and the
  // name. . and .. are typed cdir and pdir. A zero millisecond part is left out, while 250 ms
  // gives .250. With no facts selected the line is the bare name.
  const Case cases[] = {
      {File("REPORT1", 1234, kMarch5), all, "size=1234;type=file;modify=20240305060709; REPORT1"},
      {Folder(".", 0, kMarch5), all, "size=0;type=cdir;modify=20240305060709; ."},
      {Folder("..", 0, kMarch5), all, "size=0;type=pdir;modify=20240305060709; .."},
      {Folder("sub", 0, kMarch5), all, "size=0;type=dir;modify=20240305060709; sub"},
      // Local midnight at UTC+8 is the previous day in UTC.
      {File("x", 1, At(2024y / January / 1, 0h, 0min, 0s, 250ms)), all,
       "size=1;type=file;modify=20231231160000.250; x"},
      {File("notime", 7, std::nullopt), all, "size=7;type=file; notime"},
      {File("REPORT1", 1234, kMarch5), MlstFacts().With(MlstFact::kType), "type=file; REPORT1"},
      {File("REPORT1", 1234, kMarch5), MlstFacts(), "REPORT1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FactListLine(c.item, c.facts, utc_plus_8), c.expected);
}

TEST(WriteFactList, KeepsEnumerationOrderAndUsesTheCurrentZone) {
  // TZ is saved so it can be restored, because WriteFactList takes its offset from the process
  // time zone rather than from a parameter.
  const char* saved = std::getenv("TZ");
  const std::string previous = saved ? saved : "";
  ::setenv("TZ", "XST-8", 1);  // eight hours east of UTC, no daylight saving
  ::tzset();

  TFTPListOutput listing;
  listing.Add() = Folder("..", 0, kMarch5);
  listing.Add() = File("b", 2, kMarch5);
  listing.Add() = File("a", 1, kMarch5);
  // The stale line shows that WriteFactList replaces the vector's contents. The expected lines
  // also show that entries keep the order they were added in, unsorted.
  std::vector<std::string> lines = {"stale"};
  listing.WriteFactList(lines, MlstFacts::Default());

  // The zone is restored before checking, so the change does not leak into later tests.
  if (saved)
    ::setenv("TZ", previous.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();

  EXPECT_EQ(lines, (std::vector<std::string>{
                       "size=0;type=pdir;modify=20240305060709; ..",
                       "size=2;type=file;modify=20240305060709; b",
                       "size=1;type=file;modify=20240305060709; a",
                   }));
}

}  // namespace
}  // namespace quorvane::ftp
