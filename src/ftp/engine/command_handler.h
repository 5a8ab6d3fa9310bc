#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftp/engine/reply.h"

namespace quorvane::ftp {

class TCommand;

// One entry of a command table: the command word, what it replies by default
// and on failure, its help text, and the routine that runs it.
struct TCommandHandler {
  char CmdDelimiter = ' ';
  std::string Command;
  std::vector<std::string> Description;  // help text, one entry per line
  bool Disconnect = false;               // close the connection after the reply
  bool Enabled = true;
  TReplyFTP ExceptionReply;  // used when OnCommand throws; no code: the server's
  std::string HelpSuperScript;
  bool HelpVisible = true;
  TReplyFTP NormalReply{200, ""};
  std::function<void(TCommand&)> OnCommand;
  char ParamDelimiter = ' ';
  bool ParseParams = true;
  std::vector<std::string> Response;

  // The parameter string when `line` invokes this entry: the whole line equals
  // Command, or begins with Command and CmdDelimiter (letter case ignored).
  std::optional<std::string_view> Match(std::string_view line) const;
};

// A command table, tried in registration order. Entries never move, so
// references to them stay valid while more are added.
class TCommandHandlers {
 public:
  TCommandHandler& Add(std::string command);
  // The first entry whose command word equals `command`, letter case ignored.
  const TCommandHandler* Find(std::string_view command) const;

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::deque<TCommandHandler> entries_;
};

// ASCII letters compared without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// ASCII letters upper-cased; other bytes (UTF-8 included) kept.
std::string ToUpperAscii(std::string_view text);

}  // namespace quorvane::ftp
