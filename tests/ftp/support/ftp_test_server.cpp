/*
 * Provides the test harness. It has an account store that records every login check, and a
 * TestServer that starts the engine on an ephemeral port with a recording change-directory hook
 * and no-op transfer hooks. FtpClient speaks the control protocol a byte at a time, with a bounded
 * wait on each byte. Its constructor consumes the greeting, and Command reads one whole reply
 * after every line, which keeps requests and replies aligned.
 */
#include "ftp_test_server.h"

#include <stdexcept>
#include <system_error>

#include "ftp/commands/command_tables.h"
#include "platform/tcp_connect.h"

namespace quorvane::ftp::testing {

namespace {

// Upper limit on each single wait for a byte from the server.
constexpr std::chrono::seconds kBound{5};

}  // namespace

void FakeUserManager::Add(std::string user_name, std::string password) {
  std::lock_guard lock(mutex_);
  accounts_[std::move(user_name)] = std::move(password);
}

bool FakeUserManager::CheckLogin(std::string_view user_name, std::string_view password) {
  std::lock_guard lock(mutex_);
  // The attempt is recorded before the lookup, so failed and unknown-user checks also appear in
  // Checks.
  checks_.emplace_back(user_name, password);
  // accounts_ uses std::less<>, so the string_view can be looked up without building a
  // std::string.
  const auto found = accounts_.find(user_name);
  return found != accounts_.end() && found->second == password;
}

std::vector<std::pair<std::string, std::string>> FakeUserManager::Checks() const {
  std::lock_guard lock(mutex_);
  return checks_;
}

TestServer::TestServer(const std::function<void(TFTPServer&)>& adjust)
    : server_(RegisterFTPCommands) {
  users_.Add("alice", "secret");
  server_.DefaultPort = 0;
  server_.UserAccounts = &users_;
  server_.FTPSecurityOptions.InvalidPassDelay = std::chrono::milliseconds(0);
  // The hook runs on server threads, hence the lock; it records the path and leaves it unchanged.
  server_.OnChangeDirectory = [this](TFTPServerContext&, std::string& directory) {
    std::lock_guard lock(mutex_);
    changed_directories_.push_back(directory);
  };
  server_.OnListDirectory = [](TFTPServerContext&, const std::string&, TFTPListOutput&,
                               const std::string&, const std::string&) {};
  server_.OnRetrieveFile = [](TFTPServerContext&, const std::string&, std::unique_ptr<Stream>&) {};
  server_.OnStoreFile = [](TFTPServerContext&, const std::string&, bool, std::unique_ptr<Stream>&) {
  };
  // adjust runs after the defaults, so it can replace any hook, and before Start, so its settings
  // apply to the running server.
  if (adjust)
    adjust(server_);
  server_.Start();
}

TestServer::~TestServer() {
  server_.Stop();
}

std::vector<std::string> TestServer::ChangedDirectories() const {
  std::lock_guard lock(mutex_);
  return changed_directories_;
}

// Members initialise in declaration order, so connection_ exists before ReadReply reads the
// greeting through it.
FtpClient::FtpClient(std::uint16_t port, const std::string& address)
    : connection_(platform::ConnectTcp(address, port, "", 0)), greeting_(ReadReply()) {}

std::vector<std::string> FtpClient::Command(std::string_view line) {
  SendRaw(std::string(line) + "\r\n");
  return ReadReply();
}

std::string FtpClient::Ask(std::string_view line) {
  return JoinLines(Command(line));
}

void FtpClient::SendRaw(std::string_view bytes) {
  connection_->Write(bytes);
}

char FtpClient::ReadByte() {
  // Each byte waits at most 5 s, so a silent server makes any read throw runtime_error instead of
  // blocking.
  if (!connection_->WaitForInput(kBound))
    throw std::runtime_error("no reply within 5 s");
  return connection_->ReadByte();
}

std::string FtpClient::ReadLine() {
  std::string line;
  // Reads up to LF; the byte before it must be CR, which is then dropped. For example, "200
  // Ok\r\n" gives "200 Ok".
  for (char c = ReadByte(); c != '\n'; c = ReadByte())
    line += c;
  if (line.empty() || line.back() != '\r')
    throw std::runtime_error("reply line without CR LF");
  line.pop_back();
  return line;
}

std::vector<std::string> FtpClient::ReadReply() {
  std::vector<std::string> lines{ReadLine()};
  // For "211-a", "211-b", "211 c" the code is 211, and reading stops at the line that begins "211
  // ".
  const std::string code = lines.front().substr(0, 3);
  // A multi-line reply ends at the line that starts with its code and a space.
  if (lines.front().size() > 3 && lines.front()[3] == '-') {
    do {
      lines.push_back(ReadLine());
    } while (lines.back().compare(0, 4, code + " ") != 0);
  }
  return lines;
}

std::string FtpClient::ReadBytes(std::size_t count) {
  std::string bytes;
  while (bytes.size() < count)
    bytes += ReadByte();
  return bytes;
}

void FtpClient::LogIn() {
  Command("USER alice");
  const std::string reply = Ask("PASS secret");
  if (reply != "230 User logged in, proceed.")
    throw std::runtime_error("login failed: " + reply);
}

// Reads until the connection ends. std::system_error derives from std::runtime_error, so it must
// be caught first. Otherwise a reset would be taken for the timeout, which means the server kept
// the connection open.
bool FtpClient::ClosedByServer() {
  try {
    for (;;)
      ReadByte();
  } catch (const platform::ConnectionClosed&) {
    return true;
  } catch (const std::system_error&) {  // reset by the server
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Joins with "\n" and adds no trailing newline; an empty vector gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty())
      text += '\n';
    text += line;
  }
  return text;
}

}  // namespace quorvane::ftp::testing
