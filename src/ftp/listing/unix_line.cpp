/*
 * Renders the Unix long-listing line for one item, with fixed permission, link, owner and group
 * columns, and supplies DisplayName, which the fact listing shares. UnixListLine splits the item's
 * local time into a date and a time of day. IsRecentDate then decides whether the last column
 * shows the time or the year.
 */
#include "ftp/listing/unix_line.h"

#include <array>
#include <cstdio>
#include <tuple>

namespace quorvane::ftp {
namespace {

using namespace std::chrono;

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Folders show this size whatever their stored size.
constexpr long long kDirectorySize = 512;

// Compared as (year, month, day) numbers: the threshold may name a day its
// month lacks (31 August gives 31 February), which still orders correctly.
auto DateKey(int year, unsigned month, unsigned day) {
  return std::make_tuple(year, month, day);
}

}  // namespace

bool IsRecentDate(year_month_day date, year_month_day today) {
  const int year = int(today.year());
  const unsigned month = unsigned(today.month());
  // Example: today 2024-08-31 gives the threshold (2024, 2, 31), so 2024-02-29 is old and
  // 2024-03-01 is recent; today 2024-03-15 gives (2023, 9, 15).
  const auto threshold = month <= 6 ? DateKey(year - 1, month + 6, unsigned(today.day()))
                                    : DateKey(year, month - 6, unsigned(today.day()));
  return DateKey(int(date.year()), unsigned(date.month()), unsigned(date.day())) >= threshold;
}

std::string DisplayName(const std::string& item_name) {
  const auto separator = item_name.find_last_of("/\\");
  // A name ending in a separator yields an empty name; a name with no separator is returned whole.
  return separator == std::string::npos ? item_name : item_name.substr(separator + 1);
}

std::string UnixListLine(const TFTPListItem& item, year_month_day today, bool with_seconds) {
  // An item without a time shows the start of the epoch.
  const LocalTime time = item.ModifiedTime.value_or(LocalTime{});
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{time - day};
  const bool directory = item.ItemKind == ListItemKind::kDirectory;
  // Folders always show 512, whatever ItemSize holds.
  const long long size = directory ? kDirectorySize : static_cast<long long>(item.ItemSize);

  char head[96];
  std::snprintf(head, sizeof head, "%crw-rw-r-- %3d %-8s %-8s %8lld %s %02u", directory ? 'd' : '-',
                1, "root", "root", size, kMonthNames[unsigned(date.month()) - 1],
                unsigned(date.day()));
  char tail[32];
  const auto hours = static_cast<int>(clock.hours().count());
  const auto minutes = static_cast<int>(clock.minutes().count());
  if (with_seconds) {
    std::snprintf(tail, sizeof tail, " %02d:%02d:%02d %04d", hours, minutes,
                  static_cast<int>(clock.seconds().count()), int(date.year()));
  } else if (IsRecentDate(date, today)) {
    std::snprintf(tail, sizeof tail, " %02d:%02d", hours, minutes);
  } else {
    // The two spaces before the year make "  2024" as wide as " 14:07", so the name column stays
    // aligned.
    std::snprintf(tail, sizeof tail, "  %04d", int(date.year()));
  }
  return std::string(head) + tail + " " + DisplayName(item.ItemName);
}

}  // namespace quorvane::ftp
