/*
 * Answers SYST, STAT and FEAT. STAT without parameters answers at once, and with parameters it
 * hands over to HandleSTATListing. FEAT lists the listing features only when OnListDirectory is
 * set, matching MLSD and MLST behaving as unknown without it.
 */
#include "ftp/commands/status_commands.h"

#include <string>
#include <vector>

#include "ftp/commands/listing_commands.h"
#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {

namespace {

// "MLST size*;Type*;Modify*;": the facts this server can write, starred
// when the session has them selected.
std::string MlstFeatureLine(MlstFacts selected) {
  // Facts are always written in this order. With size and modify selected: "MLST
  // size*;Type;Modify*;".
  std::string line = "MLST ";
  const auto add = [&](const char* name, MlstFact fact) {
    line += name;
    line += selected.Has(fact) ? "*;" : ";";
  };
  add("size", MlstFact::kSize);
  add("Type", MlstFact::kType);
  add("Modify", MlstFact::kModify);
  return line;
}

}  // namespace

void HandleSYST(TCommand& command) {
  // The disable check comes before the login check, so logged-out clients also get 550.
  if (command.Context.SecurityOptions.DisableSYSTCommand) {
    command.SetReply(550, NotImplementedText("SYST"));
    return;
  }
  if (!RequireLogin(command))
    return;
  command.SetReply(215, "UNIX Type: L8");
}

void HandleSTAT(TCommand& command) {
  // DisableSTATCommand blocks only bare STAT. STAT with a path still lists.
  if (command.Context.SecurityOptions.DisableSTATCommand && command.Params.empty()) {
    command.SetReply(550, NotImplementedText("STAT"));
    return;
  }
  if (!RequireLogin(command))
    return;
  if (command.Params.empty()) {
    command.SetReply(211, "End of Status");
    return;
  }
  HandleSTATListing(command);
}

void HandleSTATDuringTransfer(TCommand& command) {
  if (!RequireLogin(command))
    return;
  // During a transfer, parameters are ignored and only the 211 is given.
  command.SetReply(211, "End of Status");
}

void HandleFEAT(TCommand& command) {
  const TFTPServer& server = command.Server();
  // Decides both the LIST/MLSD/MLST lines and the "STAT -laT" line.
  const bool lists = static_cast<bool>(server.OnListDirectory);
  std::vector<std::string> lines = {"Extensions supported:", "EPRT", "EPSV"};
  if (lists) {
    lines.push_back("LIST -laT");
    lines.push_back("MLSD");
    lines.push_back(MlstFeatureLine(command.Context.MLSFacts));
  }
  lines.push_back("REST STREAM");
  lines.push_back("SITE ZONE");
  lines.push_back("SPSV");
  if (lists)
    lines.push_back("STAT -laT");
  lines.push_back("TVFS");
  lines.push_back("Compliance Level: 20020901 (IETF mlst-16)");
  lines.push_back("End of extentions.");
  // rfIndentMidLines indents the feature lines between the first and last line.
  command.Reply.SetCode(211);
  command.Reply.Text = std::move(lines);
  command.Reply.Format = ReplyFormat::rfIndentMidLines;
}

}  // namespace quorvane::ftp
