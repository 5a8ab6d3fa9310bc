/*
 * Tests the path helpers behind the FTP directory commands, and how CWD, XCWD, CDUP and XCUP use
 * the change-directory hook. Each command joins its argument onto the session's current directory
 * and hands the result to OnChangeDirectory. The hook may rewrite the path or throw, and whatever
 * text it leaves becomes the directory that PWD reports. Hook errors become 550 or 551 replies and
 * leave the directory unchanged. Without a hook the commands reply that they are not implemented.
 * A blocked hook in one session does not hold up another.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <utility>

#include "ftp/commands/path_helpers.h"
#include "ftp_test_server.h"

namespace quorvane::ftp {
namespace {

using testing::FtpClient;
using testing::TestServer;

TEST(PathHelpers, JoinPath) {
  struct Case {
    const char* current;
    const char* path;
    const char* joined;
  };
  // The cases show '\\' read as '/' and doubled separators collapsed. A leading '../' is resolved
  // to the parent, from "/a/b" to "/a/", and from the root or "sub\\inner" to "/". '..' and '.'
  // further in, as in "/x/../y" and "./x", are kept as written.
  const Case cases[] = {
      {"/", "sub", "/sub"},    {"/", "sub/", "/sub/"},     {"/", "", "/"},
      {"/", "../", "/"},       {"/a/b", "../", "/a/"},     {"/a/b", "../c", "/a/c"},
      {"/a/b", "..\\", "/a/"}, {"/", "\\sub", "/sub"},     {"/", "/x/../y", "/x/../y"},
      {"/", "a//b", "/a/b"},   {"/", "./x", "/./x"},       {"/a/b/", "c", "/a/b/c"},
      {"", "c", "c"},          {"sub\\inner", "../", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinPath(c.current, c.path), c.joined) << c.current << " + " << c.path;
  }
}

TEST(PathHelpers, StripTrailingSlashAndParentToken) {
  EXPECT_EQ(StripTrailingSlash("a/"), "a");
  EXPECT_EQ(StripTrailingSlash("a\\"), "a");
  // Only one trailing separator is removed, and an empty path becomes the root.
  EXPECT_EQ(StripTrailingSlash("a//"), "a/");
  EXPECT_EQ(StripTrailingSlash("/"), "/");
  EXPECT_EQ(StripTrailingSlash(""), "/");
  // The parent token uses a backslash, which JoinPath accepts just like '/'.
  EXPECT_EQ(ParentDirToken(), "..\\");
}

// The path each line hands to the change-directory hook, from a given
// current directory.
TEST(Directory, CwdAndCdupPassTheResolvedPathToTheHook) {
  struct Case {
    const char* start;
    const char* line;
    const char* passed;
    const char* reply;
  };
  // CWD drops a trailing separator from the joined path ("sub/" passes "/sub"), and "CWD ." passes
  // the current directory unchanged. CDUP and XCUP answer with the new working directory instead
  // of "Command successful".
  const Case cases[] = {
      {"/", "CWD sub", "/sub", "250 CWD Command successful."},
      {"/", "CWD sub/", "/sub", "250 CWD Command successful."},
      {"/", "CWD", "/", "250 CWD Command successful."},
      {"/", "CWD /", "/", "250 CWD Command successful."},
      {"/", "CWD ..", "/", "250 CWD Command successful."},
      {"/a/b", "CDUP", "/a/", "250 \"/a/\" is working directory."},
      {"/a/b", "XCUP", "/a/", "250 \"/a/\" is working directory."},
      {"/a/b", "CWD ..", "/a/", "250 CWD Command successful."},
      {"/a/b", "CWD ../c", "/a/c", "250 CWD Command successful."},
      {"/a/b", "CWD .", "/a/b", "250 CWD Command successful."},
      {"/", "CWD \\sub", "/sub", "250 CWD Command successful."},
      {"/", "CWD /x/../y", "/x/../y", "250 CWD Command successful."},
      {"/", "CWD /x//y\\\\z", "/x/y/z", "250 CWD Command successful."},
      {"/", "CWD a//b", "/a/b", "250 CWD Command successful."},
      {"/", "CWD ./x", "/./x", "250 CWD Command successful."},
      {"/", "XCWD with space", "/with space", "250 XCWD Command successful."},
  };
  for (const Case& c : cases) {
    TestServer server;
    FtpClient client(server.Port());
    client.LogIn();
    if (std::string(c.start) != "/")
      client.Command(std::string("CWD ") + c.start);
    EXPECT_EQ(client.Ask(c.line), c.reply) << c.line;
    // ChangedDirectories records each path handed to the hook, including the setup CWD, so the
    // last entry belongs to the line under test.
    EXPECT_EQ(server.ChangedDirectories().back(), c.passed) << c.line;
    // With the default hook, the path passed to it is also the text PWD reports.
    EXPECT_EQ(client.Ask("PWD"), std::string("257 \"") + c.passed + "\" is working directory.");
  }
}

TEST(Directory, TheHookDecidesTheDirectoryKept) {
  TestServer server([](TFTPServer& s) {
    s.OnChangeDirectory = [](TFTPServerContext&, std::string& directory) {
      if (directory == "/missing")
        throw std::runtime_error("/missing: no such folder");
      // Like the application: the root is kept as the empty text, others in
      // its own spelling.
      directory = directory == "/" ? "" : "sub\\inner";
    };
  });
  FtpClient client(server.Port());
  client.LogIn();
  // The hook rewrote "/sub/inner" to "sub\\inner", and that stored text is what XPWD shows.
  EXPECT_EQ(client.Ask("CWD /sub/inner"), "250 CWD Command successful.");
  EXPECT_EQ(client.Ask("XPWD"), "257 \"sub\\inner\" is working directory.");
  // A throwing hook's message follows the 550 code, and the previous directory stays in force.
  EXPECT_EQ(client.Ask("CWD /missing"), "550 /missing: no such folder");
  EXPECT_EQ(client.Ask("PWD"), "257 \"sub\\inner\" is working directory.");
  // The parent of "sub\inner" resolves to "/", which the hook keeps as "".
  EXPECT_EQ(client.Ask("CDUP"), "250 \"\" is working directory.");
}

TEST(Directory, HookErrorsKeepTheDirectoryAndUseEachCommandsCode) {
  TestServer server([](TFTPServer& s) {
    s.OnChangeDirectory = [](TFTPServerContext&, std::string&) {
      throw std::runtime_error("refused");
    };
  });
  FtpClient client(server.Port());
  client.LogIn();
  EXPECT_EQ(client.Ask("CWD x"), "550 refused");
  EXPECT_EQ(client.Ask("XCWD x"), "550 refused");
  EXPECT_EQ(client.Ask("CDUP"), "550 refused");
  // XCUP is the one command here whose failure reply uses 551.
  EXPECT_EQ(client.Ask("XCUP"), "551 refused");
  EXPECT_EQ(client.Ask("PWD"), "257 \"/\" is working directory.");
}

TEST(Directory, ASlowHookInOneSessionDoesNotDelayAnother) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  TestServer server([released](TFTPServer& s) {
    s.OnChangeDirectory = [released](TFTPServerContext&, std::string& directory) {
      if (directory == "/slow")
        released.wait();
    };
  });
  // Releases the hook on every way out (it goes before the server), so a
  // failing check cannot leave the hook blocking the server's shutdown.
  struct Releaser {
    std::promise<void>& promise;
    bool done = false;
    // std::exchange makes a second call do nothing, since set_value on an already satisfied
    // promise throws.
    void Release() {
      if (!std::exchange(done, true))
        promise.set_value();
    }
    ~Releaser() { Release(); }
  } releaser{release};
  FtpClient slow(server.Port());
  slow.LogIn();
  // SendRaw does not wait for a reply, so this session's hook stays blocked while the other
  // session runs.
  slow.SendRaw("CWD /slow\r\n");
  FtpClient other(server.Port());
  other.LogIn();
  // This reply arriving while /slow is still blocked shows that each session runs its hook
  // independently.
  EXPECT_EQ(other.Ask("CWD /fast"), "250 CWD Command successful.");
  EXPECT_EQ(other.Ask("PWD"), "257 \"/fast\" is working directory.");
  releaser.Release();
  EXPECT_EQ(testing::JoinLines(slow.ReadReply()), "250 CWD Command successful.");
}

TEST(Directory, WithoutAHookAndMakeOrRemove) {
  // Clearing the hook turns CWD and XCUP into 550 not-implemented replies; MKD, RMD and their X
  // forms give the same reply here, while PWD still answers.
  TestServer server([](TFTPServer& s) { s.OnChangeDirectory = nullptr; });
  FtpClient client(server.Port());
  client.LogIn();
  const std::pair<const char*, const char*> cases[] = {
      {"CWD x", "550 \"CWD\" Command not implemented."},
      {"XCUP", "550 \"XCUP\" Command not implemented."},
      {"MKD new", "550 \"MKD\" Command not implemented."},
      {"XMKD new", "550 \"XMKD\" Command not implemented."},
      {"RMD old", "550 \"RMD\" Command not implemented."},
      {"XRMD old", "550 \"XRMD\" Command not implemented."},
      {"PWD", "257 \"/\" is working directory."},
  };
  for (const auto& [line, reply] : cases)
    EXPECT_EQ(client.Ask(line), reply) << line;
}

}  // namespace
}  // namespace quorvane::ftp
