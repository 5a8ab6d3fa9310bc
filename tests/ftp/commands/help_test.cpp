/*
 * Checks the HELP reply through a running test server and HelpListing on its own. The tests cover
 * the full listing byte for byte, the star added when a hook is removed, the one-line reply for a
 * single named command, and the column arithmetic of the listing.
 */
#include <gtest/gtest.h>

#include "ftp/commands/help_command.h"
#include "ftp_test_server.h"

namespace quorvane::ftp {
namespace {

using testing::FtpClient;
using testing::TestServer;

// The 54 names run alphabetically down the columns, nine per column across six columns, so ABOR to
// EPRT fill the first column. Each name sits in a ten-character field after a four-space indent:
// "ACCT*" is followed by five spaces.
TEST(Help, ListsTheCommandsInSixColumnsByteForByte) {
  TestServer server;
  FtpClient client(server.Port());
  client.SendRaw("HELP\r\n");
  const std::string expected =
      "214-The following commands are recognized (* => unimplemented, + => extension).\r\n"
      "214-    ABOR      EPSV      MLST      OPTS      RMD*      STRU      \r\n"
      "214-    ACCT*     FEAT      MODE      PASS      RNFR*     SYST      \r\n"
      "214-    ALLO      HELP      MRCP*     PASV      RNTO*     TYPE      \r\n"
      "214-    APPE      LIST      MRSQ*     PORT      SITE      USER      \r\n"
      "214-    CDUP      MAIL*     MSAM*     PWD       SMNT*     XCUP      \r\n"
      "214-    CLNT      MFCT      MSND*     QUIT      SPSV      XCWD      \r\n"
      "214-    CWD       MKD*      MSOM*     REIN      STAT      XMKD*     \r\n"
      "214-    DELE*     MLFL*     NLST      REST      STOR      XPWD      \r\n"
      "214-    EPRT      MLSD      NOOP      RETR      STOU      XRMD*     \r\n"
      "214 \r\n";
  // Reading an exact byte count instead of a parsed reply means the trailing pad spaces and every
  // CRLF are compared too.
  EXPECT_EQ(client.ReadBytes(expected.size()), expected);
}

// Clearing OnChangeDirectory stars all four directory-change names, CWD, CDUP, XCUP and XCWD.
// Clearing OnRetrieveFile stars only RETR.
TEST(Help, MarksCommandsWhoseHookIsMissing) {
  TestServer server([](TFTPServer& s) {
    s.OnRetrieveFile = nullptr;
    s.OnChangeDirectory = nullptr;
  });
  FtpClient client(server.Port());
  const std::string listing = client.Ask("HELP");
  for (const char* marked : {"RETR*", "CWD*", "CDUP*", "XCUP*", "XCWD*"})
    EXPECT_NE(listing.find(marked), std::string::npos) << marked;
  // The parameter is looked up without regard to case and shown upper-cased in the reply.
  EXPECT_EQ(client.Ask("HELP retr"), "214 RETR        (retrieve); unimplemented.");
  // Asking for XCUP gets an answer under the name XCDUP, not the name that was sent.
  EXPECT_EQ(client.Ask("HELP XCUP"),
            "214 XCDUP       (change to parent directory); unimplemented.");
}

TEST(Help, WithAParameter) {
  TestServer server;
  FtpClient client(server.Port());
  // The starred names DELE, ACCT and MAIL answer "unimplemented". Names absent from the listing
  // get 502, echoed upper-case with non-letters such as @ kept. Only the first word is looked up:
  // "HELP CWD XCWD" answers for CWD alone.
  const std::pair<const char*, const char*> cases[] = {
      {"HELP user", "214 Syntax: USER <sp> username"},
      {"HELP DELE", "214 DELE        (delete); unimplemented."},
      {"HELP NLST", "214 Syntax: NLST [ <sp> path-name ]"},
      {"HELP ACCT", "214 ACCT        (specify account); unimplemented."},
      {"HELP MAIL", "214 MAIL        (mail to user); unimplemented."},
      {"HELP SIZE", "502 Unknown command SIZE."},
      {"HELP p@sw", "502 Unknown command P@SW."},
      {"HELP AUTH", "502 Unknown command AUTH."},
      {"HELP foo", "502 Unknown command FOO."},
      {"HELP SITE", "214 Ok"},
      {"HELP CWD XCWD", "214 Syntax: CWD [ <sp> directory-name ]"},
      {"HELP TYPE", "214 Syntax: TYPE <sp> [ A | E | I | L ]"},
      {"HELP STAT", "214 Syntax: STAT [ <sp> path-name ]"},
  };
  for (const auto& [line, reply] : cases)
    EXPECT_EQ(client.Ask(line), reply) << line;
}

TEST(HelpListing, ColumnLayout) {
  // An empty list gives an empty string, not a lone \r.
  EXPECT_EQ(HelpListing({}), "");
  EXPECT_EQ(HelpListing({"ZONE"}), "    ZONE      \r");
  // A name of ten or more characters is written without padding, so LONGERTHANTEN runs straight to
  // the \r.
  EXPECT_EQ(HelpListing({"A", "LONGERTHANTEN"}), "    A         LONGERTHANTEN\r");
  // Seven entries: one row of six, and the seventh appended to the first row.
  EXPECT_EQ(HelpListing({"1", "2", "3", "4", "5", "6", "7"}),
            "    1         2         3         4         5         6         7         \r");
  // These cases fit a row count of the entry count divided by six, rounded down. Here that gives
  // two rows, so thirteen names fill seven columns top to bottom: odd numbers in the first row,
  // even numbers in the second, which stops after six entries.
  EXPECT_EQ(HelpListing({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}),
            "    1         3         5         7         9         11        13        \r"
            "    2         4         6         8         10        12        \r");
}

}  // namespace
}  // namespace quorvane::ftp
