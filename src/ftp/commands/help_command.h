#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ftp {

class TCommand;
class TFTPServer;

// HELP: the command list, or the help text of one command.
void HandleHELP(TCommand& command);

// The column layout of a help list: rows of four spaces and fields of ten
// characters, each row ending in CR.
std::string HelpListing(const std::vector<std::string>& entries);

// Whether HELP lists `command` on this server (some commands are only listed
// when the hooks or TLS they need are there).
bool HelpVisibility(const TFTPServer& server, std::string_view command);
// The "unimplemented" line HELP shows for `command` when the hook it needs
// is missing, or "" when the command is implemented.
std::string UnimplementedText(const TFTPServer& server, std::string_view command);

}  // namespace quorvane::ftp
