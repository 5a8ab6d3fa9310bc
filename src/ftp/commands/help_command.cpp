#include "ftp/commands/help_command.h"

#include <algorithm>
#include <array>

#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"

namespace quorvane::ftp {

namespace {

// Commands listed only with a hook or TLS mode this server never has (file
// size, file dates, checksums, TLS negotiation).
constexpr std::array<std::string_view, 18> kNeverListed = {
    "SIZE", "MDTM", "AUTH", "PBSZ", "PROT", "CCC",  "MIC",  "CONF", "ENC",
    "SSCN", "CPSV", "MFMT", "MFF",  "MD5",  "MMD5", "XCRC", "XMD5", "COMB",
};

enum class Needs { kNothing, kRetrieveHook, kStoreHook, kListHook, kChangeDirectoryHook, kMissing };

struct UnimplementedLine {
  std::string_view command;
  Needs needs;
  std::string_view line;
};

// kMissing: hooks (rename, delete, make and remove directory) this server
// does not offer at all.
constexpr std::array<UnimplementedLine, 17> kUnimplementedLines = {{
    {"RETR", Needs::kRetrieveHook, "RETR        (retrieve); unimplemented."},
    {"STOR", Needs::kStoreHook, "STOR        (store); unimplemented."},
    {"STOU", Needs::kStoreHook, "STOU        (store unique); unimplemented."},
    {"APPE", Needs::kStoreHook, "APPE        (append); unimplemented."},
    {"RNFR", Needs::kMissing, "RNFR        (rename from); unimplemented."},
    {"RNTO", Needs::kMissing, "RNTO        (rename to); unimplemented."},
    {"DELE", Needs::kMissing, "DELE        (delete); unimplemented."},
    {"LIST", Needs::kListHook, "LIST        (list); unimplemented."},
    {"NLST", Needs::kListHook, "NLIST       (name-list); unimplemented."},
    {"CWD", Needs::kChangeDirectoryHook, "CWD         (change working directory); unimplemented."},
    {"XCWD", Needs::kChangeDirectoryHook, "XCWD        (change working directory); unimplemented."},
    {"CDUP", Needs::kChangeDirectoryHook,
     "CDUP        (change to parent directory); unimplemented."},
    {"XCUP", Needs::kChangeDirectoryHook,
     "XCDUP       (change to parent directory); unimplemented."},
    {"RMD", Needs::kMissing, "RMD         (remove Directory); unimplemented."},
    {"XRMD", Needs::kMissing, "XRMD        (remove Directory); unimplemented."},
    {"MKD", Needs::kMissing, "MKD         (make Directory); unimplemented."},
    {"XMKD", Needs::kMissing, "XMKD        (make Directory); unimplemented."},
}};

bool Supplied(const TFTPServer& server, Needs needs) {
  switch (needs) {
    case Needs::kNothing:
      return true;
    case Needs::kRetrieveHook:
      return static_cast<bool>(server.OnRetrieveFile);
    case Needs::kStoreHook:
      return static_cast<bool>(server.OnStoreFile);
    case Needs::kListHook:
      return static_cast<bool>(server.OnListDirectory);
    case Needs::kChangeDirectoryHook:
      return static_cast<bool>(server.OnChangeDirectory);
    case Needs::kMissing:
      return false;
  }
  return false;
}

std::string PadTo10(const std::string& entry) {
  return entry.size() >= 10 ? entry : entry + std::string(10 - entry.size(), ' ');
}

bool Listed(const TFTPServer& server, const TCommandHandler& entry) {
  return entry.HelpVisible && HelpVisibility(server, entry.Command);
}

std::string CommandList(const TFTPServer& server) {
  std::vector<std::string> entries;
  for (const TCommandHandler& entry : server.CommandHandlers) {
    if (!Listed(server, entry))
      continue;
    const bool unimplemented = !UnimplementedText(server, entry.Command).empty();
    entries.push_back(entry.Command + (unimplemented ? "*" : entry.HelpSuperScript));
  }
  std::ranges::stable_sort(entries, [](const std::string& a, const std::string& b) {
    return ToUpperAscii(a) < ToUpperAscii(b);
  });
  // The end-of-help line is empty on this server; a bare line end stands for it.
  return "The following commands are recognized (* => unimplemented, + => extension).\r\n" +
         HelpListing(entries) + "\r\n";
}

}  // namespace

std::string HelpListing(const std::vector<std::string>& entries) {
  const std::size_t n = entries.size();
  if (n == 0)
    return {};
  std::string text;
  if (n < 6) {
    text = "    ";
    for (const std::string& entry : entries)
      text += PadTo10(entry);
    return text + "\r";
  }
  const std::size_t rows = n / 6;
  for (std::size_t row = 0; row < rows; ++row) {
    text += "    ";
    for (std::size_t column = 0; column < 6; ++column)
      text += PadTo10(entries[row + column * rows]);
    if (row < n % 6)
      text += PadTo10(entries[row + 6 * rows]);
    text += "\r";
  }
  return text;
}

bool HelpVisibility(const TFTPServer& /*server*/, std::string_view command) {
  return std::ranges::find(kNeverListed, ToUpperAscii(command)) == kNeverListed.end();
}

std::string UnimplementedText(const TFTPServer& server, std::string_view command) {
  const std::string word = ToUpperAscii(command);
  for (const UnimplementedLine& entry : kUnimplementedLines) {
    if (entry.command == word)
      return Supplied(server, entry.needs) ? "" : std::string(entry.line);
  }
  return {};
}

void HandleHELP(TCommand& command) {
  const TFTPServer& server = command.Server();
  if (command.Params.empty()) {
    command.Reply.Text = SplitReplyLines(CommandList(server));
    return;
  }
  const std::string& word = command.Params.front();
  const TCommandHandler* entry = server.CommandHandlers.Find(word);
  if (entry == nullptr || !Listed(server, *entry)) {
    command.SetReply(502, "Unknown command " + ToUpperAscii(word) + ".");
    return;
  }
  const std::string unimplemented = UnimplementedText(server, entry->Command);
  if (!unimplemented.empty()) {
    command.Reply.Text = {unimplemented};
  } else {
    command.Reply.Text = entry->Description;  // none (SITE): the default text
  }
}

}  // namespace quorvane::ftp
