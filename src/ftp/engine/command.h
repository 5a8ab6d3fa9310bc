#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ftp/engine/command_handler.h"
#include "ftp/engine/reply.h"

namespace quorvane::ftp {

class TFTPServer;
class TFTPServerContext;

// One command line being executed: the matching table entry, the parameters
// and the reply under construction. Lives for the duration of one line.
class TCommand {
 public:
  TCommand(const TCommandHandler& handler, TFTPServerContext& context, std::string_view raw_line,
           std::string_view unparsed_params);
  TCommand(const TCommand&) = delete;
  TCommand& operator=(const TCommand&) = delete;

  const TCommandHandler& CommandHandler;
  bool Disconnect;
  std::vector<std::string> Params;
  // The engine still has to send Reply; a handler that writes its own reply
  // clears it (SendReply does).
  bool PerformReply = true;
  const std::string RawLine;
  TReplyFTP Reply;
  std::vector<std::string> Response;
  TFTPServerContext& Context;
  const std::string UnparsedParams;

  TFTPServer& Server() const;
  // Sets Reply to `code` and `text` (split into lines).
  void SetReply(int code, std::string_view text) { Reply.SetReply(code, text); }
  // Completes, formats and writes Reply now, and clears PerformReply.
  void SendReply();
};

// Splits a parameter string at every `delimiter`, dropping empty pieces.
std::vector<std::string> SplitParams(std::string_view params, char delimiter);

// `text` without the white space around it.
std::string_view TrimBlanks(std::string_view text);

// True when the session is logged in; otherwise sets the reply to
// 530 "Not logged in." and returns false.
bool RequireLogin(TCommand& command);

// "\"<word>\" Command not implemented." for the reply of a command this
// server does not carry out.
std::string NotImplementedText(std::string_view command_word);

}  // namespace quorvane::ftp
