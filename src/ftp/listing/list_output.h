#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ftp/listing/list_item.h"
#include "ftp/listing/mlst_facts.h"

namespace quorvane::ftp {

// The listing collection a listing command hands to the list hook, and the
// three text forms it renders: Unix long lines, names only, and MLSx facts.
class TFTPListOutput {
 public:
  // The only output style this server produces.
  enum class Style { kUnix };

  // Appends an empty item (a file of size 0 with no time) for the hook to fill.
  // The reference stays valid while further items are added.
  TFTPListItem& Add();
  const std::deque<TFTPListItem>& Items() const { return items_; }

  Style OutputStyle = Style::kUnix;
  // A subset of "l", "a" and "T" taken from the client's switches.
  std::string SwitchLetters;
  // Begin long listings with the "total" line.
  bool TotalLine = false;

  // Appends the listing: long form when `details` or the l switch is given,
  // names only otherwise. Folders and files are sorted together; "." and ".."
  // only appear with the a switch.
  void WriteList(std::vector<std::string>& lines, bool details) const;
  // Replaces `lines` by one fact line per item, in the order the items were
  // added. Throws std::runtime_error when the time zone cannot be read.
  void WriteFactList(std::vector<std::string>& lines, MlstFacts facts) const;

 private:
  bool HasSwitch(char letter) const;

  std::deque<TFTPListItem> items_;
};

}  // namespace quorvane::ftp
