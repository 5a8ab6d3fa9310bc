#pragma once

#include <chrono>
#include <string>

#include "ftp/listing/list_item.h"
#include "ftp/listing/mlst_facts.h"

namespace quorvane::ftp {

// The machine-listing line of one entry with the selected facts, e.g.
// "size=1234;type=file;modify=20240305060709; REPORT1". Times are converted to
// UTC by subtracting `utc_offset`, the current offset of local time.
std::string FactListLine(const TFTPListItem& item, MlstFacts facts,
                         std::chrono::minutes utc_offset);

}  // namespace quorvane::ftp
