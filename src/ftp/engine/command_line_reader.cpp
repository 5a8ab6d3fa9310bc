/*
 * Reads a command line one byte at a time through a Telnet state machine, which strips control
 * sequences, answers option requests and applies line edits to a bounded buffer. Bytes that belong
 * to a Telnet command never reach the line. An over-long line is still read to its terminator, so
 * the next call starts at a fresh line; only then is the 500 reply sent and an empty line
 * returned.
 */
#include "ftp/engine/command_line_reader.h"

#include "ftp/engine/ftp_server.h"

namespace quorvane::ftp {

namespace {

// Telnet bytes (RFC 854).
constexpr unsigned char kSE = 240;
constexpr unsigned char kDM = 242;
constexpr unsigned char kIP = 244;
constexpr unsigned char kAO = 245;
constexpr unsigned char kEC = 247;
constexpr unsigned char kEL = 248;
constexpr unsigned char kSB = 250;
constexpr unsigned char kWILL = 251;
constexpr unsigned char kWONT = 252;
constexpr unsigned char kDO = 253;
constexpr unsigned char kDONT = 254;
constexpr unsigned char kIAC = 255;

// Each state tells what the next byte means: data, the byte after a CR or an IAC, an option byte
// to answer or skip, subnegotiation content, or bytes discarded after an interrupt.
enum class State {
  kPlain,
  kAfterCR,
  kCommand,
  kRefuseWill,
  kRefuseDo,
  kIgnoreOption,
  kSubOption,
  kSubData,
  kSubIAC,
  kSkipToIAC,
  kSkipToDM,
};

// The line under construction, bounded: bytes past the limit are dropped and
// remembered as an overflow.
class LineBuffer {
 public:
  explicit LineBuffer(std::size_t limit) : limit_(limit) {}

  void Append(char byte) {
    // Once the limit is reached, every later byte is dropped. The overflow mark stays set, even
    // after Clear.
    if (line_.size() < limit_) {
      line_ += byte;
    } else {
      overflowed_ = true;
    }
  }
  void DeleteLast() {
    if (!line_.empty())
      line_.pop_back();
  }
  void Clear() { line_.clear(); }
  bool Overflowed() const { return overflowed_; }
  std::string Take() { return std::move(line_); }

 private:
  std::size_t limit_;
  std::string line_;
  bool overflowed_ = false;
};

void Send(platform::TcpConnection& connection, std::initializer_list<unsigned char> bytes) {
  // Built from unsigned bytes so values above 127 go out unchanged, in one Write.
  std::string text;
  for (unsigned char byte : bytes)
    text += static_cast<char>(byte);
  connection.Write(text);
}

}  // namespace

std::string ReadCommandLine(TFTPServerContext& session, std::chrono::milliseconds wait) {
  platform::TcpConnection& connection = session.Connection;
  // Only the first byte is waited for; after it, ReadByte blocks until the line ends or throws
  // when the connection closes.
  if (!connection.WaitForInput(wait))
    return {};

  LineBuffer line(session.Server.MaxCommandLineLength);
  State state = State::kPlain;
  // The loop ends only at a line terminator, so a sender that never ends its line keeps the thread
  // here until the connection closes.
  for (bool line_ended = false; !line_ended;) {
    const auto byte = static_cast<unsigned char>(connection.ReadByte());
    switch (state) {
      case State::kPlain:
        if (byte == '\r') {
          state = State::kAfterCR;
        } else if (byte == kIAC) {
          state = State::kCommand;
        } else if (byte == '\n') {
          line_ended = true;
        } else {
          line.Append(static_cast<char>(byte));
        }
        break;
      case State::kAfterCR:
        if (byte == '\n' || byte == '\0') {
          line_ended = true;
          state = State::kPlain;
        } else {
          // A CR that is followed by neither LF nor NUL is data: "a\rb\n" yields "a\rb".
          line.Append('\r');
          if (byte == kIAC) {
            state = State::kCommand;
          } else {
            line.Append(static_cast<char>(byte));
            state = State::kPlain;
          }
        }
        break;
      case State::kCommand:
        // Reset first, so each case below sets a state only when further bytes belong to the
        // command.
        state = State::kPlain;
        switch (byte) {
          case kIP:
            // Interrupt Process drops the partial line and discards input up to the next IAC DM.
            line.Clear();
            state = State::kSkipToIAC;
            break;
          case kAO:
            // Abort Output is answered with IAC IP IAC DM.
            Send(connection, {kIAC, kIP, kIAC, kDM});
            break;
          case kEC:
            line.DeleteLast();
            break;
          case kEL:
            line.Clear();
            break;
          case kSB:
            state = State::kSubOption;
            break;
          // Option offers are refused: WILL gets DONT and DO gets WONT, once the option byte has
          // arrived.
          case kWILL:
            state = State::kRefuseWill;
            break;
          case kDO:
            state = State::kRefuseDo;
            break;
          // WONT and DONT need no answer; only their option byte is skipped.
          case kWONT:
          case kDONT:
            state = State::kIgnoreOption;
            break;
          case kIAC:
            // IAC IAC stands for one literal data byte.
            line.Append(static_cast<char>(kIAC));
            break;
          default:  // NOP, DM, BRK, AYT, GA and unknown commands
            break;
        }
        break;
      case State::kRefuseWill:
        Send(connection, {kIAC, kDONT, byte});
        state = State::kPlain;
        break;
      case State::kRefuseDo:
        Send(connection, {kIAC, kWONT, byte});
        state = State::kPlain;
        break;
      case State::kIgnoreOption:
        state = State::kPlain;
        break;
      case State::kSubOption:
        // A subnegotiation is its option byte, then data up to IAC SE; an IAC followed by anything
        // else goes back to data.
        state = State::kSubData;
        break;
      case State::kSubData:
        if (byte == kIAC)
          state = State::kSubIAC;
        break;
      case State::kSubIAC:
        state = byte == kSE ? State::kPlain : State::kSubData;
        break;
      case State::kSkipToIAC:
        if (byte == kIAC)
          state = State::kSkipToDM;
        break;
      case State::kSkipToDM:
        if (byte == kDM)
          state = State::kPlain;
        break;
    }
  }

  // The terminator has already been consumed, so the rest of the over-long line is gone and the
  // next read starts clean.
  if (line.Overflowed()) {
    session.Server.WriteReply(
        session, TReplyFTP(500, "Command line too long: more than " +
                                    std::to_string(session.Server.MaxCommandLineLength) +
                                    " bytes. The line was ignored."));
    return {};
  }
  return line.Take();
}

}  // namespace quorvane::ftp
