/*
 * Handles OPTS and its sub-commands. HandleOPTS dispatches its parameter through the server's OPTS
 * sub-command table. HandleOPTSMLST chooses which MLST facts the session's listings carry, storing
 * them in MLSFacts, which ListingStep and FEAT read. HandleOPTSModeZ accepts MODE Z options and
 * keeps the session's zlib fields, which return to the defaults below whenever a request does not
 * set a level.
 */
#include "ftp/commands/opts_commands.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {

namespace {

// ResetZLibSettings restores these four values together.
constexpr int kDefaultZLibLevel = 7;
constexpr int kDefaultZLibWindowBits = 15;
constexpr int kDefaultZLibMemLevel = 8;
constexpr int kDefaultZLibStrategy = 0;

struct SelectableFact {
  std::string_view name;   // as the client writes it (letter case ignored)
  std::string_view shown;  // as the 200 reply lists it
  MlstFact fact;
};

// In the order the reply lists them. Only these three can be selected: the
// server enables no further facts.
constexpr std::array<SelectableFact, 3> kSelectableFacts = {{
    {"size", "size;", MlstFact::kSize},
    {"type", "type;", MlstFact::kType},
    {"modify", "modify;", MlstFact::kModify},
}};

// Only spaces are trimmed: "  a b  " gives "a b", and an all-space string gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The whole text must be a number: "7" gives 7, while "7x", "" and out-of-range values give
// nullopt.
std::optional<int> ParseWholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

void ResetZLibSettings(TFTPServerContext& session) {
  session.ZLibLevel = kDefaultZLibLevel;
  session.ZLibWindowBits = kDefaultZLibWindowBits;
  session.ZLibMemLevel = kDefaultZLibMemLevel;
  session.ZLibStrategy = kDefaultZLibStrategy;
}

std::string InvalidOptionsText(std::string_view what) {
  return "Invalid " + std::string(what) + " options";
}

}  // namespace

void HandleOPTS(TCommand& command) {
  // The reply is cleared first, so only the 501 or the sub-command's own answer remains.
  command.Reply.Clear();
  const std::string_view params = command.UnparsedParams;
  // Without a space, the whole parameter is the first word.
  const std::string_view first_word = params.substr(0, params.find(' '));
  // OPTS MLST is not dispatched when nothing can be listed, so it falls through to 501.
  const bool mlst_without_listings =
      EqualsIgnoringCase(first_word, "MLST") && !command.Server().OnListDirectory;
  if (!mlst_without_listings &&
      command.Server().HandleCommand(command.Server().OPTSCommands, command.Context, params)) {
    command.PerformReply = false;  // the sub-command has answered
    return;
  }
  command.SetReply(501, "Option not recognized.");
}

void HandleOPTSMLST(TCommand& command) {
  const std::string_view facts = command.UnparsedParams;
  // Any space rejects the fact list: "size; type;" gets 501.
  if (facts.find(' ') != std::string_view::npos) {
    command.SetReply(501, InvalidOptionsText("MLST"));
    return;
  }
  MlstFacts selected;
  std::string_view rest = Trim(facts);
  // For "Size;foo;modify", Size selects kSize, foo is ignored and modify selects kModify. Unknown
  // names never fail the request.
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view piece = rest.substr(0, end);
    for (const SelectableFact& fact : kSelectableFacts) {
      if (EqualsIgnoringCase(piece, fact.name))
        selected = selected.With(fact.fact);
    }
    // end + 1 skips the ';'. The min empties rest when the last piece had no ';' after it.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  // The new selection replaces the old one, so an empty list clears every fact.
  command.Context.MLSFacts = selected;
  std::string shown;
  for (const SelectableFact& fact : kSelectableFacts) {
    if (selected.Has(fact.fact))
      shown += fact.shown;
  }
  // Facts are listed in table order, for example "MLST OPTS size;modify;". With none selected,
  // Trim drops the trailing space and leaves "MLST OPTS".
  command.SetReply(200, std::string(Trim("MLST OPTS " + shown)));
}

void HandleOPTSModeZ(TCommand& command) {
  TFTPServerContext& session = command.Context;
  const std::vector<std::string>& words = command.Params;
  if (!words.empty()) {
    bool accepted_any = false;
    bool level_set = false;
    // Words are read as option/value pairs, as in "LEVEL 5 METHOD 8". A trailing odd word is
    // ignored.
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
      const std::string& option = words[i];
      const std::string& value = words[i + 1];
      const std::optional<int> number = ParseWholeNumber(value);
      if (EqualsIgnoringCase(option, "ENGINE")) {
        accepted_any = true;
      } else if (EqualsIgnoringCase(option, "LEVEL") && number && *number >= 0 && *number <= 7) {
        session.ZLibLevel = *number;
        // ENGINE, METHOD, BLOCKSIZE and EXTRA are accepted but store nothing.
        accepted_any = level_set = true;
      } else if ((EqualsIgnoringCase(option, "METHOD") ||
                  EqualsIgnoringCase(option, "BLOCKSIZE")) &&
                 number) {
        accepted_any = true;
      } else if (EqualsIgnoringCase(option, "EXTRA") &&
                 (EqualsIgnoringCase(value, "ON") || EqualsIgnoringCase(value, "OFF"))) {
        accepted_any = true;
      }
    }
    if (!accepted_any) {
      // "Z LEVEL 9" for the line MODE Z LEVEL 9: the raw line after its first word.
      const std::string_view raw = command.RawLine;
      const std::size_t space = raw.find(' ');
      command.SetReply(501,
                       InvalidOptionsText(space == std::string_view::npos ? std::string_view()
                                                                          : raw.substr(space + 1)));
      return;
    }
    // An accepted request without a level resets all four fields, so "METHOD 8" alone brings the
    // level back to 7.
    if (!level_set)
      ResetZLibSettings(session);
  } else {
    ResetZLibSettings(session);
  }
  // Only the level reflects the session. The engine and method lines are fixed.
  command.SetReply(200, "MODE Z ENGINE set to ZLIB.\r\nMODE Z LEVEL set to " +
                            std::to_string(session.ZLibLevel) + ".\r\nMODE Z METHOD set to 8.");
}

}  // namespace quorvane::ftp
