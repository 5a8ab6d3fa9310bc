#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::ftp {

using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

enum class ListItemKind { kDirectory = 0, kFile = 1 };

// One directory entry, as the listing hook fills it.
struct TFTPListItem {
  // The entry's name; only the part after the last "/" or "\" is shown.
  std::string ItemName;
  std::int64_t ItemSize = 0;  // folders: 0
  // Last modification, in local time; none when the hook gives no time.
  std::optional<LocalTime> ModifiedTime;
  ListItemKind ItemKind = ListItemKind::kFile;
};

}  // namespace quorvane::ftp
