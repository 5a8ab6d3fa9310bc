/*
 * Drives USER, PASS, REIN and QUIT through a test server to pin down the login state machine. It
 * checks the reply each command gives before, during and after login, and how the name and
 * password reach the user store. It also checks that three failed passwords in a row close the
 * connection, and that each command needing a login answers 530 without acting.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ftp_test_server.h"

namespace quorvane::ftp {
namespace {

using testing::FtpClient;
using testing::TestServer;

TEST(Login, StateMachine) {
  TestServer server;
  FtpClient client(server.Port());
  // A bare USER with no earlier name gets 332, so alice is still needed. A new USER while logged
  // in ends that login, which is why the following CWD fails. REIN answers 530 before login. After
  // login REIN resets the session and forgets the name, so the later PASS gets 503.
  const std::pair<const char*, const char*> steps[] = {
      {"PASS secret", "503 Login with USER first."},
      {"CWD /", "530 Not logged in."},
      {"NOOP", "200 NOOP Command successful."},
      {"REIN", "530 Not logged in."},
      {"USER", "332 Need account for login."},
      {"USER alice", "331 User name okay, need password."},
      {"PASS wrong", "530 Not logged in."},
      {"PASS secret", "230 User logged in, proceed."},
      {"PWD", "257 \"/\" is working directory."},
      {"USER anonymous", "331 User name okay, need password."},
      {"CWD /", "530 Not logged in."},
      {"PASS x", "530 Not logged in."},
      {"USER alice", "331 User name okay, need password."},
      {"PASS secret", "230 User logged in, proceed."},
      {"REIN", "220 Service ready for new user."},
      {"PWD", "530 Not logged in."},
      {"PASS secret", "503 Login with USER first."},
      {"ACCT x", "502 \"ACCT\" Command not implemented."},
      {"SMNT x", "502 \"SMNT\" Command not implemented."},
      {"QUIT", "221 Goodbye."},
  };
  for (const auto& [line, reply] : steps)
    EXPECT_EQ(client.Ask(line), reply) << line;
  // After the 221 the server closes the control connection itself.
  EXPECT_TRUE(client.ClosedByServer());
}

TEST(Login, PasswordIsPassedWithItsSpacesAndNameAsGiven) {
  TestServer server;
  server.Users().Add("Bob Smith", " two  words ");
  FtpClient client(server.Port());
  client.Command("USER Bob Smith");
  // Only the single space after PASS is removed. The stored password keeps its leading, trailing
  // and doubled spaces, and the name keeps its inner space.
  EXPECT_EQ(client.Ask("PASS  two  words "), "230 User logged in, proceed.");
  // Checks records each name and password pair handed to the user store, so exactly one entry
  // means exactly one lookup.
  const auto checks = server.Users().Checks();
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0], std::make_pair(std::string("Bob Smith"), std::string(" two  words ")));
}

// The bare USER answers 332 but keeps alice from the line before, and the password is checked
// against that name.
TEST(Login, EmptyUserChecksTheEarlierName) {
  TestServer server;
  FtpClient client(server.Port());
  client.Command("USER alice");
  EXPECT_EQ(client.Ask("USER"), "332 Need account for login.");
  EXPECT_EQ(client.Ask("PASS secret"), "230 User logged in, proceed.");
}

TEST(Login, ThirdFailureInARowClosesTheConnectionAfterTheDelay) {
  TestServer server(
      [](TFTPServer& s) { s.FTPSecurityOptions.InvalidPassDelay = std::chrono::milliseconds(20); });
  FtpClient client(server.Port());
  client.Command("USER alice");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(client.Ask("PASS a"), "530 Not logged in.");
  // Each failed PASS waits at least InvalidPassDelay before replying.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(20));
  EXPECT_EQ(client.Ask("PASS b"), "530 Not logged in.");
  // The third failure in a row gets 421 instead of 530, and the connection is then closed.
  EXPECT_EQ(client.Ask("PASS c"), "421 Service not available, closing control connection.");
  EXPECT_TRUE(client.ClosedByServer());
}

// The success resets the count: two failures before it and three after it, and only the third
// after it closes. PASS is still accepted after a login because the name is kept.
TEST(Login, SuccessStartsTheFailureCountAfresh) {
  TestServer server;
  FtpClient client(server.Port());
  client.Command("USER alice");
  client.Command("PASS a");
  client.Command("PASS b");
  EXPECT_EQ(client.Ask("PASS secret"), "230 User logged in, proceed.");
  EXPECT_EQ(client.Ask("PASS a"), "530 Not logged in.");
  EXPECT_EQ(client.Ask("PASS b"), "530 Not logged in.");
  EXPECT_EQ(client.Ask("PASS c"), "421 Service not available, closing control connection.");
}

// With UserAccounts cleared there is nothing to check against, so even the correct password is
// refused.
TEST(Login, WithoutAUserManagerNobodyLogsIn) {
  TestServer server([](TFTPServer& s) { s.UserAccounts = nullptr; });
  FtpClient client(server.Port());
  client.Command("USER alice");
  EXPECT_EQ(client.Ask("PASS secret"), "530 Not logged in.");
}

// Every command that needs a login answers 530 before it and does nothing.
TEST(Login, RequiredByEveryCommandThatNeedsIt) {
  TestServer server;
  FtpClient client(server.Port());
  // (The file commands DELE, MDTM, MFF, XCRC, XMD5 and COMB answer a missing
  // login in their own ways; the data side tests them.)
  const char* const needs_login[] = {
      "CWD /",
      "CDUP",
      "REIN",
      "PORT 127,0,0,1,4,1",
      "PASV",
      "P@SW",
      "TYPE I",
      "STRU F",
      "MODE S",
      "RETR f",
      "STOR f",
      "STOU f",
      "APPE f",
      "ALLO 1",
      "REST 0",
      "RNFR f",
      "RNTO g",
      "ABOR",
      "RMD d",
      "MKD d",
      "PWD",
      "LIST",
      "NLST",
      "SYST",
      "STAT",
      "STAT /",
      "XMKD d",
      "XCWD /",
      "XRMD d",
      "XPWD",
      "XCUP",
      "SIZE f",
      "EPSV",
      "EPRT |1|127.0.0.1|1025|",
      "MLSD",
      "MLST",
      "MFMT 20200101000000 f",
      "MFCT 20200101000000 f",
      "MD5 f",
      "MMD5 f",
      "SPSV",
      "SITE HELP",
      "SITE ATTRIB +R f",
      "SITE UMASK",
      "SITE CHMOD 644 f",
      "SITE CHOWN a f",
      "SITE CHGRP a f",
      "SITE UTIME f 1 2 3",
  };
  // REIN and the invented P@SW are on this list too, because before login they answer 530 like the
  // rest.
  for (const char* line : needs_login)
    EXPECT_EQ(client.Ask(line), "530 Not logged in.") << line;
  // The refused directory-change lines must leave ChangedDirectories empty, which shows the 530
  // came before any work was done.
  EXPECT_TRUE(server.ChangedDirectories().empty());
}

}  // namespace
}  // namespace quorvane::ftp
