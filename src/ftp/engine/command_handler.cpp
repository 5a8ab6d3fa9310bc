/*
 * Matches command lines to table entries by their first word, with ASCII-only case folding.
 * Entries are kept in a deque, so Add can return a reference that stays valid while the table
 * grows.
 */
#include "ftp/engine/command_handler.h"

#include <algorithm>

namespace quorvane::ftp {

namespace {

char AsciiUpper(char c) {
  // Only a to z change, so UTF-8 and other bytes above 127 pass through unchanged, whatever the
  // locale.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = AsciiUpper(c);
  return upper;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // std::ranges::equal returns false for different lengths, so a prefix never counts as equal.
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

std::optional<std::string_view> TCommandHandler::Match(std::string_view line) const {
  if (EqualsIgnoringCase(line, Command))
    return std::string_view();
  // For the entry "STOR": "stor a b" gives "a b", but "STORE x" does not match, because the byte
  // after the word is not CmdDelimiter.
  if (line.size() > Command.size() && line[Command.size()] == CmdDelimiter &&
      EqualsIgnoringCase(line.substr(0, Command.size()), Command))
    return line.substr(Command.size() + 1);
  return std::nullopt;
}

TCommandHandler& TCommandHandlers::Add(std::string command) {
  TCommandHandler& entry = entries_.emplace_back();
  entry.Command = std::move(command);
  return entry;
}

const TCommandHandler* TCommandHandlers::Find(std::string_view command) const {
  // On duplicate words, the entry added first wins and later ones are never found.
  const auto found = std::ranges::find_if(entries_, [&](const TCommandHandler& entry) {
    return EqualsIgnoringCase(entry.Command, command);
  });
  return found == entries_.end() ? nullptr : &*found;
}

}  // namespace quorvane::ftp
