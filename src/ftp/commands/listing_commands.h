#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::ftp {

class TCommand;
class TFTPServerContext;

// Raised when a listing is asked for and the application lists nothing.
class EFTPServerNoOnListDirectory : public std::runtime_error {
 public:
  EFTPServerNoOnListDirectory() : std::runtime_error("No OnListDirectory event found!") {}
};

// Asks the application to list `path` and renders the result for
// `command_word` (LIST, NLST, MLSD, MLST): long lines, names or facts.
std::vector<std::string> ListingStep(TFTPServerContext& session, const std::string& path,
                                     const std::string& switches, const std::string& command_word);

void HandleLIST(TCommand& command);  // also NLST
void HandleMLSD(TCommand& command);
void HandleMLST(TCommand& command);
// STAT with a path: the listing of that path in the LIST form, framed by 213
// lines. Called by STAT after its login check.
void HandleSTATListing(TCommand& command);

}  // namespace quorvane::ftp
