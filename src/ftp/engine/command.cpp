/*
 * Builds the record that one command line is handled through, and the helpers that handlers share:
 * parameter splitting, trimming, the login check and the not-implemented text. Server() and
 * SendReply() go back through the session's server, so a handler can send its reply before it
 * returns.
 */
#include "ftp/engine/command.h"

#include <cctype>

#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {

TCommand::TCommand(const TCommandHandler& handler, TFTPServerContext& context,
                   std::string_view raw_line, std::string_view unparsed_params)
    : CommandHandler(handler),
      Disconnect(handler.Disconnect),
      RawLine(raw_line),
      Context(context),
      UnparsedParams(unparsed_params) {
  // Without ParseParams, Params stays empty and the handler reads UnparsedParams itself.
  if (handler.ParseParams)
    Params = SplitParams(UnparsedParams, handler.ParamDelimiter);
}

TFTPServer& TCommand::Server() const {
  return Context.Server;
}

void TCommand::SendReply() {
  Server().SendReply(*this);
}

std::string_view TrimBlanks(std::string_view text) {
  // The cast to unsigned char keeps bytes above 127 valid input for std::isspace.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::vector<std::string> SplitParams(std::string_view params, char delimiter) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= params.size()) {
    // When no delimiter is left, find returns npos and min turns it into the size, so the last
    // piece still ends at the string's end. With ' ' and "a  b": "a", then an empty piece that is
    // skipped, then "b"; start 5 ends the loop.
    const std::size_t end = std::min(params.find(delimiter, start), params.size());
    if (end > start)
      words.emplace_back(params.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

bool RequireLogin(TCommand& command) {
  if (command.Context.Authenticated)
    return true;
  command.SetReply(530, "Not logged in.");
  return false;
}

std::string NotImplementedText(std::string_view command_word) {
  return "\"" + std::string(command_word) + "\" Command not implemented.";
}

}  // namespace quorvane::ftp
