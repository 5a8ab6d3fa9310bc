/*
 * Builds one MLSx fact line for a listing item. FactListLine takes the item's display name and
 * appends the selected facts in a fixed order (size, type, modify), each closed by ";", then a
 * space and the name. TypeFact classifies the entry, and UtcTimeFact renders its local time in
 * UTC.
 */
#include "ftp/listing/fact_line.h"

#include <cstdio>

#include "ftp/listing/unix_line.h"

namespace quorvane::ftp {
namespace {

using namespace std::chrono;

std::string TypeFact(const TFTPListItem& item, const std::string& name) {
  // Files are always "file", even one named "." or "..", so only folders can become cdir or pdir.
  if (item.ItemKind == ListItemKind::kFile)
    return "file";
  if (name == ".")
    return "cdir";
  if (name == "..")
    return "pdir";
  return "dir";
}

// YYYYMMDDHHMMSS, then ".mmm" when the milliseconds are not 0.
std::string UtcTimeFact(LocalTime local, minutes utc_offset) {
  // Local time minus the offset gives UTC: 07:07:09 local at an offset of +60 minutes becomes
  // 06:07:09.
  const auto utc = sys_time<milliseconds>{local.time_since_epoch() - utc_offset};
  const auto day = floor<days>(utc);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{utc - day};
  char text[32];
  int length = std::snprintf(
      text, sizeof text, "%04d%02u%02u%02d%02d%02d", int(date.year()), unsigned(date.month()),
      unsigned(date.day()), static_cast<int>(clock.hours().count()),
      static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  // 250 ms adds ".250" and a whole second adds nothing, so the text is 14 or 18 characters, well
  // inside the 32-byte buffer.
  if (const auto millis = clock.subseconds().count(); millis != 0)
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
  return text;
}

}  // namespace

std::string FactListLine(const TFTPListItem& item, MlstFacts facts, minutes utc_offset) {
  const std::string name = DisplayName(item.ItemName);
  // With no facts selected the line is the bare name, without the leading space.
  if (facts.Empty())
    return name;
  std::string line;
  if (facts.Has(MlstFact::kSize))
    line += "size=" + std::to_string(item.ItemSize) + ";";
  if (facts.Has(MlstFact::kType))
    line += "type=" + TypeFact(item, name) + ";";
  // An item with no time leaves out the modify fact even when it is selected.
  if (facts.Has(MlstFact::kModify) && item.ModifiedTime)
    line += "modify=" + UtcTimeFact(*item.ModifiedTime, utc_offset) + ";";
  return line + " " + name;
}

}  // namespace quorvane::ftp
