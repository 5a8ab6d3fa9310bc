/*
 * Covers the commands that report on or tune the session rather than move files: FEAT, OPTS for
 * MLST facts and MODE Z, the SITE sub-commands, refused security and mail commands, and SYST, STAT
 * and NOOP with their disable switches. Every test starts a fresh TestServer, so settings made by
 * OPTS in one test never carry into another.
 */
#include <gtest/gtest.h>

#include <string>

#include "ftp_test_server.h"
#include "platform/utc_offset.h"

namespace quorvane::ftp {
namespace {

using testing::FtpClient;
using testing::TestServer;

// Lines are joined with \n because Ask returns a multi-line reply that way. In the default state
// the MLST line stars all three facts as selected.
const char kFeatures[] =
    "211-Extensions supported:\n"
    " EPRT\n"
    " EPSV\n"
    " LIST -laT\n"
    " MLSD\n"
    " MLST size*;Type*;Modify*;\n"
    " REST STREAM\n"
    " SITE ZONE\n"
    " SPSV\n"
    " STAT -laT\n"
    " TVFS\n"
    " Compliance Level: 20020901 (IETF mlst-16)\n"
    "211 End of extentions.";

// FEAT needs no login, so the list is read straight after connecting.
TEST(Feat, ListsTheFeaturesBeforeLogin) {
  TestServer server;
  FtpClient client(server.Port());
  EXPECT_EQ(client.Ask("FEAT"), kFeatures);
}

// Clearing OnListDirectory drops every feature containing MLS or -laT: MLSD, MLST, LIST -laT and
// STAT -laT. OPTS MLST then becomes an unrecognized option.
TEST(Feat, WithoutAListHookListingFeaturesAreLeftOut) {
  TestServer server([](TFTPServer& s) { s.OnListDirectory = nullptr; });
  FtpClient client(server.Port());
  const std::string features = client.Ask("FEAT");
  EXPECT_EQ(features.find("MLS"), std::string::npos);
  EXPECT_EQ(features.find("-laT"), std::string::npos);
  EXPECT_EQ(client.Ask("OPTS MLST type;"), "501 Option not recognized.");
}

TEST(Opts, MlstSelectsFactsThatFeatThenStars) {
  TestServer server;
  FtpClient client(server.Port());
  // Fact names match in any case, and unknown ones such as perm and bogus are dropped. The reply
  // lists the kept facts in the fixed order size, type, modify, whatever order they were sent in.
  // A missing final semicolon is accepted, a space inside the list is rejected, and an empty list
  // selects nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"OPTS MLST type;", "200 MLST OPTS type;"},
      {"OPTS mlst Type;SIZE;perm;bogus;", "200 MLST OPTS size;type;"},
      {"OPTS MLST modify;type;size", "200 MLST OPTS size;type;modify;"},
      {"OPTS MLST type; size", "501 Invalid MLST options"},
      {"OPTS MLST", "200 MLST OPTS"},
      {"OPTS UTF8 ON", "501 Option not recognized."},
      {"OPTS", "501 Option not recognized."},
  };
  for (const auto& [line, reply] : cases)
    EXPECT_EQ(client.Ask(line), reply) << line;
  client.Command("OPTS MLST type;");
  // Only the selected fact keeps its star in FEAT, and the other two stay listed without one.
  EXPECT_NE(client.Ask("FEAT").find(" MLST size;Type*;Modify;\n"), std::string::npos);
}

TEST(Opts, ModeZ) {
  TestServer server;
  FtpClient client(server.Port());
  // Only the level varies; the ENGINE and METHOD lines are the same in every accepted reply.
  const auto report = [](int level) {
    return "200-MODE Z ENGINE set to ZLIB.\n200-MODE Z LEVEL set to " + std::to_string(level) +
           ".\n200 MODE Z METHOD set to 8.";
  };
  EXPECT_EQ(client.Ask("OPTS MODE Z LEVEL 5"), report(5));
  // The refusal echoes the word that follows Z, whether it is LEVEL 9 or an unknown word such as
  // FOO.
  EXPECT_EQ(client.Ask("OPTS MODE Z LEVEL 9"), "501 Invalid Z LEVEL 9 options");
  EXPECT_EQ(client.Ask("OPTS MODE Z FOO"), "501 Invalid Z FOO options");
  // Words match in any case, and the words after the level value are ignored.
  EXPECT_EQ(client.Ask("OPTS mode z level 3 extra on"), report(3));
  EXPECT_EQ(client.Ask("OPTS MODE Z ENGINE zlib"), report(7));  // no LEVEL: defaults again
  EXPECT_EQ(client.Ask("OPTS MODE Z LEVEL 2"), report(2));
  // A bare MODE Z also returns the level to 7.
  EXPECT_EQ(client.Ask("OPTS MODE Z"), report(7));
}

TEST(Site, SubCommandsBeforeAndAfterLogin) {
  TestServer server;
  FtpClient client(server.Port());
  const long offset = platform::CurrentUtcOffset().count();
  // A + is added only for a zero or positive offset, because to_string already prints the minus.
  // An offset of -5 gives "210 UTC-5" and 0 gives "210 UTC+0".
  const std::string zone = "210 UTC" + std::string(offset >= 0 ? "+" : "") + std::to_string(offset);
  EXPECT_EQ(client.Ask("SITE ZONE"), zone);
  EXPECT_EQ(client.Ask("SITE HELP"), "530 Not logged in.");
  // DIRSTYLE gets "Invalid SITE command". A bare SITE or an unknown word such as foo gets the
  // generic reply, echoing the line with only SITE upper-cased and a trailing space after a bare
  // SITE.
  EXPECT_EQ(client.Ask("SITE DIRSTYLE"), "500 Invalid SITE command.");
  EXPECT_EQ(client.Ask("SITE"), "500 'SITE ': command not understood.");
  EXPECT_EQ(client.Ask("site foo bar"), "500 'SITE foo bar': command not understood.");
  client.LogIn();
  // After login HELP lists only ZONE and ignores any words after it. ATTRIB, CHMOD, CHOWN, CHGRP
  // and UTIME are refused as invalid, and UMASK gets 550.
  const std::pair<const char*, const char*> cases[] = {
      {"SITE HELP", "214-The following SITE commands are supported:\n214     ZONE      "},
      {"SITE help whatever", "214-The following SITE commands are supported:\n214     ZONE      "},
      {"SITE ATTRIB +R f", "500 Invalid SITE command."},
      {"SITE CHMOD 644 f", "500 Invalid SITE command."},
      {"SITE CHOWN a f", "500 Invalid SITE command."},
      {"SITE CHGRP a f", "500 Invalid SITE command."},
      {"SITE UTIME f 1 2 3", "500 Invalid SITE command."},
      {"SITE UMASK", "550 \"UMASK\" Command not implemented."},
  };
  for (const auto& [line, reply] : cases)
    EXPECT_EQ(client.Ask(line), reply) << line;
  EXPECT_EQ(client.Ask("SITE ZONE"), zone);
}

// None of these needs a login. The not-understood replies upper-case the command word and echo its
// argument as sent.
TEST(Security, CommandsAreRefusedWithoutLogin) {
  TestServer server;
  FtpClient client(server.Port());
  const std::pair<const char*, const char*> cases[] = {
      {"AUTH TLS", "500 'AUTH TLS': command not understood."},
      {"auth tls", "500 'AUTH tls': command not understood."},
      {"PBSZ 0", "500 'PBSZ 0': command not understood."},
      {"CCC", "500 'CCC': command not understood."},
      {"MIC x", "500 'MIC x': command not understood."},
      {"CONF x", "500 'CONF x': command not understood."},
      {"ENC x", "500 'ENC x': command not understood."},
      {"PROT P", "550 \"PROT\" Command not implemented."},
      {"SSCN ON", "550 \"SSCN\" Command not implemented."},
      {"CLNT any client", "200 Noted."},
      {"MAIL x", "502 \"MAIL\" Command not implemented."},
      {"MRCP", "502 \"MRCP\" Command not implemented."},
  };
  for (const auto& [line, reply] : cases)
    EXPECT_EQ(client.Ask(line), reply) << line;
}

TEST(Status, SystAndStat) {
  TestServer server;
  FtpClient client(server.Port());
  EXPECT_EQ(client.Ask("SYST"), "530 Not logged in.");
  client.LogIn();
  EXPECT_EQ(client.Ask("SYST"), "215 UNIX Type: L8");
  EXPECT_EQ(client.Ask("STAT"), "211 End of Status");
  EXPECT_EQ(client.Ask("NOOP"), "200 NOOP Command successful.");
}

TEST(Status, DisabledSystAndStat) {
  TestServer server([](TFTPServer& s) {
    s.FTPSecurityOptions.DisableSYSTCommand = true;
    s.FTPSecurityOptions.DisableSTATCommand = true;
  });
  FtpClient client(server.Port());
  EXPECT_EQ(client.Ask("SYST"), "550 \"SYST\" Command not implemented.");
  EXPECT_EQ(client.Ask("STAT"), "550 \"STAT\" Command not implemented.");
  // The disable switches answer 550 before the login check, but STAT with a path is not covered by
  // the switch and still needs a login.
  EXPECT_EQ(client.Ask("STAT /"), "530 Not logged in.");
}

}  // namespace
}  // namespace quorvane::ftp
