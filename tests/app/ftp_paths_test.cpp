#include "app/ftp_paths.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvane::app {
namespace {

TEST(CleanFtpPath, StripsEdgesKeepsTextAfterBackslashSlashAndUsesBackslashes) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"/pub/a.txt", "pub\\a.txt"},
      {"*\\x\\/y/z", "y\\z"},
      {"///", ""},
      {"", ""},
      {"**/sub/inner//*", "sub\\inner"},
      {"a\\/b\\/c", "c"},
      {"a\\\\/b", "b"},  // the first "\/" wins, whatever precedes it
      {"/../etc", "..\\etc"},
      {"中文/報表", "中文\\報表"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CleanFtpPath(c.text), c.expected) << c.text;
}

TEST(MapToInputDir, JoinsWithOneSeparatorAndCollapsesRunsByItsPasses) {
  constexpr std::string_view kInput = "/srv/q/FTPInput/";
  struct Case {
    std::string_view input_dir;
    std::string_view relative;
    CollapsePasses passes;
    std::string_view expected;
  };
  const Case cases[] = {
      {kInput, "", CollapsePasses::kShort, "\\srv\\q\\FTPInput\\"},
      {kInput, "sub\\inner", CollapsePasses::kShort, "\\srv\\q\\FTPInput\\sub\\inner"},
      // the engine's name of a fresh session: "/" + argument
      {kInput, "/a.txt", CollapsePasses::kShort, "\\srv\\q\\FTPInput\\a.txt"},
      {kInput, "/\\a.txt", CollapsePasses::kLong, "\\srv\\q\\FTPInput\\a.txt"},
      // five backslashes: 3 then 2 leave two; 4, 3, 2 leave one
      {kInput, "a\\\\\\\\\\b", CollapsePasses::kShort, "\\srv\\q\\FTPInput\\a\\\\b"},
      {kInput, "a\\\\\\\\\\b", CollapsePasses::kLong, "\\srv\\q\\FTPInput\\a\\b"},
      {kInput, "a//b", CollapsePasses::kShort, "\\srv\\q\\FTPInput\\a\\b"},
      // the passes cover the folder too: a doubled leading separator loses one
      {"//nas/FTPInput/", "x", CollapsePasses::kShort, "\\nas\\FTPInput\\x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapToInputDir(c.input_dir, c.relative, c.passes), c.expected) << c.relative;
}

TEST(UploadName, DropsTheDirectoryAndFlattensTheRestIntoTheCurrentDirectory) {
  struct Case {
    std::string_view file_name;
    std::string_view current_dir;
    std::string_view expected;
  };
  const Case cases[] = {
      {"/a.txt", "/", "/\\a.txt"},  // fresh session
      {"a.txt", "", "\\a.txt"},     // root after a CWD
      {"sub/x/y.txt", "sub", "sub\\x-y.txt"},
      {"/(1)report", "/", "/\\report"},
      {"/report(1).txt", "/", "/\\.txt"},
      {"/a", "sub\\inner", "sub\\inner\\Temp.txt"},  // absolute and short
      {"sub", "sub", "sub\\Temp.txt"},
      {"/../../etc/passwd", "", "\\..-..-etc-passwd"},
      {"/)..", "", "\\.."},  // left for the store handler to refuse
      // lengths count characters, so a multi-byte directory is dropped whole
      {"中/a", "中", "中\\a"},
      {"/x", "中", "中\\x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UploadName(c.file_name, c.current_dir), c.expected)
        << c.file_name << " in " << c.current_dir;
}

TEST(HasParentComponent, FindsOnlyWholeDotDotComponents) {
  EXPECT_TRUE(HasParentComponent(".."));
  EXPECT_TRUE(HasParentComponent("../x"));
  EXPECT_TRUE(HasParentComponent("/a\\..\\b"));
  EXPECT_TRUE(HasParentComponent("a//../"));
  EXPECT_FALSE(HasParentComponent("a..b/..c/d.."));
  EXPECT_FALSE(HasParentComponent("..."));
  EXPECT_FALSE(HasParentComponent(""));
}

TEST(NativePath, TurnsEveryBackslashIntoASlash) {
  EXPECT_EQ(NativePath("\\srv\\q\\FTPInput\\a\\\\b"), "/srv/q/FTPInput/a//b");
}

}  // namespace
}  // namespace quorvane::app
