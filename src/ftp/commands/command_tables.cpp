// The command tables: every command word with its reply codes, help text
// and routine.
#include "ftp/commands/command_tables.h"

#include <initializer_list>
#include <string>

#include "ftp/commands/data_port_commands.h"
#include "ftp/commands/directory_commands.h"
#include "ftp/commands/file_refusals.h"
#include "ftp/commands/help_command.h"
#include "ftp/commands/listing_commands.h"
#include "ftp/commands/login_commands.h"
#include "ftp/commands/opts_commands.h"
#include "ftp/commands/security_commands.h"
#include "ftp/commands/site_commands.h"
#include "ftp/commands/status_commands.h"
#include "ftp/commands/transfer_commands.h"
#include "ftp/commands/transfer_parameter_commands.h"
#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"

namespace quorvane::ftp {

namespace {

using Routine = void (*)(TCommand&);

// The routine (or none), the ExceptionReply code (0: the server's applies)
// and the help lines of one entry; the rest is set on the returned entry.
TCommandHandler& Add(TCommandHandlers& table, std::string command, Routine routine,
                     int exception_code, std::initializer_list<const char*> help) {
  TCommandHandler& entry = table.Add(std::move(command));
  if (routine != nullptr)
    entry.OnCommand = routine;
  if (exception_code != 0)
    entry.ExceptionReply.SetCode(exception_code);
  for (const char* line : help)
    entry.Description.emplace_back(line);
  return entry;
}

// A command with no routine whose fixed reply is 502 "not implemented",
// marked "*" in the HELP list.
void AddNotImplemented(TCommandHandlers& table, const std::string& command, const char* help) {
  TCommandHandler& entry = Add(table, command, nullptr, 0, {help});
  entry.NormalReply.SetReply(502, NotImplementedText(command));
  entry.HelpSuperScript = "*";
}

void RegisterMainTable(TCommandHandlers& table) {
  Add(table, "USER", HandleUSER, 0, {"Syntax: USER <sp> username"});
  Add(table, "PASS", HandlePASS, 0, {"Syntax: PASS <sp> password"});
  AddNotImplemented(table, "ACCT", "ACCT        (specify account); unimplemented.");
  Add(table, "CWD", HandleCWD, 550, {"Syntax: CWD [ <sp> directory-name ]"});
  Add(table, "CDUP", HandleCDUP, 550, {"Syntax: CDUP (change to parent directory)"});
  AddNotImplemented(table, "SMNT", "SMNT        (structure mount); unimplemented.");
  TCommandHandler& quit = Add(table, "QUIT", nullptr, 0, {"Syntax: QUIT (terminate service)"});
  quit.NormalReply.SetReply(221, "Goodbye.");
  quit.Disconnect = true;
  Add(table, "REIN", HandleREIN, 0, {"Syntax: REIN (reinitialize server state)"});
  Add(table, "PORT", HandlePORT, 0, {"Syntax: PORT <sp> b0, b1, b2, b3, b4"});
  Add(table, "PASV", HandlePASV, 0, {"Syntax: PASV (set server in passive mode)"});
  Add(table, "P@SW", HandlePASV, 0, {}).HelpVisible = false;
  Add(table, "TYPE", HandleTYPE, 0, {"Syntax: TYPE <sp> [ A | E | I | L ]"});
  Add(table, "STRU", HandleSTRU, 0, {"Syntax: STRU (specify file structure)"});
  Add(table, "MODE", HandleMODE, 501, {"Syntax: MODE (specify transfer mode)"});
  Add(table, "RETR", HandleRETR, 550, {"Syntax: RETR <sp> file-name"});
  Add(table, "STOR", HandleSTOR, 551, {"Syntax: STOR <sp> file-name"});
  Add(table, "STOU", HandleSTOU, 551, {"Syntax: STOU <sp> file-name"});
  Add(table, "APPE", HandleAPPE, 550, {"Syntax: APPE <sp> file-name"});
  Add(table, "ALLO", HandleALLO, 550, {"Syntax: ALLO allocate storage (vacuously)"});
  Add(table, "REST", HandleREST, 550, {"Syntax: REST (restart command)"});
  Add(table, "RNFR", RefuseNotImplementedAfterLogin, 550, {"Syntax: RNFR <sp> file-name"});
  Add(table, "RNTO", RefuseNotImplementedAfterLogin, 550, {"Syntax: RNTO <sp> file-name"});
  Add(table, "ABOR", HandleABOR, 550, {"Syntax: ABOR (abort operation)"});
  Add(table, "DELE", RefuseDELE, 550, {"Syntax: DELE <sp> file-name"});
  Add(table, "RMD", HandleMakeOrRemoveDirectory, 550, {"Syntax: RMD <sp> path-name"});
  Add(table, "MKD", HandleMakeOrRemoveDirectory, 550, {"Syntax: MKD <sp> path-name"});
  Add(table, "PWD", HandlePWD, 550, {"Syntax: PWD (return current directory)"});
  Add(table, "LIST", HandleLIST, 450, {"Syntax: LIST [ <sp> path-name ]"});
  Add(table, "NLST", HandleLIST, 450, {"Syntax: NLST [ <sp> path-name ]"});
  Add(table, "SITE", HandleSITE, 501, {});
  Add(table, "SYST", HandleSYST, 501, {"Syntax: SYST (get type of operating system)"});
  Add(table, "STAT", HandleSTAT, 450, {"Syntax: STAT [ <sp> path-name ]"});
  Add(table, "NOOP", nullptr, 550, {"Syntax: NOOP"})
      .NormalReply.SetReply(200, "NOOP Command successful.");
  Add(table, "XMKD", HandleMakeOrRemoveDirectory, 551, {"Syntax: XMKD <sp> path-name"});
  Add(table, "XCWD", HandleCWD, 550, {"Syntax: XCWD [ <sp> directory-name ]"});
  Add(table, "XRMD", HandleMakeOrRemoveDirectory, 551, {"Syntax: XRMD <sp> path-name"});
  Add(table, "XPWD", HandlePWD, 502, {"Syntax: PWD (return current directory)"});
  Add(table, "XCUP", HandleCDUP, 551, {"Syntax: XCUP (change to parent directory)"});
  Add(table, "FEAT", HandleFEAT, 501, {"Syntax: FEAT (returns feature list)"});
  Add(table, "OPTS", HandleOPTS, 501, {"Syntax: OPTS <sp> command [<sp> options]"});
  Add(table, "SIZE", RefuseAsUnknownAfterLogin, 550, {"Syntax: SIZE <sp> path-name"});
  Add(table, "EPSV", HandleEPSV, 501, {"Syntax: EPSV (returns port |||port|)"});
  Add(table, "EPRT", HandleEPRT, 501, {"Syntax: EPRT <sp> |proto|addr|port|"});
  Add(table, "MDTM", RefuseAsUnknown, 550, {"Syntax: MDTM <sp> path-name"});
  Add(table, "AUTH", HandleRefusedSecurityCommand, 501, {"Syntax: AUTH <sp> mechanism-name"});
  Add(table, "PBSZ", HandleRefusedSecurityCommand, 501,
      {"Syntax: PBSZ <sp> protection buffer size"});
  Add(table, "PROT", HandlePROT, 501, {"Syntax: PROT <sp> protection code"});
  Add(table, "CCC", HandleRefusedSecurityCommand, 0, {"Syntax: CCC (clear command channel)"});
  Add(table, "MIC", HandleRefusedSecurityCommand, 0,
      {"MIC         (integrity protected command); unimplemented."})
      .HelpSuperScript = "*";
  Add(table, "CONF", HandleRefusedSecurityCommand, 0,
      {"CONF        (confidentiality protected command); unimplemented."})
      .HelpSuperScript = "*";
  Add(table, "ENC", HandleRefusedSecurityCommand, 0,
      {"ENC         (privacy protected command); unimplemented."})
      .HelpSuperScript = "*";
  Add(table, "MLSD", HandleMLSD, 550, {"Syntax: MLSD [ <sp> path-name ]"});
  Add(table, "MLST", HandleMLST, 550, {"Syntax: MLST [ <sp> path-name ]"}).NormalReply.Format =
      ReplyFormat::rfIndentMidLines;
  Add(table, "MFMT", RefuseAsUnknownAfterLogin, 550, {"Syntax: MFMT [ATime] [Path-name]<CRLF>"});
  Add(table, "MFCT", RefuseAsUnknownAfterLogin, 550, {"Syntax: MFCT [ATime] [Path-name]"});
  Add(table, "MFF", RefuseAsUnknown, 550, {"Syntax: MFF [ mff-facts ] SP path-name"});
  Add(table, "MD5", RefuseAsUnknownAfterLogin, 504, {"Syntax: MD5 [Pathname]"});
  Add(table, "MMD5", RefuseAsUnknownAfterLogin, 504,
      {"Syntax: MMD5 [Filepath1], [Filepath2] [...]"});
  Add(table, "XCRC", RefuseNotImplemented, 550, {"Syntax: XCRC \"[file-name]\" [start] [finish]"});
  Add(table, "COMB", RefuseNotImplemented, 550, {"Syntax: COMB \"[file-name]\" [start] [finish]"});
  Add(table, "SSCN", HandleSSCN, 550, {"Syntax: SSCN [ON|OFF]"});
  Add(table, "CPSV", HandleCPSV, 0, {"Syntax: CPSV (set server in passive mode with SSL Connect)"});
  Add(table, "XMD5", RefuseAsUnknown, 550, {"Syntax: XMD5 \"[filename]\" [start] [finish]"});
  Add(table, "CLNT", nullptr, 550, {"Syntax: CLNT<space><clientname>"})
      .NormalReply.SetReply(200, "Noted.");
  Add(table, "SPSV", HandleSPSV, 0, {"Syntax: SPSV (set server in passive mode)"});
  AddNotImplemented(table, "MLFL", "MLFL        (mail file); unimplemented.");
  AddNotImplemented(table, "MAIL", "MAIL        (mail to user); unimplemented.");
  AddNotImplemented(table, "MSND", "MSND        (mail send to terminal); unimplemented.");
  AddNotImplemented(table, "MSOM",
                    "MSOM        (mail send to terminal or mailbox); unimplemented.");
  AddNotImplemented(table, "MSAM",
                    "MSAM        (mail send to terminal and mailbox); unimplemented.");
  AddNotImplemented(table, "MRSQ", "MRSQ        (mail recipient scheme question); unimplemented.");
  AddNotImplemented(table, "MRCP", "MRCP        (mail recipient); unimplemented.");
  Add(table, "HELP", HandleHELP, 0, {"Syntax: HELP [ <sp> <string> ]"}).NormalReply.SetCode(214);
}

void RegisterSiteTable(TCommandHandlers& table) {
  Add(table, "HELP", HandleSITEHELP, 501, {"Syntax: SITE HELP [ <sp> <string> ]"});
  Add(table, "ATTRIB", HandleSITEWithoutHook, 501, {"Syntax: SITE ATTRIB<SP>Attribs<SP>Filename"});
  Add(table, "UMASK", HandleSITEUMASK, 501, {"Syntax: SITE UMASK"});
  Add(table, "CHMOD", HandleSITEWithoutHook, 501,
      {"Syntax: SITE CHMOD<SP>Permission numbers<SP>Filename"});
  Add(table, "CHOWN", HandleSITEWithoutHook, 501,
      {"Syntax: SITE CHOWN<SP>Owner[:Group]<SP>Filename<CRLF>"});
  Add(table, "CHGRP", HandleSITEWithoutHook, 501,
      {"Syntax: SITE CHGRP<SP>Group<SP>Filename<CRLF>"});
  Add(table, "DIRSTYLE", HandleSITEDIRSTYLE, 501,
      {"Syntax: SITE DIRSTYLE (toggle directory format)"});
  Add(table, "ZONE", HandleSITEZONE, 530,
      {"Syntax: SITE ZONE (returns the server offset from GMT)"});
  Add(table, "UTIME", HandleSITEWithoutHook, 530,
      {"Syntax:  SITE UTIME <file> <access-time> <modification-time> <creation time>",
       "         Each timestamp must be in the format YYYYMMDDhhmmss"})
      .NormalReply.SetReply(200, "Date/time changed okay.");
}

void RegisterTransferTable(TCommandHandlers& table) {
  Add(table, "ABOR", HandleABOR, 550, {});
  Add(table, "STAT", HandleSTATDuringTransfer, 450, {});
}

void RegisterOptsTable(TCommandHandlers& table) {
  Add(table, "MLST", HandleOPTSMLST, 501, {});
  Add(table, "MODE Z", HandleOPTSModeZ, 501, {});
}

}  // namespace

void RegisterFTPCommands(TFTPServer& server) {
  RegisterMainTable(server.CommandHandlers);
  RegisterSiteTable(server.SITECommands);
  RegisterTransferTable(server.TransferCommands);
  RegisterOptsTable(server.OPTSCommands);
}

}  // namespace quorvane::ftp
