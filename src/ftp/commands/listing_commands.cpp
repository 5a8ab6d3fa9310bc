/*
 * Serves the directory-listing commands LIST, NLST, MLSD, MLST and STAT with a path. Each handler
 * resolves its parameter against the session's current directory with JoinPath and asks
 * ListingStep for rendered lines. ListingStep calls the application's OnListDirectory hook and
 * writes long lines, names or MLST facts. LIST, NLST and MLSD put the lines on the session's
 * prepared data channel and run the transfer through RunSessionTransfer after a 125 reply. MLST
 * and STAT answer on the control connection instead. A listing failure on a data-channel command
 * closes that channel before the error propagates.
 */
#include "ftp/commands/listing_commands.h"

#include <memory>
#include <string_view>
#include <utility>

#include "ftp/commands/data_port_commands.h"
#include "ftp/commands/path_helpers.h"
#include "ftp/commands/session_transfer.h"
#include "ftp/data/data_channel.h"
#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"
#include "ftp/listing/list_output.h"

namespace quorvane::ftp {
namespace {

struct SwitchesAndPath {
  std::string switches;  // leading "-" included; empty when none
  std::string path;
};

// "-la sub" gives the switch word "-la" and the path "sub"; without a
// leading "-" the whole parameter is the path.
SwitchesAndPath SplitSwitches(const std::string& parameter) {
  // Only the first space separates, so "-l my dir" gives the path "my dir". A bare "-la" gives an
  // empty path, which JoinPath resolves to the current directory.
  if (!parameter.starts_with('-'))
    return {"", parameter};
  const auto blank = parameter.find(' ');
  if (blank == std::string::npos)
    return {parameter, ""};
  return {parameter.substr(0, blank), parameter.substr(blank + 1)};
}

// Puts the lines on the session's channel and runs the transfer after the
// preliminary 125 reply.
void SendListing(TCommand& command, std::vector<std::string> lines,
                 const std::string& preliminary_text) {
  // Both callers check that the session has a data channel before they get here.
  TDataChannel& channel = *command.Context.DataChannel;
  channel.Operation = TransferOperation::kSend;
  channel.Payload = std::move(lines);
  channel.OKReply = {226, "Closing data connection."};
  channel.ErrorReply = {426, "Data connection closed abnormally."};
  // The 125 reply has to be on the wire before RunSessionTransfer runs, which expects its
  // preliminary reply already sent.
  command.SetReply(125, preliminary_text);
  command.SendReply();
  RunSessionTransfer(command);
}

// A listing error discards the data channel; the command's error reply
// carries the message.
std::vector<std::string> ListForTransfer(TCommand& command, const std::string& path,
                                         const std::string& switches) {
  try {
    // The command word comes from the handler table, so an NLST served by HandleLIST is rendered
    // as names rather than long lines.
    return ListingStep(command.Context, path, switches, command.CommandHandler.Command);
  } catch (...) {
    CloseDataChannel(command.Context);
    throw;
  }
}

// Used when there is no listing hook, so MLSD and MLST look like unrecognised commands. The
// syntax-error reply stands in for the command's own reply, so the usual reply is switched off.
void ReplyAsUnknown(TCommand& command) {
  command.Server().ReplySyntaxError(command.Context, command.RawLine);
  command.PerformReply = false;
}

}  // namespace

std::vector<std::string> ListingStep(TFTPServerContext& session, const std::string& path,
                                     const std::string& switches, const std::string& command_word) {
  const auto& hook = session.Server.OnListDirectory;
  if (!hook)
    throw EFTPServerNoOnListDirectory();
  TFTPListOutput listing;
  // Only l, a and T are kept, always in that order: "-Tal" gives "laT", and "-R" gives nothing.
  // The hook still receives the raw switch word.
  for (const char letter : {'l', 'a', 'T'}) {
    if (switches.find(letter) != std::string::npos)
      listing.SwitchLetters += letter;
  }
  listing.TotalLine = true;
  hook(session, path, listing, command_word, switches);
  std::vector<std::string> lines;
  // MLSD and MLST write the facts chosen with OPTS MLST. Any other word writes list lines, and
  // only "LIST" asks for the long form.
  if (command_word == "MLSD" || command_word == "MLST")
    listing.WriteFactList(lines, session.MLSFacts);
  else
    listing.WriteList(lines, command_word == "LIST");
  return lines;
}

void HandleLIST(TCommand& command) {
  if (!RequireLogin(command))
    return;
  TFTPServerContext& session = command.Context;
  // DataPortDenied is set through SessionTransferControl::DenyDataPort during a transfer, and it
  // refuses later listings here.
  if (session.DataPortDenied || !session.DataChannel) {
    command.SetReply(425, "Can't open data connection.");
    return;
  }
  const SwitchesAndPath parameter = SplitSwitches(command.UnparsedParams);
  const std::string path = JoinPath(session, parameter.path);
  std::vector<std::string> lines = ListForTransfer(command, path, parameter.switches);
  // Only the preliminary text depends on this, and "NLST -l" gets the /bin/ls wording.
  const bool names_only = command.CommandHandler.Command == "NLST" && parameter.switches.empty();
  SendListing(command, std::move(lines),
              names_only ? "Opening ASCII mode data connection for file list."
                         : "Opening ASCII mode data connection for /bin/ls.");
}

void HandleMLSD(TCommand& command) {
  // The hook check comes before the login check, so without a hook even a logged-out client sees
  // MLSD as unknown.
  if (!command.Server().OnListDirectory) {
    ReplyAsUnknown(command);
    return;
  }
  if (!RequireLogin(command))
    return;
  if (!command.Context.DataChannel) {
    command.SetReply(425, "Can't open data connection.");
    return;
  }
  const std::string path = JoinPath(command.Context, command.UnparsedParams);
  SendListing(command, ListForTransfer(command, path, ""),
              "File status okay; about to open data connection.");
}

void HandleMLST(TCommand& command) {
  if (!command.Server().OnListDirectory) {
    ReplyAsUnknown(command);
    return;
  }
  if (!RequireLogin(command))
    return;
  const std::string path = JoinPath(command.Context, command.UnparsedParams);
  // No data channel is involved, so a listing error propagates with no channel to close.
  std::vector<std::string> lines = ListingStep(command.Context, path, "", "MLST");
  // Gives the "Begin" and "End" framing lines. rfIndentMidLines indents the fact lines between
  // them.
  lines.insert(lines.begin(), "Begin");
  lines.push_back("End");
  command.Reply.SetCode(250);
  command.Reply.Text = std::move(lines);
  command.Reply.Format = ReplyFormat::rfIndentMidLines;
}

void HandleSTATListing(TCommand& command) {
  TFTPServerContext& session = command.Context;
  const SwitchesAndPath parameter = SplitSwitches(command.UnparsedParams);
  // The first line goes out before the listing is asked for, so a listing
  // error after it ends the session (the command has answered already).
  session.Connection.WriteLines({"213-File status okay; about to open data connection."});
  // The lines are written straight to the connection, so the automatic reply is off and the
  // closing 213 is sent explicitly below.
  command.PerformReply = false;
  session.Connection.WriteLines(
      ListingStep(session, JoinPath(session, parameter.path), parameter.switches, "LIST"));
  command.SetReply(213, "End of Status");
  command.SendReply();
}

}  // namespace quorvane::ftp
