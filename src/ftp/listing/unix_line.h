#pragma once

#include <chrono>
#include <string>

#include "ftp/listing/list_item.h"

namespace quorvane::ftp {

// True when `date` is on or after the same day number six calendar months
// before `today`; later dates, the future included, are recent.
bool IsRecentDate(std::chrono::year_month_day date, std::chrono::year_month_day today);

// The Unix long-listing line of one entry, e.g.
// "-rw-rw-r--   1 root     root         1234 Mar 05 14:07 REPORT1".
// `with_seconds` is the T switch: the time with seconds and the year, always.
std::string UnixListLine(const TFTPListItem& item, std::chrono::year_month_day today,
                         bool with_seconds);

// The part of an item name after its last "/" or "\".
std::string DisplayName(const std::string& item_name);

}  // namespace quorvane::ftp
