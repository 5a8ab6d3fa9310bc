/*
 * Collects the items a list hook fills and turns them into listing text. WriteList drops dot
 * entries unless the a switch is set, drops names that differ only by letter case, sorts what is
 * left, and emits either bare names or Unix long lines. WriteFactList emits one MLSx line per item
 * with no filtering, deduplication or sorting. Both only read the switches and the item store, so
 * either can run after the hook has added its items.
 */
#include "ftp/listing/list_output.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "ftp/listing/fact_line.h"
#include "ftp/listing/unix_line.h"
#include "platform/utc_offset.h"

namespace quorvane::ftp {
namespace {

using namespace std::chrono;

bool IsDotEntry(const std::string& name) {
  return name == "." || name == "..";
}

std::string FoldCase(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Dot names first, "." before "..", otherwise the locale's case-sensitive
// collation.
bool ListsBefore(const TFTPListItem* a, const TFTPListItem* b) {
  const std::string name_a = DisplayName(a->ItemName);
  const std::string name_b = DisplayName(b->ItemName);
  // Any name starting with "." counts here, so ".profile" sorts ahead of ordinary names, not only
  // "." and "..".
  const bool dot_a = name_a.starts_with('.');
  const bool dot_b = name_b.starts_with('.');
  if (dot_a != dot_b)
    return dot_a;
  if (name_a == "." && name_b == "..")
    return true;
  if (name_a == ".." && name_b == ".")
    return false;
  // strcoll follows the LC_COLLATE category of the current locale.
  return std::strcoll(name_a.c_str(), name_b.c_str()) < 0;
}

year_month_day LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return year{local.tm_year + 1900} / month{unsigned(local.tm_mon + 1)} /
         day{unsigned(local.tm_mday)};
}

}  // namespace

TFTPListItem& TFTPListOutput::Add() {
  // The store is a deque, whose emplace_back keeps references to earlier items valid.
  return items_.emplace_back();
}

bool TFTPListOutput::HasSwitch(char letter) const {
  return SwitchLetters.find(letter) != std::string::npos;
}

void TFTPListOutput::WriteList(std::vector<std::string>& lines, bool details) const {
  const bool show_dots = HasSwitch('a');
  std::vector<const TFTPListItem*> entries;
  std::unordered_set<std::string> taken;
  // Folders are scanned first, so when a folder and a file share a name ignoring case, e.g. "Docs"
  // and "docs", the folder is kept and the file is dropped.
  for (const ListItemKind kind : {ListItemKind::kDirectory, ListItemKind::kFile}) {
    for (const TFTPListItem& item : items_) {
      const std::string name = DisplayName(item.ItemName);
      if (item.ItemKind != kind || (IsDotEntry(name) && !show_dots))
        continue;
      if (taken.insert(FoldCase(name)).second)
        entries.push_back(&item);
    }
  }
  // Stable, so entries the collation ranks equal keep the folders-then-files order of the scan.
  std::stable_sort(entries.begin(), entries.end(), ListsBefore);

  if (!details && !HasSwitch('l')) {
    for (const TFTPListItem* entry : entries)
      lines.push_back(DisplayName(entry->ItemName));
    return;
  }
  // Block counts are never known here, so the total is always 0.
  if (TotalLine)
    lines.push_back("total 0");
  // Today is read once, so every line is judged against the same date.
  const year_month_day today = LocalToday();
  const bool with_seconds = HasSwitch('T');
  for (const TFTPListItem* entry : entries)
    lines.push_back(UnixListLine(*entry, today, with_seconds));
}

void TFTPListOutput::WriteFactList(std::vector<std::string>& lines, MlstFacts facts) const {
  // Any earlier contents of lines are discarded.
  lines.clear();
  // Read once for the whole listing, so every line uses the same offset.
  const minutes utc_offset = platform::CurrentUtcOffset();
  for (const TFTPListItem& item : items_)
    lines.push_back(FactListLine(item, facts, utc_offset));
}

}  // namespace quorvane::ftp
