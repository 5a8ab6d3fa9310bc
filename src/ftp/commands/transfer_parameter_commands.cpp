/*
 * Handles the FTP commands that set parameters for later transfers. Each handler first requires a
 * logged-in session, then parses the raw parameter text, stores the result in the command's
 * session context and replies 200, 350 or 504. TYPE, STRU and MODE take a single letter in either
 * case. REST and ALLO take a number through a lenient parser that yields 0 on bad input.
 */
#include "ftp/commands/transfer_parameter_commands.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "ftp/engine/command.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {
namespace {

constexpr const char* kUnknownParameterText = "Command not implemented for that parameter.";

// The parameter as one upper-cased letter, or 0 when it is not one character.
char SingleLetter(const TCommand& command) {
  const std::string& parameter = command.UnparsedParams;
  if (parameter.size() != 1)
    return 0;
  // toupper gets an unsigned char because passing a negative char is undefined; "i" becomes 'I',
  // while "A N" has three characters and yields 0.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(parameter[0])));
}

// A signed 32-bit integer, blanks trimmed; 0 when the text is not one.
std::int32_t Int32OrZero(std::string_view text) {
  // from_chars accepts no leading plus, hence its removal below; a value counts only when the
  // whole trimmed text was consumed, so " 12 " gives 12 but "12x", "" or "3000000000" (out of
  // range) give 0.
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && stop == text.data() + text.size() ? value : 0;
}

}  // namespace

void HandleTYPE(TCommand& command) {
  if (!RequireLogin(command))
    return;
  const char letter = SingleLetter(command);
  // An empty parameter or one longer than a single character, such as "A N", leaves the data type
  // as it was.
  if (letter == 0)
    return;  // the default 200 reply; nothing changes
  if (letter != 'A' && letter != 'I') {
    command.SetReply(504, kUnknownParameterText);
    return;
  }
  command.Context.DataType = letter == 'A' ? TransferType::kASCII : TransferType::kImage;
  command.SetReply(200, std::string("Type set to ") + letter + ".");
}

void HandleSTRU(TCommand& command) {
  if (!RequireLogin(command))
    return;
  const char letter = SingleLetter(command);
  if (letter == 0)
    return;
  switch (letter) {
    case 'F':
      command.Context.DataStructure = FileStructure::kFile;
      break;
    case 'R':
      command.Context.DataStructure = FileStructure::kRecord;
      break;
    case 'P':
      command.Context.DataStructure = FileStructure::kPage;
      break;
    default:
      command.SetReply(504, kUnknownParameterText);
      return;
  }
  command.SetReply(200, std::string("Structure set to ") + letter + ".");
}

void HandleMODE(TCommand& command) {
  if (!RequireLogin(command))
    return;
  const char letter = SingleLetter(command);
  if (letter == 0)
    return;
  // Only stream mode: there is no compressor for Z.
  if (letter != 'S') {
    command.SetReply(504, "Unimplemented mode.");
    return;
  }
  command.Context.DataMode = TransferMode::kStream;
  command.SetReply(200, "Mode set to S.");
}

void HandleREST(TCommand& command) {
  if (!RequireLogin(command))
    return;
  // Any text that is not a 32-bit integer sets the restart position to 0, so a malformed REST
  // restarts from the beginning, and the 350 reply is sent either way.
  command.Context.RestartPosition = Int32OrZero(command.UnparsedParams);
  command.SetReply(350, "Requested file action pending further information.");
}

void HandleALLO(TCommand& command) {
  if (!RequireLogin(command))
    return;
  std::string parameter = command.UnparsedParams;
  if (parameter.empty()) {
    command.SetReply(504, kUnknownParameterText);
    return;
  }
  for (char& c : parameter)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // After upper-casing, "r 512" parses as 512 through the "R " branch, while "100 R 512" gives 0
  // because the whole remaining text must be one number.
  const std::string_view size_text =
      parameter.starts_with("R ") ? std::string_view(parameter).substr(2) : parameter;
  command.Context.AllocateSize = Int32OrZero(size_text);
  command.SetReply(200, "ALLO Command successful.");
}

}  // namespace quorvane::ftp
