#include "ftp/commands/data_port_commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ftp/data/data_channel.h"
#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {
namespace {

constexpr const char* kReservedPortText =
    "PORT/EPRT Command disabled for reserved port range (1-1024).";
constexpr const char* kSameAddressText =
    "Data port can only be used by the same IP address used by the control connection.";

std::string CommandWord(const TCommand& command) {
  return command.CommandHandler.Command;
}

bool ControlIsIPv6(const TFTPServerContext& session) {
  return session.Connection.IsIPv6();
}

// " (1)" or " (2)": the protocol of the control connection.
std::string OwnProtocolSuffix(const TFTPServerContext& session) {
  return ControlIsIPv6(session) ? " (2)" : " (1)";
}

// A decimal integer, blanks around it allowed; std::invalid_argument with the
// conversion error text otherwise.
long long ParseInteger(std::string_view piece) {
  const std::string_view text = TrimBlanks(piece);
  long long value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (!text.empty() && *begin == '+')
    ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (text.empty() || error != std::errc() || stop != end)
    throw std::invalid_argument("'" + std::string(piece) + "' is not a valid integer value");
  return value;
}

std::optional<long long> TryInteger(std::string_view piece) {
  try {
    return ParseInteger(piece);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// A decimal integer, or -1 when the piece is not one.
long long IntegerOrMinusOne(std::string_view piece) {
  return TryInteger(piece).value_or(-1);
}

bool InReservedRange(long long port) {
  return port >= 1 && port <= 1024;
}

// The checks every setup command begins with. False when the command ends
// here (its reply is set).
bool BeginSetup(TCommand& command) {
  command.Context.DataPortDenied = false;
  return RequireLogin(command);
}

bool RefuseAfterEpsvAll(TCommand& command) {
  if (!command.Context.EPSVAll)
    return false;
  command.SetReply(501, CommandWord(command) + " not allowed after EPSV ALL");
  return true;
}

void Deny(TCommand& command, int code, const std::string& text) {
  command.Context.DataPortDenied = true;
  command.SetReply(code, text);
}

// The last step of PORT and EPRT: refuses an address other than the client's
// when the security options ask for that, else sets up the active channel.
void PrepareActive(TCommand& command, const std::string& address, long long port) {
  TFTPServerContext& session = command.Context;
  if (session.SecurityOptions.RequirePORTFromSameIP &&
      address != session.Connection.PeerAddress()) {
    Deny(command, 504, kSameAddressText);
    return;
  }
  session.PassiveMode = false;
  CreateDataChannel(session, false);
  session.DataChannel->RemoteHost = address;
  session.DataChannel->RemotePort = static_cast<std::uint16_t>(port);
  session.DataPort = static_cast<std::uint16_t>(port);
  command.SetReply(200, CommandWord(command) + " Command successful.");
}

// Binds a new passive listener; the bound port, or an exception from the bind.
std::uint16_t ListenPassive(TFTPServerContext& session) {
  CreateDataChannel(session, true);
  TSimpleServer& listener = session.DataChannel->Listener();
  listener.BoundPortMin = session.Server.PASVBoundPortMin;
  listener.BoundPortMax = session.Server.PASVBoundPortMax;
  listener.BeginListen();
  session.PassiveMode = true;
  return listener.Port();
}

}  // namespace

void CreateDataChannel(TFTPServerContext& session, bool passive) {
  CloseDataChannel(session);
  const std::string local_address = session.Connection.LocalAddress();
  const bool check_same_ip = session.SecurityOptions.RequirePASVFromSameIP;
  session.DataChannel = passive ? TDataChannel::MakePassive(local_address, check_same_ip)
                                : TDataChannel::MakeActive(
                                      local_address, session.Server.DefaultDataPort, check_same_ip);
}

void CloseDataChannel(TFTPServerContext& session) {
  if (!session.DataChannel)
    return;
  if (!session.DataChannel->Stopped) {
    session.DataChannel->Stopped = true;
    session.DataChannel->CloseConnection();
  }
  session.DataChannel.reset();
}

void HandlePORT(TCommand& command) {
  if (!BeginSetup(command) || RefuseAfterEpsvAll(command))
    return;
  TFTPServerContext& session = command.Context;
  if (session.SecurityOptions.BlockAllPORTTransfers) {
    Deny(command, 502, "PORT/EPRT Command disabled.");
    return;
  }
  // h1,h2,h3,h4,p1,p2: the address pieces are kept exactly as sent.
  std::vector<std::string> pieces;
  std::string_view rest = command.UnparsedParams;
  for (int i = 0; i < 5; ++i) {
    const auto comma = rest.find(',');
    pieces.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  const std::string address = pieces[0] + "." + pieces[1] + "." + pieces[2] + "." + pieces[3];
  const long long port = ParseInteger(pieces[4]) * 256 + ParseInteger(rest);
  if (session.SecurityOptions.NoReservedRangePORT && InReservedRange(port)) {
    Deny(command, 504, kReservedPortText);
    return;
  }
  PrepareActive(command, address, port);
}

void HandleEPRT(TCommand& command) {
  if (!BeginSetup(command) || RefuseAfterEpsvAll(command))
    return;
  TFTPServerContext& session = command.Context;
  const std::string& parameter = command.UnparsedParams;
  if (parameter.empty()) {
    Deny(command, 501, "Error in parameters to " + CommandWord(command));
    return;
  }
  if (session.SecurityOptions.BlockAllPORTTransfers) {
    command.SetReply(502, "PORT/EPRT Command disabled.");
    return;
  }
  // <d>protocol<d>address<d>port<d>
  const char delimiter = parameter.front();
  std::vector<std::string> pieces;
  std::string_view rest = std::string_view(parameter).substr(1);
  for (int i = 0; i < 3; ++i) {
    const auto cut = rest.find(delimiter);
    pieces.emplace_back(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  const long long protocol = IntegerOrMinusOne(pieces[0]);
  const std::string& address = pieces[1];
  const long long port = IntegerOrMinusOne(pieces[2]);
  if ((protocol != 1 && protocol != 2) || (protocol == 2) != ControlIsIPv6(session)) {
    Deny(command, 522, "Network protocol mismatch, use" + OwnProtocolSuffix(session));
    return;
  }
  if (port < 0 || port > 65535) {
    Deny(command, 500, "Invalid port number");
    return;
  }
  if (session.SecurityOptions.NoReservedRangePORT && InReservedRange(port)) {
    Deny(command, 504, kReservedPortText);
    return;
  }
  if (address.empty()) {
    Deny(command, 500, "Invalid IP Address");
    return;
  }
  PrepareActive(command, address, port);
}

void HandlePASV(TCommand& command) {
  if (!BeginSetup(command) || RefuseAfterEpsvAll(command))
    return;
  const std::uint16_t port = ListenPassive(command.Context);
  std::string address = command.Context.Connection.LocalAddress();
  std::replace(address.begin(), address.end(), '.', ',');
  command.SetReply(227, "Entering Passive Mode (" + address + "," + std::to_string(port / 256) +
                            "," + std::to_string(port % 256) + ").");
}

void HandleSPSV(TCommand& command) {
  if (!BeginSetup(command) || RefuseAfterEpsvAll(command))
    return;
  command.SetReply(227, std::to_string(ListenPassive(command.Context)));
}

void HandleEPSV(TCommand& command) {
  if (!BeginSetup(command))
    return;
  TFTPServerContext& session = command.Context;
  const std::string parameter(TrimBlanks(command.UnparsedParams));
  bool want_ipv6 = ControlIsIPv6(session);
  if (EqualsIgnoringCase(parameter, "ALL")) {
    session.EPSVAll = true;
    command.SetReply(200, " EPSV ALL sent, now only accepting EPSV connections");
    return;
  }
  if (!parameter.empty()) {
    const std::optional<long long> protocol = TryInteger(parameter);
    if (protocol == 1 || protocol == 2) {
      want_ipv6 = protocol == 2;
    } else if (protocol) {
      command.SetReply(522, std::string("Protocol not supported, use (") +
                                (ControlIsIPv6(session) ? "2" : "1") + ")");
      return;
    } else {
      command.SetReply(522, "Network protocol not supported, use (1,2)");
      return;
    }
  }
  if (want_ipv6 != ControlIsIPv6(session)) {
    command.SetReply(522, "Network protocol mismatch, use" + OwnProtocolSuffix(session));
    return;
  }
  const std::uint16_t port = ListenPassive(session);
  command.SetReply(229, "Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
}

void HandleCPSV(TCommand& command) {
  command.Server().ReplySyntaxError(command.Context, command.RawLine);
  command.PerformReply = false;
}

}  // namespace quorvane::ftp
